// The hourly Find_Orb ephemeris: its rows, the row at publication and the ten days after it.
#include "findorb/ephemeris_texts.hpp"

#include <gtest/gtest.h>

#include <map>

#include "core/file_io.hpp"
#include "findorb/orbit_texts.hpp"
#include "tests/support/language_scope.hpp"
#include "tests/support/test_env.hpp"
#include "tests/support/record_builder.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramFolder;

// The table shows that a row must begin at the first column with a four-digit year, then month,
// day and hour as two-digit fields separated by any whitespace. A minute part or a fraction after
// the hour is allowed, but letters or a third digit are not. Impossible month, day or hour values
// still count as rows; they only yield no datetime.
TEST(EphemerisRows, RowsAndTheirHours) {
    // row says whether ephemeris_rows_from_text keeps the line; at is the expected ISO time, or
    // nullopt when no datetime can be built.
    struct Case {
        const char* line;
        bool row;
        std::optional<std::string> at;
    };
    const Case cases[] = {
        {"2026 05 25 14:00  12 34 56.7 +12 34 56   0.123  1.012  120.5  18.9", true, "2026-05-25T14:00:00Z"},
        {"2026 05 25 14", true, "2026-05-25T14:00:00Z"},
        {"2026\t05  25   00.5 x", true, "2026-05-25T00:00:00Z"},
        {"2026 13 01 00  month 13", true, std::nullopt},
        {"2026 02 30 12  no such day", true, std::nullopt},
        {"2026 05 25 24  no such hour", true, std::nullopt},
        {"2026 05 25 145", false, std::nullopt},
        {"2026 05 25 14h", false, std::nullopt},
        {" 2026 05 25 14", false, std::nullopt},
        {"2026-05-25 14", false, std::nullopt},
        {"2026 05 25.5", false, std::nullopt},
        {"20260 05 25 14", false, std::nullopt},
        {"Date (UTC) HH:MM", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ephemeris_rows_from_text(c.line).size(), c.row ? 1u : 0u);
        // The two checks are independent: "2026 02 30 12" passes the first as a row and fails the
        // second with nullopt.
        EXPECT_EQ(iso_or_none(ephemeris_row_datetime(c.line)), c.at);
    }
    // Rows are found across both "\r\n" and "\n" endings and lose trailing spaces and tabs. The
    // header line "Kopf", blank lines and the closing "x" are dropped.
    EXPECT_EQ(ephemeris_rows_from_text("Kopf\r\n2026 05 25 14:00  a  \t\r\n\n2026 05 25 15:00  b\nx"),
              (std::vector<std::string>{"2026 05 25 14:00  a", "2026 05 25 15:00  b"}));
    // The header keeps the non-blank lines before the first row; the whitespace-only line is
    // dropped with the empty one.
    EXPECT_EQ(ephemeris_header("Ephemeride\n\n  \nDatum  RA\n----\n2026 05 25 14"), "Ephemeride\nDatum  RA\n----");
}

// Every expected text below repeats these three header lines verbatim, so the texts must copy the
// header unchanged.
const std::string HEADER = "#Ephemeris 2026 KA\nDate (UTC) HH:MM  RA\n---------- -----  --";

// For each time, characters 11-12 (the hour of "YYYY MM DD HH:MM") are appended as a marker. "2026
// 05 25 14:00" becomes "2026 05 25 14:00  14h  ", and the trailing spaces must be trimmed by the
// reader.
std::string ephemeris(const std::vector<std::string>& times) {
    std::string text = "\n" + HEADER + "\n";
    for (const std::string& time : times) text += time + "  " + time.substr(11, 2) + "h  \n";
    return text;
}

// The MPEC designation names the cache folder cache/findorb/2026-K12 the texts read from; the
// uncertainty 3.0 reappears as "U-Wert: 3.00".
CacheRecord record_at(const std::optional<std::string>& publication) {
    return testing::RecordBuilder("2026-K12").object("2026 KA").published(publication).uncertainty(3.0);
}

