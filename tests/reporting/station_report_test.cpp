// The station report in a temporary program folder: its text tables with hand-computed values, the
// HTML page in the report frame, and "Keine Daten" for an empty cache.
#include "reporting/station_report.hpp"

#include <gtest/gtest.h>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "tests/support/language_scope.hpp"
#include "tests/support/own_station_fixture.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramFolder;

// Builds a record in which the last observation lies half a day after the first:
// days_pub_minus_last is first - 0.5.
CacheRecord record(const std::string& mpec, const std::string& station, double first, std::optional<double> submission,
                   const std::string& published, const std::string& source = "NEOCP") {
    CacheRecord r;
    r.mpec = mpec;
    r.source = source;
    r.publication_datetime = published;
    r.days_pub_minus_first = first;
    r.days_pub_minus_last = first - 0.5;
    r.days_pub_minus_last_submission = submission;
    // An empty station leaves out the discovery table, so the record is counted under the unknown
    // station.
    if (!station.empty()) {
        r.discovery_residual_table =
            Json::parse(R"([{"submitted_at": "2026-05-19T06:00:00Z", "observations": [{"station": ")" + station +
                        R"(", "observed_at": "2026-05-19T04:30:00Z"}]}])");
    }
    return r;
}

// The cells of the text table's line that starts with `first_cell` (cells stand two blanks or
// more apart).
std::vector<std::string> row_cells(const std::string& text, const std::string& first_cell) {
    // The line is searched after a newline, so the text's first line never matches; cells are
    // split at runs of two or more blanks, so single blanks stay inside a cell such as "Mt. Lemmon
    // Survey".
    std::vector<std::string> cells;
    const size_t at = text.find("\n" + first_cell + "  ");
    // No such line gives an empty vector, so .at() calls on it throw.
    if (at == std::string::npos) return cells;
    const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    size_t begin = 0;
    while (begin < line.size()) {
        // With no double blank left, the cell runs to the end of the line; a single trailing blank
        // stays in it, as in "22:55 ".
        size_t end = line.find("  ", begin);
        if (end == std::string::npos) end = line.size();
        cells.push_back(line.substr(begin, end - begin));
        // If only blanks follow, the line is done and no empty cell is added.
        begin = line.find_first_not_of(' ', end);
        if (begin == std::string::npos) break;
    }
    return cells;
}

