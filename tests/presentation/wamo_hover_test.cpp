// The WAMO hover text of the results table from the cached answers of a temporary program folder.
#include "presentation/wamo_hover.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/file_io.hpp"
#include "core/json_io.hpp"
#include "tests/support/test_env.hpp"
#include "tests/support/record_builder.hpp"

namespace orvanta {
namespace {

using testing::TempProgramFolder;

// Each call builds a fresh record for 2026-K12; the hover code is expected to find that record's
// cache files under 2026_K12, as the paths written below show.
CacheRecord record() { return testing::RecordBuilder("2026-K12"); }

// One submission entry as the WAMO cache stores it under an observation line; an empty string
// stands for a missing value and is shown as "-" in the table.
Json entry(const std::string& submission_id, const std::string& block_id, const std::string& status,
           const std::string& ref) {
    return Json{{"ref", ref}, {"status", status}, {"submission_block_id", block_id}, {"submission_id", submission_id}};
}

// The five-digit day fraction is the only part that changes, so each i gives a distinct line and
// therefore a distinct row; the station code F51 at the end of the line is what the Sta column
// shows.
std::string line(int i) { return fmt::format("     K26K12A  C2026 05 24.{:05d} 12 34 56.78 +12 34 56.7  19.2 GVEK12F51", i); }

// The source is chosen in a fixed order: the all-observations file if it parses, else the
// discovery block file, else the "no cache" text.
TEST(WamoPayloadForHover, AllAnswerFirstThenDiscoveryBlockThenNothing) {
    TempProgramFolder folder;
    EXPECT_EQ(wamo_payload_for_hover(record()), std::make_pair(std::optional<Json>(), std::string("kein WAMO-Cache gefunden")));
    EXPECT_EQ(wamo_results_hover(record()), "WAMO-Ergebnisse:\nKein WAMO-Cache gefunden.");

    write_file_atomic(folder / "cache/wamo/2026_K12.json", R"({"found": [], "not_found": ["a"]})");
    // A broken all-observations file does not count as found, so the lookup falls back to the
    // discovery block written just before it.
    write_file_atomic(folder / "cache/wamo/2026_K12_all.json", "{kaputt");
    auto [payload, source] = wamo_payload_for_hover(record());
    EXPECT_EQ(source, "Entdeckungsblock: cache/wamo/2026_K12.json");
    ASSERT_TRUE(payload);
    EXPECT_EQ((*payload)["not_found"].size(), 1u);
    // With no report file the report line says it is not generated yet; the three counts are the
    // lengths of the three arrays, and an empty found list ends the text with its own notice.
    EXPECT_EQ(wamo_results_hover(record()),
              "WAMO-Ergebnisse:\nEntdeckungsblock: cache/wamo/2026_K12.json\nBericht: noch nicht erzeugt\n"
              "found=0 malformed=0 not_found=1\nKeine gefundenen WAMO-Einträge im Cache.");

    // A valid all-observations file takes precedence even though its found list is empty.
    write_file_atomic(folder / "cache/wamo/2026_K12_all.json", R"({"found": []})");
    EXPECT_EQ(wamo_payload_for_hover(record()).second, "alle MPEC-Beobachtungen: cache/wamo/2026_K12_all.json");
}

TEST(WamoResultsHover, SortedDeduplicatedRowsAtMostNinety) {
    TempProgramFolder folder;
    Json found = Json::array();
    // 94 distinct rows (95 with the one below), submitted in reverse order of the lines; each entry given twice.
    for (int i = 0; i < 94; ++i) {
        // The day is 30 minus i/4, so i = 92 and 93 fall on 2026-05-07, the oldest day; i = 92
        // gives the suffix _00092.
        const std::string id = fmt::format("2026-05-{:02d}T10:00:00_000{}", 30 - i / 4, i);
        const Json e = entry(id, "", "P", "MPEC 2026-K12");
        // The doubled entry must produce a single row.
        found.push_back(Json{{line(i), Json::array({e, e})}});
    }
    // A block identifier longer than the column, a missing ref and a group that is no map.
    found.push_back(Json{{"kurz W 8", Json::array({entry("", "ohne-Zeit-" + std::string(40, 'b'), "", "")})}});
    // This non-map group is skipped: found=95 counts only the 94 lines and the short one.
    found.push_back(42);
    write_json_file(folder / "cache/wamo/2026_K12_all.json",
                    Json{{"found", found}, {"malformed", Json::array({Json::array({"x", "y"})})}, {"not_found", Json::array()}});
    write_file_atomic(folder / "reports/wamo_report_2026_K12.txt", "Bericht");

    const std::string hover = wamo_results_hover(record());
    const std::string head =
        "WAMO-Ergebnisse:\nalle MPEC-Beobachtungen: cache/wamo/2026_K12_all.json\n"
        "Bericht: reports/wamo_report_2026_K12.txt\nfound=95 malformed=1 not_found=0\n\n"
        "Einsendung             Sta St Block                                Ref\n"
        "-                      W8  -  ohne-Zeit-bbbbbbbbbbbbbbbbbbbbbbb... -\n"
        "2026-05-07 10:00:00 UT F51 P  2026-05-07T10:00:00_00092            MPEC 2026-K12\n";
    // The rows are sorted with the entry that has no time first, then by submission id ascending,
    // which puts 2026-05-07 …_00092 next; an over-long block id is cut and ends in three dots.
    EXPECT_EQ(hover.substr(0, head.size()), head) << hover;
    // Of the 95 rows only 90 are listed, and the remaining 5 are named in the closing notice.
    EXPECT_EQ(hover.substr(hover.rfind('\n') + 1), "... (5 weitere WAMO-Einträge)");
    // The count starts at 1 because the last line has no trailing newline.
    size_t lines = 1;
    for (char c : hover) lines += c == '\n';
    EXPECT_EQ(lines, 5u + 1u + 90u + 1u);  // four head lines, the blank, the header, 90 rows, the notice
}

}  // namespace
}  // namespace orvanta