// 14:30 lies 30 minutes from both 14:00 and 15:00 and takes the earlier row, while 14:31 takes
// 15:00. A time after the last dated row takes that row, and a time before the first takes the
// first.
TEST(PublicationEphemeris, NearestRowEarlierOnATie) {
    // The month-13 row comes last in the file but has no datetime, so it is never chosen; 15:00
    // stays the latest row.
    const std::string hourly =
        ephemeris({"2026 05 25 12:00", "2026 05 25 13:00", "2026 05 25 14:00", "2026 05 25 15:00", "2026 13 25 14:00"});
    const std::pair<const char*, const char*> cases[] = {
        {"2026-05-25T14:30:00Z", "2026 05 25 14:00  14h"}, {"2026-05-25T14:31:00Z", "2026 05 25 15:00  15h"},
        {"2026-05-25T15:00:00Z", "2026 05 25 15:00  15h"}, {"2026-05-26T10:00:00Z", "2026 05 25 15:00  15h"},
        {"2026-05-01T00:00:00Z", "2026 05 25 12:00  12h"},
    };
    TempProgramFolder folder;
    write_file_atomic(folder / "cache/findorb/2026-K12/ephemeri.txt", hourly);
    for (const auto& [publication, row] : cases) {
        // Only the one chosen row follows the label and header.
        EXPECT_EQ(publication_ephemeris_text(record_at(publication)),
                  "Ephemeride am Publikationszeitpunkt:\n" + HEADER + "\n" + row)
            << publication;
    }
}