// Checks the tables against hand-computed medians, quartiles and 24-hour shares, using linear
// interpolation.
TEST(StationReport, TablesShowHandComputedQuartilesAndShares) {
    TempProgramFolder folder;
    // G96: first 1 and 2 days give a median of 1.5 d = 36:00, P25 1.25 d = 30:00 and P75 1.75 d =
    // 42:00; 1.0 counts as within 24 h and 2.0 does not, so the share is 1/2.
    const std::vector<CacheRecord> records{
        record("2026-K01", "G96", 1.0, 0.5, "2026-05-31T23:59:59Z"),
        record("2026-K02", "G96", 2.0, 1.5, "2026-06-01T00:00:00Z"),
        record("2026-K03", "F51", 0.25, -0.125, "2026-06-02T00:00:00Z", "PCCP"),
        record("2026-K04", "", 1.0, std::nullopt, "2026-06-03T00:00:00Z"),
    };
    // The report is written into the temporary folder with a fixed creation time, so the text is
    // reproducible.
    const StationReport report =
        write_station_report(records, ObservatoryNames{{"G96", "Mt. Lemmon Survey"}}, "2026-06-05 10:00:00");

    EXPECT_EQ(report.text_path, folder / "reports/stationen.txt");
    EXPECT_EQ(report.html_path, folder / "reports/stationen.html");
    // The text written to disk is the same text the call returns.
    EXPECT_EQ(read_file_bytes(report.text_path), report.text);
    EXPECT_TRUE(report.text.starts_with("Orvanta Stationsbericht\nErstellt: 2026-06-05 10:00:00\n"));
    EXPECT_NE(report.text.find("\nDatensätze: 4\n"), std::string::npos);

    // Station, Name, MPECs, NEOCP, PCCP, then median, P25, P75 and share of each delay.
    EXPECT_EQ(
        row_cells(report.text, "Station"),
        (std::vector<std::string>{"Station", "Name", "MPECs", "NEOCP", "PCCP", "Publ.-Erste Median", "Publ.-Erste P25",
                                  "Publ.-Erste P75", "Publ.-Erste bis 24 h", "Publ.-Letzte Median", "Publ.-Letzte P25",
                                  "Publ.-Letzte P75", "Publ.-Letzte bis 24 h", "Publ.-Eins. Median", "Publ.-Eins. P25",
                                  "Publ.-Eins. P75", "Publ.-Eins. bis 24 h"}));
    // G96: first 1 and 2 days, last 0.5 and 1.5, submission 0.5 and 1.5.
    EXPECT_EQ(
        row_cells(report.text, "G96"),
        (std::vector<std::string>{"G96", "Mt. Lemmon Survey", "2", "2", "0", "36:00", "30:00", "42:00", "50 % (1/2)",
                                  "24:00", "18:00", "30:00", "50 % (1/2)", "24:00", "18:00", "30:00", "50 % (1/2)"}));
    // A negative delay is shown with its sign; a station without a name shows "-".
    EXPECT_EQ(
        row_cells(report.text, "F51"),
        (std::vector<std::string>{"F51", "-", "1", "0", "1", "06:00", "06:00", "06:00", "100 % (1/1)", "-06:00",
                                  "-06:00", "-06:00", "100 % (1/1)", "-03:00", "-03:00", "-03:00", "100 % (1/1)"}));
    // Without a submission time the submission columns stay empty.
    EXPECT_EQ(row_cells(report.text, "unbekannt"),
              (std::vector<std::string>{"unbekannt", "-", "1", "1", "0", "24:00", "24:00", "24:00", "100 % (1/1)",
                                        "12:00", "12:00", "12:00", "100 % (1/1)", "-", "-", "-", "-"}));
    // The months split at midnight UT.
    EXPECT_EQ(row_cells(report.text, "2026-05").at(1), "1");
    // K01 at 23:59:59 on 31 May falls in May; K02, K03 and K04 fall in June.
    const auto june = row_cells(report.text, "2026-06");
    ASSERT_GE(june.size(), 2u);
    EXPECT_EQ(june[1], "3");
    EXPECT_EQ(june[2], "24:00");  // first: 0.25, 1 and 2 days

    const std::string html = read_file_bytes(report.html_path);
    EXPECT_TRUE(
        html.starts_with("<!doctype html><html lang=\"de\"><meta charset=\"utf-8\"><title>Orvanta "
                         "Stationsbericht</title>"));
    EXPECT_NE(html.find("<h2>Nach Entdeckungsstation</h2><table><tr><th title="), std::string::npos);
    EXPECT_NE(html.find("<td>G96</td><td>Mt. Lemmon Survey</td><td class=\"num\">2</td>"), std::string::npos);
    EXPECT_NE(html.find("<h2>Nach Publikationsmonat (UT)</h2><table>"), std::string::npos);
    EXPECT_EQ(html.find("Keine Daten"), std::string::npos);
}

