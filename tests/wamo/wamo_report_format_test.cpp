// The text of a WAMO report, line by line, from a hand-made answer in the service's shape.
#include "wamo/wamo_report_format.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/json_io.hpp"
#include "core/paths.hpp"
#include "tests/support/language_scope.hpp"
#include "tests/support/test_env.hpp"
#include "tests/support/record_builder.hpp"

namespace orvanta {
namespace {

using testing::TempProgramFolder;

// L1 and L2 are from F51 and L3 and L4 from G96. FOREIGN ends in the station field "W 8", which is
// in none of the observations.
const std::string L1 = "     K26K12A* C2026 05 24.12500 12 34 56.78 +12 34 56.7          19.2 GVEK12F51";
const std::string L2 = "     K26K12A  C2026 05 24.13889 12 34 55.01 +12 34 50.2          19.4 GVEK12F51";
const std::string L3 = "     K26K12A  C2026 05 24.90000 12 33 01.00 +12 30 00.0          19.5 GVEK12G96";
const std::string L4 = "     K26K12A  C2026 05 25.10000 12 32 00.00 +12 29 00.0          19.6 GVEK12G96";
const std::string FOREIGN = "     K26K12A  C2026 05 26.00000 12 30 00.00 +12 00 00.0          20.0 GVEK12W 8";

// residual feeds the Residuum column and the per-block RMS. nullopt is shown as "-".
ObservationRecord observation(const std::string& line, const char* observed, const char* station,
                              std::optional<double> residual) {
    ObservationRecord record;
    record.line = line;
    record.observed_at = *parse_iso_datetime(observed);
    record.station = station;
    record.residual_norm = residual;
    return record;
}

std::vector<ObservationRecord> observations() {
    return {observation(L1, "2026-05-24T03:00:00Z", "F51", 0.3), observation(L2, "2026-05-24T03:20:00Z", "F51", 0.4),
            observation(L3, "2026-05-24T21:36:00Z", "G96", std::nullopt),
            observation(L4, "2026-05-25T02:24:00Z", "G96", std::nullopt)};
}

// An entry in the service's shape. An empty block id leaves the submission id as the block's name
// in the report, as the block table below shows.
Json entry(const std::string& submission_id, const std::string& block_id, const std::string& status,
           const std::string& ref, const std::string& desig) {
    return Json{{"iau_desig", desig},           {"ref", ref},          {"status", status},
                {"submission_block_id", block_id}, {"submission_id", submission_id}};
}

// SUB_A has a .250 fraction, which the report drops. BLOCK_E carries its time only in the block
// id.
const std::string SUB_A = "2026-05-24T04:10:11.250_0000Ab";
const std::string BLOCK_E = "2026-05-24T22:00:00_0000Ef_01";

// found has six items: a string that is no group, and L4 with an empty list. L2 holds a string
// that is no entry. malformed has one pair and not_found has one line.
Json scripted_answer() {
    Json found = Json::array();
    found.push_back(Json{{L1, Json::array({entry(SUB_A, SUB_A + "_01", "P", "MPEC 2026-K12", "2026 KA")})}});
    found.push_back(Json{{L2, Json::array({entry(SUB_A, SUB_A + "_01", "P", "MPEC 2026-K12", "2026 KA"),
                                          entry("2026-05-25T01:02:03_0000Cd", "", "A", "", "2026 KA"), "kein Eintrag"})}});
    found.push_back(Json{{L3, Json::array({entry("", BLOCK_E, "P", "MPEC 2026-K12", "2026 KA")})}});
    found.push_back(Json{{FOREIGN, Json::array({entry("12345", "", "", "", "")})}});
    found.push_back("keine Gruppe");
    found.push_back(Json{{L4, Json::array()}});
    return Json{{"found", found},
                {"malformed", Json::array({Json::array({"bad line", "Zeile unlesbar"})})},
                {"not_found", Json::array({"gone"})}};
}

CacheRecord record() {
    // The record supplies the MPEC, the object, two temporary designations and the publication
    // time shown in the report header.
    return testing::RecordBuilder("2026-K12").object("2026 KA").temp_designations({"ZTF0ABC", "C4XY2"}).published(
        "2026-05-25T16:00:00Z");
}

TEST(FormatWamoReport, WritesEveryBlockWithItsCountsWidthsAndOrder) {
    TempProgramFolder folder;
    const Json answer = scripted_answer();
    // The MPEC path is built with at_root and shown relative to the program folder.
    const auto report = format_wamo_report(record(), at_root("cache/mpec_html/2026_K12.html"), observations(), answer,
                                           "2026-05-25 18:04:05");
    // Traced counts. 3 of 4 lines are matched (L1 to L3), because L4's list is empty and FOREIGN
    // is not an observation. There are four blocks: SUB_A_01, Cd and 12345 (named by their
    // submission ids, since their block ids are empty) and BLOCK_E. SUB_A's RMS is
    // sqrt((0.3²+0.4²)/2) = 0.354. Differences round to the nearest minute: 01:02:03 minus
    // 02:24:00 is -1:21:57, shown as -01:22, and 16:00:00 minus 01:02:03 is 14:57:57, shown as
    // 14:58. The untimed 12345 block sorts first with "-".
    const std::string expected = std::string() +
        "WAMO-Bericht für MPEC\n" + std::string(54, '=') + "\n"
        "Erzeugt: 2026-05-25 18:04:05\n"
        "MPEC: 2026-K12\n"
        "Objekt: 2026 KA\n"
        "Temp: ZTF0ABC, C4XY2\n"
        "Publikation: 2026-05-25 16:00:00 UT\n"
        "Gecachte MPEC-Datei: cache/mpec_html/2026_K12.html\n"
        "WAMO-Cache: cache/wamo/2026_K12_all.json\n"
        "\n"
        "Eingabe an WAMO\n" + std::string(54, '-') + "\n"
        "MPC-80-Beobachtungszeilen gesendet: 4\n"
        "Erste Beobachtung: 2026-05-24T03:00:00Z\n"
        "Letzte Beobachtung: 2026-05-25T02:24:00Z\n"
        "Stationscodes: F51, G96\n"
        "\n"
        "WAMO-Antwort zusammengefasst\n" + std::string(54, '-') + "\n"
        "found-Gruppen: 6\n"
        "zugeordnete Beobachtungszeilen: 3 / 4\n"
        "malformed: 1\n"
        "not_found: 1\n"
        "Submission-Blöcke: 4\n"
        "Erste Einsendung: 2026-05-24T04:10:11Z\n"
        "Letzte Einsendung: 2026-05-25T01:02:03Z\n"
        "Erste Einsendung minus erste Beobachtung: 01:10\n"
        "Letzte Einsendung minus letzte Beobachtung: -01:22\n"
        "Publikation minus letzte Einsendung: 14:58\n"
        "\n"
        "Status-Codes\n  P: 3\n  A: 1\n  -: 1\n"
        "\n"
        "Stationsverteilung in WAMO-Treffern\n  F51: 3\n  G96: 1\n  W8: 1\n"
        "\n"
        "Referenzen\n  MPEC 2026-K12: 3\n  -: 2\n"
        "\n"
        "Submission-Blöcke chronologisch\n" + std::string(54, '-') + "\n"
        "Einsendung              Obs Stationen          Status             RMS  Block\n"
        "-                         1 W8:1               -:1                  -  12345\n"
        "2026-05-24 04:10:11 UT    2 F51:2              P:2              0.354  2026-05-24T04:10:11.250_0000Ab_01\n"
        "2026-05-24 22:00:00 UT    1 G96:1              P:1                  -  2026-05-24T22:00:00_0000Ef_01\n"
        "2026-05-25 01:02:03 UT    1 F51:1              A:1              0.400  2026-05-25T01:02:03_0000Cd\n"
        "\n"
        "Einzelne WAMO-Treffer\n" + std::string(54, '-') + "\n"
        "Einsendung             Obszeit                Sta St Desig      Ref             Residuum\n"
        "-                      -                      W8  -  -          -               -\n"
        "2026-05-24 04:10:11 UT 2026-05-24 03:00:00 UT F51 P  2026 KA    MPEC 2026-K12   0.300\n"
        "2026-05-24 04:10:11 UT 2026-05-24 03:20:00 UT F51 P  2026 KA    MPEC 2026-K12   0.400\n"
        "2026-05-24 22:00:00 UT 2026-05-24 21:36:00 UT G96 P  2026 KA    MPEC 2026-K12   -\n"
        "2026-05-25 01:02:03 UT 2026-05-24 03:20:00 UT F51 A  2026 KA    -               0.400\n"
        "\n"
        "Nicht von WAMO zugeordnete MPEC-Beobachtungszeilen\n" + std::string(54, '-') + "\n" + L4 + "\n"
        "\n"
        "Malformed\n" + std::string(54, '-') + "\n[\n  [\n    \"bad line\",\n    \"Zeile unlesbar\"\n  ]\n]\n"
        "\n"
        "Not found\n" + std::string(54, '-') + "\n[\n  \"gone\"\n]\n"
        "\n"
        "Rohantwort-Auszug\n" + std::string(54, '-') + "\n" + dump_pretty(answer) + "\n";
    // Compared as one string, so every width, blank line and order is fixed.
    EXPECT_EQ(report.text, expected);
    // The latest submission is returned separately, in whole seconds, without the fraction.
    EXPECT_EQ(report.last_submission, "2026-05-25T01:02:03Z");
}

// In English the report keeps its layout (the same number of lines, the columns where they were)
// and has none of its German texts left.
TEST(FormatWamoReport, EnglishReportHasTheSameLinesInEnglish) {
    TempProgramFolder folder;
    const std::string german = format_wamo_report(record(), at_root("x.html"), observations(), scripted_answer(), "now").text;
    // InLanguage switches the language only for this scope. The German text above was made before
    // the switch.
    const InLanguage english(Language::english);
    const std::string text = format_wamo_report(record(), at_root("x.html"), observations(), scripted_answer(), "now").text;
    // The same number of lines in both languages.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(german.begin(), german.end(), '\n'));
    for (const char* shown : {"WAMO report for MPEC\n", "Generated: now\n", "Input to WAMO\n", "Submission blocks: 4\n",
                              "Submission blocks in time order\n", "Single WAMO matches\n", "Raw answer excerpt\n"}) {
        EXPECT_NE(text.find(shown), std::string::npos) << shown;
    }
    for (const char* word : {"Bericht", "Erzeugt", "Objekt", "Eingabe", "Beobachtung", "Einsendung", "Stationen",
                             "Referenzen", "Residuum", "Treffer", "Rohantwort", "zugeordnet", "chronologisch"}) {
        EXPECT_EQ(text.find(word), std::string::npos) << word;
    }
}

TEST(FormatWamoReport, WithoutEntriesListsEveryLineAsUnmatchedAndNamesNoSubmission) {
    TempProgramFolder folder;
    Json answer{{"found", Json::array()}, {"malformed", Json::array()}, {"not_found", Json::array()}};
    // A long answer is cut to its first 15000 characters (not bytes) in the excerpt.
    for (int i = 0; i < 700; ++i) answer["not_found"].push_back("Beobachtung " + std::to_string(i) + " \xC3\xBC");
    const auto report = format_wamo_report(record(), at_root("x.html"), observations(), answer, "jetzt");
    // Without entries there is no latest submission.
    EXPECT_FALSE(report.last_submission);
    const std::string& text = report.text;
    EXPECT_NE(text.find("zugeordnete Beobachtungszeilen: 0 / 4\n"), std::string::npos);
    // An empty counter prints a single "  -".
    EXPECT_NE(text.find("Status-Codes\n  -\n\nStationsverteilung in WAMO-Treffern\n  -\n\nReferenzen\n  -\n"),
              std::string::npos);
    EXPECT_NE(text.find("chronologisch\n" + std::string(54, '-') + "\nKeine Submission-Blöcke gefunden.\n\n"),
              std::string::npos);
    EXPECT_NE(text.find("Ref             Residuum\n\nNicht von WAMO zugeordnete MPEC-Beobachtungszeilen\n" +
                        std::string(54, '-') + "\n" + L1 + "\n" + L2 + "\n" + L3 + "\n" + L4 + "\n\nNot found\n"),
              std::string::npos);
    // An empty malformed list leaves out the Malformed block entirely. The non-empty not_found
    // still follows the unmatched lines.
    EXPECT_EQ(text.find("\nMalformed\n"), std::string::npos);
    const std::string marker = "Rohantwort-Auszug\n" + std::string(54, '-') + "\n";
    const std::string excerpt = text.substr(text.find(marker) + marker.size());
    const std::string whole = dump_pretty(answer);
    // More than 16000 bytes, so the 15000-character cut must happen.
    ASSERT_GT(whole.size(), 16000u);
    // 15000 characters of which every umlaut takes two bytes.
    const std::string expected_excerpt = [&] {
        size_t chars = 0, at = 0;
        while (chars < 15000) {
            // Counts a 0xC3 byte and its follower as one character. This works here because the
            // only non-ASCII character in this dump is the two-byte umlaut.
            at += (static_cast<unsigned char>(whole[at]) == 0xC3) ? 2 : 1;
            ++chars;
        }
        return whole.substr(0, at);
    }();
    EXPECT_EQ(excerpt, expected_excerpt + "\n");
}

TEST(FormatWamoReport, WideStationCellIsWrittenWholeAndShiftsTheRow) {
    TempProgramFolder folder;
    std::vector<ObservationRecord> list;
    Json found = Json::array();
    const char* stations[] = {"F51", "G96", "I41", "J95", "F51"};
    // Five lines observed at 24.10000 to 24.14000, with F51 twice. All carry the same submission,
    // so they fall into one block.
    for (int i = 0; i < 5; ++i) {
        const std::string line = "     K26K12A  C2026 05 24.1" + std::to_string(i) +
                                 "000 12 34 56.78 +12 34 56.7          19.2 GVEK12" + stations[i];
        list.push_back(observation(line, "2026-05-24T03:00:00Z", stations[i], std::nullopt));
        found.push_back(Json{{line, Json::array({entry(SUB_A, "", "P", "", "")})}});
    }
    const auto report = format_wamo_report(record(), at_root("x.html"), list, Json{{"found", found}}, "jetzt");
    // The station cell "F51:2, G96:1, I41:1, J95:1" is wider than its column. It is written whole,
    // followed by one space, which pushes the rest of the row to the right.
    EXPECT_NE(report.text.find("\n2026-05-24 04:10:11 UT    5 F51:2, G96:1, I41:1, J95:1 P:5                  -  " +
                               SUB_A + "\n"),
              std::string::npos)
        << report.text;
}

TEST(CounterLines, MostFrequentFirstTiesInOrderOfFirstAppearance) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "  -"},
        {{"b", "a", "a", "b", "c"}, "  b: 2\n  a: 2\n  c: 1"},
        {{"x", "y", "y"}, "  y: 2\n  x: 1"},
    };
    for (const auto& [keys, expected] : cases) {
        Counter counter;
        for (const auto& key : keys) counter.add(key);
        EXPECT_EQ(counter_lines(counter), expected);
    }
}