// When no dated row can be chosen, the text shows the publication time, the record's U value and
// what elements.txt and covar.txt give, then ends with the closing line. With no publication, or
// one that cannot be read, rows in the file are not used at all; the raw value or "-" is shown.
TEST(PublicationEphemeris, WithoutRowsTheFitStands) {
    const std::string closing = "Keine separate stundenweise Find_Orb-Ephemeridendatei im Cache gefunden.";
    struct Case {
        const char* name;
        std::optional<std::string> publication;
        std::map<std::string, std::string> files;
        std::string text;
    };
    // In the second case the sigma summary stops at the blank line, so "U=3.2" from covar.txt is
    // not shown; the U value stays the record's 3.00.
    const Case cases[] = {
        {"no publication",
         std::nullopt,
         {{"ephemeri.txt", ephemeris({"2026 05 25 14:00"})}},
         "Ephemeride am Publikationszeitpunkt:\nPublikationszeit: -\nU-Wert: 3.00\n" + closing},
        {"no dated row, fit outputs",
         "2026-05-25T14:03:00Z",
         {{"ephem.json", "{\"ephemeris\": []}"},
          {"elements.txt", "Epoch 2026 May 25.0 TT\n# Score: 0.86\n"},
          {"covar.txt", "Sigmas:\nsigma_e 8.8e-5\n\nU=3.2\n"}},
         "Ephemeride am Publikationszeitpunkt:\nPublikationszeit: 2026-05-25 14:03:00 UT\nU-Wert: 3.00\n"
         "Find_Orb Epoch: Epoch 2026 May 25.0 TT\nScore: 0.86\nSigmas:\nSigmas:\nsigma_e 8.8e-5\n" +
             closing},
        {"unreadable publication",
         "25. Mai",
         {{"ephemeri.txt", ephemeris({"2026 05 25 14:00"})}},
         "Ephemeride am Publikationszeitpunkt:\nPublikationszeit: 25. Mai\nU-Wert: 3.00\n" + closing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        // A fresh program folder per case keeps one case's cached files out of the next.
        for (const auto& [name, text] : c.files) write_file_atomic(folder / ("cache/findorb/2026-K12/" + name), text);
        EXPECT_EQ(publication_ephemeris_text(record_at(c.publication)), c.text);
    }
}

// The window runs from the publication to exactly ten days later, with both ends included. The
// 13:00 row is dropped, 14:00 equals the publication and is kept, "06 31" has no datetime and is
// dropped, and 06 04 14:00 is the ten-day mark and is kept, while 15:00 falls outside.
TEST(TenDayEphemeris, FromPublicationToTenDaysLaterBothIncluded) {
    TempProgramFolder folder;
    // 000_ephem.txt serves when ephemeri.txt is missing.
    write_file_atomic(folder / "cache/findorb/2026-K12/000_ephem.txt",
                      ephemeris({"2026 05 25 13:00", "2026 05 25 14:00", "2026 05 30 00:00", "2026 06 31 00:00",
                                 "2026 06 04 14:00", "2026 06 04 15:00"}));
    EXPECT_EQ(ten_day_ephemeris_text(record_at("2026-05-25T14:00:00Z")),
              "Find_Orb Ephemeride für 2026-K12 / 2026 KA\n"
              "Publikationszeit: 2026-05-25 14:00:00 UT\n"
              "Zeitraum: nächste 10 Tage ab Publikation\n"
              "\n" +
                  HEADER +
                  "\n2026 05 25 14:00  14h\n"
                  "2026 05 30 00:00  00h\n"
                  "2026 06 04 14:00  14h");
}

// With no row inside the window, the head is followed either by the record's stored detail text
// verbatim or, when that is empty, by a generated pseudo-MPEC report.
TEST(TenDayEphemeris, WithoutRowsTheDetailTextOrTheReport) {
    const std::string head =
        "Find_Orb Ephemeride für 2026-K12 / 2026 KA\nPublikationszeit: 2026-05-25 14:00:00 UT\n\n"
        "Keine separate 10-Tage-Ephemeridendatei im Cache gefunden.\nFind_Orb-Orbit-/Kovarianzdaten aus dem "
        "Cache:\n\n";
    TempProgramFolder folder;
    // Rows only before the publication.
    write_file_atomic(folder / "cache/findorb/2026-K12/ephemeri.txt", ephemeris({"2026 05 25 13:00"}));
    CacheRecord record = record_at("2026-05-25T14:00:00Z");
    record.ephemeris_detail_text = "Find_Orb Unc.\nU-Wert: 3.0";
    EXPECT_EQ(ten_day_ephemeris_text(record), head + record.ephemeris_detail_text);
    record.ephemeris_detail_text.clear();
    const std::string text = ten_day_ephemeris_text(record);
    EXPECT_TRUE(text.starts_with(head + "Find_Orb Pseudo-MPEC-Orbit für 2026-K12 / 2026 KA\n")) << text;
    // The generated report lists the cached file name on a line of its own.
    EXPECT_NE(text.find("\nephemeri.txt\n"), std::string::npos);
}

// In English the texts' own lines are English, and so are the known lines of the German detail
// text the record stores; the Find_Orb report below them too.
TEST(TenDayEphemeris, EnglishTextsAndStoredDetailText) {
    // Every text built while this object is alive is produced in English.
    const InLanguage english(Language::english);
    TempProgramFolder folder;
    write_file_atomic(folder / "cache/findorb/2026-K12/ephemeri.txt", ephemeris({"2026 05 25 13:00"}));
    CacheRecord record = record_at("2026-05-25T14:00:00Z");
    // The known German labels of the stored detail text are translated, while the unknown line
    // "Find_Orb Unc." is kept as it stands.
    record.ephemeris_detail_text = "Find_Orb Unc.\nPublikationszeit: 2026-05-25 14:00:00 UT\nU-Wert: 3.0";
    EXPECT_EQ(ten_day_ephemeris_text(record),
              "Find_Orb ephemeris for 2026-K12 / 2026 KA\nPublication time: 2026-05-25 14:00:00 UT\n\n"
              "No separate 10-day ephemeris file found in the cache.\nFind_Orb orbit/covariance data from the cache:\n\n"
              "Find_Orb Unc.\nPublication time: 2026-05-25 14:00:00 UT\nU value: 3.0");
    record.ephemeris_detail_text.clear();
    const std::string report = ten_day_ephemeris_text(record);
    // None of these German words may appear anywhere in the generated English report.
    for (const char* german : {"für", "Quelle", "Publikationszeit", "Beobachtungen", "Keine", "Ephemeride"}) {
        EXPECT_EQ(report.find(german), std::string::npos) << german << "\n" << report;
    }
    EXPECT_NE(report.find("\nFind_Orb pseudo-MPEC orbit for 2026-K12 / 2026 KA\nSource: computed locally"),
              std::string::npos)
        << report;
    const std::string at_publication = publication_ephemeris_text(record_at("2026-05-25T14:00:00Z"));
    EXPECT_TRUE(at_publication.starts_with("Ephemeris at the time of publication:\n")) << at_publication;
}

// The ephemeris the real Find_Orb wrote for MPEC 2024-Y17 (published 2024 Dec. 20, 15:21 UT),
// asked for from the publication, hourly for ten days.
TEST(RealEphemeris, Mpec2024Y17FromItsPublication) {
    ORVANTA_REAL_FIXTURES(real);
    TempProgramFolder folder;
    const fs::path outputs = real / "findorb/linux-runs/E_ephemeris_K24Y17/outputs";
    const fs::path target = folder / "cache/findorb/2024-Y17";
    fs::create_directories(target);
    // Copying the run's outputs into the cache folder named after the MPEC lets the texts read
    // them as they would a cached run.
    for (const char* name : {"ephemeri.txt", "elements.txt", "covar.txt", "total.json"}) {
        fs::copy_file(outputs / name, target / name);
    }
    const std::string text = read_file_bytes(outputs / "ephemeri.txt");
    std::vector<std::string> lines;
    // The loop relies on the file ending with '\n': the last find then lands on it, and begin
    // reaches text.size().
    for (size_t begin = 0; begin < text.size();) {
        const size_t end = text.find('\n', begin);
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    // The 244 lines are three header lines and 241 hourly rows, that is 10 × 24 + 1.
    ASSERT_EQ(lines.size(), 244u);
    const std::string header = lines[0] + "\n" + lines[1] + "\n" + lines[2];
    EXPECT_EQ(lines[0], "#(500) Geocentric: 2024 YD");

    const std::vector<std::string> rows = ephemeris_rows_from_text(text);
    ASSERT_EQ(rows.size(), 241u);
    EXPECT_EQ(rows.front(), lines[3]);
    // The rows run hourly from the publication hour to the same hour ten days later.
    EXPECT_EQ(iso_or_none(ephemeris_row_datetime(rows.front())), "2024-12-20T15:00:00Z");
    EXPECT_EQ(iso_or_none(ephemeris_row_datetime(rows.back())), "2024-12-30T15:00:00Z");

    CacheRecord record;
    record.mpec = "2024-Y17";
    record.object_name = "2024 YD";
    record.publication_datetime = "2024-12-20T15:21:00Z";
    // At 15:21, the 15h row lies 21 minutes away and the 16h row 39 minutes, so lines[3] is
    // chosen.
    EXPECT_EQ(publication_ephemeris_text(record), "Ephemeride am Publikationszeitpunkt:\n" + header +
                                                      "\n2024 12 20 15  22 12 55.141   +57 38 40.55  466556 "
                                                      ".98415  97.1 17.7 .655  61");

    // From 16 h (15 h lies before the publication) to 15 h ten days later, which lies within.
    std::string ten_days =
        "Find_Orb Ephemeride für 2024-Y17 / 2024 YD\nPublikationszeit: 2024-12-20 15:21:00 UT\n"
        "Zeitraum: nächste 10 Tage ab Publikation\n\n" +
        header;
    // lines[3] (15h) is before the publication and is skipped; the last row (15h, ten days later)
    // lies before the window end at 15:21, so it is kept.
    for (size_t i = 4; i < lines.size(); ++i) ten_days += "\n" + lines[i];
    EXPECT_EQ(ten_day_ephemeris_text(record), ten_days);

    // The hover text of the uncertainty shows the file's first 80 lines.
    std::string shown = "\n\nFind_Orb Ephemeride:\n";
    // 80 lines are shown and 244 − 80 = 164 are counted as further lines.
    for (size_t i = 0; i < 80; ++i) shown += lines[i] + "\n";
    shown += "... (164 weitere Zeilen)\n\nelements.txt:\n";
    const EphemerisSummary summary = findorb_ephemeris_summary("2024-Y17", record.publication_datetime);
    EXPECT_NE(summary.detail_text.find(shown), std::string::npos) << summary.detail_text;
    // With ephemeri.txt present, the detail text must not carry the message for its absence.
    EXPECT_EQ(summary.detail_text.find("Keine separate ephemeri.txt"), std::string::npos);
}

}  // namespace
}  // namespace orvanta