// The same kind of data in English: the headings, column names and tooltips change, and no German
// word may remain in either file.
TEST(StationReport, InEnglishBothFilesSpeakEnglishOnly) {
    TempProgramFolder folder;
    // Switches the language to English for this scope.
    const InLanguage english(Language::english);
    const std::vector<CacheRecord> records{
        record("2026-K01", "G96", 1.0, 0.5, "2026-05-31T23:59:59Z"),
        record("2026-K04", "", 1.0, std::nullopt, "2026-06-03T00:00:00Z"),
    };
    const StationReport report =
        write_station_report(records, ObservatoryNames{{"G96", "Mt. Lemmon Survey"}}, "2026-06-05 10:00:00");
    EXPECT_TRUE(report.text.starts_with("Orvanta station report\nCreated: 2026-06-05 10:00:00\n")) << report.text;
    // One named station gives "(1 station)"; the percentile method is named in the header.
    EXPECT_NE(report.text.find("\nRecords: 2\nStation names: station list of Find_Orb (1 station)\nPercentiles: "
                               "linear interpolation"),
              std::string::npos);
    EXPECT_NE(report.text.find("By discovery station\n--------------------\n"), std::string::npos);
    EXPECT_EQ(
        row_cells(report.text, "Station"),
        (std::vector<std::string>{"Station", "Name", "MPECs", "NEOCP", "PCCP", "Publ.-First Median", "Publ.-First P25",
                                  "Publ.-First P75", "Publ.-First within 24 h", "Publ.-Last Median", "Publ.-Last P25",
                                  "Publ.-Last P75", "Publ.-Last within 24 h", "Publ.-Sub. Median", "Publ.-Sub. P25",
                                  "Publ.-Sub. P75", "Publ.-Sub. within 24 h"}));
    EXPECT_EQ(row_cells(report.text, "unknown").at(2), "1");
    const std::string html = read_file_bytes(report.html_path);
    EXPECT_NE(html.find("<title>Orvanta station report</title>"), std::string::npos);
    EXPECT_NE(html.find("<h2>By publication month (UT)</h2><table>"), std::string::npos);
    EXPECT_NE(html.find("title=\"Publication time minus first observation: median of the MPECs with this value "
                        "(hours:minutes).\">Publ.-First Median</th>"),
              std::string::npos);
    // Each German fragment is searched in the text file and in the HTML page.
    for (const char* german : {"Stationsbericht", "Erstellt", "Datens", "Stationsnamen", "Perzentil", "Nach ", "Publ.-Erste",
                               "bis 24 h", "unbekannt", "Stunden", "Zeiten", "Beobachtung", "Monat"}) {
        EXPECT_EQ(report.text.find(german), std::string::npos) << german;
        EXPECT_EQ(html.find(german), std::string::npos) << german;
    }
}

// No records and no station names: both sections say "Keine Daten", and the station-name line says
// that only codes are shown.
TEST(StationReport, EmptyCacheSaysKeineDatenInBothFiles) {
    TempProgramFolder folder;
    const StationReport report = write_station_report({}, {}, "2026-06-05 10:00:00");
    EXPECT_NE(report.text.find("Nach Entdeckungsstation\n-----------------------\nKeine Daten\n"), std::string::npos);
    EXPECT_NE(report.text.find("Nach Publikationsmonat (UT)\n---------------------------\nKeine Daten\n"),
              std::string::npos);
    EXPECT_NE(report.text.find("Stationsnamen: keine Stationsliste von Find_Orb gefunden, nur Codes"),
              std::string::npos);
    const std::string html = read_file_bytes(folder / "reports/stationen.html");
    EXPECT_NE(html.find("<h2>Nach Entdeckungsstation</h2><p>Keine Daten</p>"), std::string::npos);
    EXPECT_NE(html.find("<h2>Nach Publikationsmonat (UT)</h2><p>Keine Daten</p>"), std::string::npos);
}

}  // namespace
}  // namespace orvanta