TEST(FormatHoursBetween, DashForMissingElseSignedHoursAndMinutes) {
    const auto at = [](const char* text) { return parse_iso_datetime_precise(text); };
    EXPECT_EQ(format_hours_between(std::nullopt, at("2026-05-25T00:00:00Z")), "-");
    EXPECT_EQ(format_hours_between(at("2026-05-25T00:00:00Z"), std::nullopt), "-");
    // The first time minus the second. A negative difference gets a leading "-".
    EXPECT_EQ(format_hours_between(at("2026-05-25T00:00:00Z"), at("2026-05-25T01:00:00Z")), "-01:00");
    // Hours are not wrapped at 24. Five days plus 3:30:00.9 gives 123:30.
    EXPECT_EQ(format_hours_between(at("2026-05-30T03:30:00.9Z"), at("2026-05-25T00:00:00Z")), "123:30");
}

TEST(LineEndStation, LastThreeCharactersWithoutBlanks) {
    EXPECT_EQ(line_end_station("abc GVEK12F51"), "F51");
    // The three characters are "W 8", and the blank is removed.
    EXPECT_EQ(line_end_station("abc W 8"), "W8");
    // Characters are counted, not bytes, so the two-byte Ü counts as one of the three.
    EXPECT_EQ(line_end_station("x\xC3\x9C" "07"), "\xC3\x9C" "07");
    // Blanks only give an empty station.
    EXPECT_EQ(line_end_station("  "), "");
}

}  // namespace
}  // namespace orvanta