namespace orvanta {
namespace {

// Adds the own-station table: the extra row, the section between the stations and the months, and
// the section's empty form.
TEST(StationReport, OwnStationsRowAndSectionWhenStationsAreSet) {
    TempProgramFolder folder;
    const CacheRecord fixture = testing::install_own_station_fixture();
    // 2004-O01: 45:18 from the timestamps, where the stored 1.887 days would show 45:17.
    CacheRecord old = record("2004-O01", "644", 1.887, 1.655, "2004-07-16T01:30:00Z");
    // With both timestamps set, the delay comes from them: 16 Jul 01:30 minus 14 Jul 04:12 is 45 h
    // 18 min.
    old.first_observation = "2004-07-14T04:12:00Z";
    old.last_submission_datetime = "2004-07-14T09:47:00Z";
    const std::vector<CacheRecord> records{old, fixture};

    const StationReport plain = write_station_report(records, {}, "2026-06-05 10:00:00");
    // Cell 4 here holds the first-observation median of the record 2004-O01.
    EXPECT_EQ(row_cells(plain.text, "644").at(4), "45:18");
    // Without an own-station table the report has no own section.
    EXPECT_EQ(plain.text.find("Eigene"), std::string::npos);

    // Only the fixture record 2026-K31 has observations from 703 or G96: 1 MPEC with 5 own
    // observations.
    const OwnStationTable own({"703", "G96"}, records);
    const StationReport report = write_station_report(records, {}, "2026-06-05 10:00:00", &own);
    // Station, MPECs, NEOCP, PCCP, then the delays from the own first observation (49:30), own last
    // observation (24:00) and own last submission (22:54:40).
    EXPECT_EQ(row_cells(report.text, "Eigene Stationen"),
              (std::vector<std::string>{"Eigene Stationen", "1", "1", "0", "49:30", "49:30", "49:30", "0 % (0/1)",
                                        "24:00", "24:00", "24:00", "100 % (1/1)", "22:55", "22:55", "22:55",
                                        "100 % (1/1)"}));
    // The own section follows the station table, before the months.
    const size_t stations_at = report.text.find("Nach Entdeckungsstation\n");
    // The own section's heading with its underline, so that table rows starting with "Eigene
    // Stationen" are not matched.
    const size_t own_at = report.text.find("\nEigene Stationen\n----------------\n");
    const size_t months_at = report.text.find("Nach Publikationsmonat (UT)\n");
    ASSERT_NE(own_at, std::string::npos);
    EXPECT_LT(stations_at, own_at);
    EXPECT_LT(own_at, months_at);
    // The summary line repeats the submission delay; 22:54:40 is shown rounded to 22:55.
    EXPECT_NE(report.text.find("Eigene Stationen: 703, G96 - 1 MPECs mit 5 eigenen Beobachtungen; Publikation minus "
                               "eigene letzte Einsendung: Median 22:55 (P25 22:55, P75 22:55), bis 24 h 100 % (1/1)\n"),
              std::string::npos);
    // The last cell keeps the padding to the width of its header "Eigene".
    EXPECT_EQ(row_cells(report.text, "2026-K31"),
              (std::vector<std::string>{"2026-K31", "2026 KZ7", "5", "2026-05-19 04:30:00 UT", "2026-05-20 06:00:00 UT",
                                        "2026-05-20 07:05:20 UT", "2026-05-21 06:00:00 UT", "22:55 "}));

    // The HTML page carries the same section heading, summary and row.
    const std::string html = read_file_bytes(report.html_path);
    EXPECT_NE(html.find("<h2>Eigene Stationen</h2><p>Eigene Stationen: 703, G96 - 1 MPECs"), std::string::npos);
    EXPECT_NE(html.find("<td>2026-K31</td><td>2026 KZ7</td><td class=\"num\">5</td>"), std::string::npos);

    // Stations set but none of them observed: the section says so.
    const OwnStationTable nobody({"F51"}, records);
    const StationReport empty = write_station_report(records, {}, "2026-06-05 10:00:00", &nobody);
    EXPECT_NE(empty.text.find("Eigene Stationen: F51 - 0 MPECs mit 0 eigenen Beobachtungen\n"), std::string::npos);
    // The empty section still ends with "Keine Daten" after its explanation.
    EXPECT_NE(empty.text.find("misst ab diesen Zeiten.\nKeine Daten\n"), std::string::npos);
}

}  // namespace
}  // namespace orvanta
