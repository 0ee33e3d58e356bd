// The cache areas offered for deletion, their sizes, the selection, the deletion itself and the
// texts of the clearing dialog and its log line.
#include "record_store/cache_clearing.hpp"

#include <gtest/gtest.h>

#include "core/file_io.hpp"
#include "presentation/cache_clear_texts.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramFolder;

// A program folder with something in every area and in the places that belong to none.
void fill_cache(const TempProgramFolder& folder) {
    // The area sizes checked below add up from these contents: index 15+2, raw 10+12, wamo
    // 2+1+1+1, findorb 1, reports 1+1, giving 47 bytes in 11 files. Backups, previous
    // designations, run history and reports/sub belong to no area.
    write_file_atomic(folder / "cache/mpec_cache.json", "{\"records\": []}");  // 15 bytes
    write_file_atomic(folder / "cache/scan_resume.json", "{}");
    write_file_atomic(folder / "cache/raw/RecentMPECs.html", "0123456789");
    write_file_atomic(folder / "cache/mpec_html/2026_K12.html", "<pre>x</pre>");
    write_file_atomic(folder / "cache/wamo/2026_K12_all.json", "{}");
    write_file_atomic(folder / "cache/findorb/2026_K12/covar.txt", "U");
    write_file_atomic(folder / "cache/backups/mpec_cache_20260525_120000.json", "{}");
    write_file_atomic(folder / "cache/previous_designations/2026_KG1.json", "{}");
    write_file_atomic(folder / "cache/run_history.jsonl", "{}\n");
    write_file_atomic(folder / "reports/wamo_report_2026_K12.txt", "T");
    write_file_atomic(folder / "reports/wamo_report_2026_K12.html", "H");
    write_file_atomic(folder / "reports/wamo_report_old/x.txt", "x");
    write_file_atomic(folder / "reports/scanbericht.html", "S");
    write_file_atomic(folder / "reports/validierung.txt", "V");
    write_file_atomic(folder / "reports/sub/inner.txt", "I");  // a folder: in no area
}

// The areas come in a fixed order. Their paths are listed whether or not they exist
// (plot_preset.json was never written), and within an area they appear in name order.
TEST(CacheClearOptions, FiveAreasWithTheirKeysLabelsAndPaths) {
    TempProgramFolder folder;
    fill_cache(folder);
    const auto areas = cache_clear_options();
    ASSERT_EQ(areas.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> names = {
        {"index", "Hauptcache und Scanstand"}, {"raw", "MPEC- und Rohdaten"},
        {"wamo", "WAMO-Cache und WAMO-Berichte"}, {"findorb", "Find_Orb-Cache"}, {"reports", "Sonstige Berichte"}};
    // The wamo area takes the wamo_report_* entries at the top of reports, the folder among them;
    // the reports area takes the other top-level report files but not the sub folder.
    const std::vector<std::vector<fs::path>> paths = {
        {folder / "cache/mpec_cache.json", folder / "cache/scan_resume.json", folder / "cache/plot_preset.json"},
        {folder / "cache/raw", folder / "cache/mpec_html"},
        {folder / "cache/wamo", folder / "reports/wamo_report_2026_K12.html", folder / "reports/wamo_report_2026_K12.txt",
         folder / "reports/wamo_report_old"},
        {folder / "cache/findorb"},
        {folder / "reports/scanbericht.html", folder / "reports/validierung.txt"},
    };
    for (size_t i = 0; i < areas.size(); ++i) {
        EXPECT_EQ(areas[i].key, names[i].first);
        EXPECT_EQ(areas[i].label, names[i].second);
        EXPECT_EQ(areas[i].paths, paths[i]) << areas[i].key;
    }
}

// The selection follows area order, not tick order, and drops a path that was already selected.
TEST(CacheClearSelection, TickedAreasInAreaOrderWithoutRepetitions) {
    TempProgramFolder folder;
    fill_cache(folder);
    auto areas = cache_clear_options();
    // With its trailing slash this is the same path as cache/raw, so it is selected once, at its
    // place in the raw area.
    areas[3].paths.push_back(folder / "cache/raw/");  // a path named twice is selected once

    EXPECT_TRUE(cache_clear_selection(areas, {false, false, false, false, false}).empty());
    EXPECT_EQ(cache_clear_selection(areas, {false, true, false, true, false}),
              (std::vector<fs::path>{folder / "cache/raw", folder / "cache/mpec_html", folder / "cache/findorb"}));
    const auto everything = all_cache_area_paths(areas);
    EXPECT_EQ(cache_clear_selection(areas, {true, true, true, true, true}), everything);
    // 3 + 2 + 4 + 1 + 2 = 12 paths; the duplicate added above is not counted again.
    EXPECT_EQ(everything.size(), 12u);
}

TEST(MeasureCacheAreas, FiguresPerAreaAndForEverything) {
    TempProgramFolder folder;
    fill_cache(folder);
    const auto areas = cache_clear_options();
    const CacheAreaSizes sizes = measure_cache_areas(areas);
    ASSERT_EQ(sizes.areas.size(), 5u);
    // Each pair is bytes and file count per area, in area order, traced from the contents written
    // by fill_cache.
    const std::vector<std::pair<std::uintmax_t, long>> expected = {{17, 2}, {22, 2}, {5, 4}, {1, 1}, {2, 2}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sizes.areas[i].total_bytes, expected[i].first) << areas[i].key;
        EXPECT_EQ(sizes.areas[i].file_count, expected[i].second) << areas[i].key;
    }
    EXPECT_EQ(sizes.everything.total_bytes, 47u);
    EXPECT_EQ(sizes.everything.file_count, 11);
    EXPECT_EQ(cache_area_check_label("Alle", sizes.everything), "Alle: 47 B, 11 Datei(en)");
    // 47 bytes rounds to 0.000 GB; the last sentence names the 10-second delay that
    // cache_clear_ok_text counts down.
    EXPECT_EQ(cache_clear_intro_text(sizes.everything),
              "Im Cache liegen 47 B (0.000 GB) in 11 Datei(en).\n\n"
              "Wähle die zu löschenden Cache-Bereiche. Danach müssen die ausgewählten MPECs, WAMO-Daten oder "
              "Find_Orb-Ergebnisse neu heruntergeladen und berechnet werden.\n"
              "Der OK-Knopf wird erst nach 10 Sekunden freigeschaltet.");
}

// Only the two existing index files count as removed; the listed but absent plot_preset.json adds
// nothing.
TEST(ClearCachePaths, IndexAloneKeepsPagesWamoAndFindOrbAndWhatBelongsToNoArea) {
    TempProgramFolder folder;
    fill_cache(folder);
    const auto areas = cache_clear_options();
    const auto result = clear_cache_paths(cache_clear_selection(areas, {true, false, false, false, false}));
    EXPECT_EQ(result.removal.removed, 2);
    EXPECT_EQ(result.removal.failed, 0);
    EXPECT_TRUE(result.refusals.empty());
    EXPECT_FALSE(fs::exists(folder / "cache/mpec_cache.json"));
    EXPECT_FALSE(fs::exists(folder / "cache/scan_resume.json"));
    for (const char* kept : {"cache/mpec_html/2026_K12.html", "cache/wamo/2026_K12_all.json",
                             "cache/findorb/2026_K12/covar.txt", "reports/scanbericht.html"}) {
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;
    }
}

// The journal is not one of the listed paths, yet it goes with the resume file: three removals,
// and none when another area is cleared.
TEST(ClearCachePaths, ResumeFileTakesItsJournalAlong) {
    TempProgramFolder folder;
    fill_cache(folder);
    write_file_atomic(folder / "cache/scan_resume.journal", "{\"resume_size\": 2}\n");
    const auto areas = cache_clear_options();
    // Another area leaves it alone.
    clear_cache_paths(cache_clear_selection(areas, {false, true, false, false, false}));
    EXPECT_TRUE(fs::exists(folder / "cache/scan_resume.journal"));
    const auto result = clear_cache_paths(cache_clear_selection(areas, {true, false, false, false, false}));
    EXPECT_EQ(result.removal.removed, 3);
    EXPECT_FALSE(fs::exists(folder / "cache/scan_resume.json"));
    EXPECT_FALSE(fs::exists(folder / "cache/scan_resume.journal"));
}

// A path outside the program folder is refused with a message while the other paths are still
// cleared.
TEST(ClearCachePaths, EverythingLeavesEmptyCacheFoldersAndTheUnclearedPlaces) {
    TempProgramFolder folder;
    fill_cache(folder);
    auto areas = cache_clear_options();
    areas[4].paths.push_back(folder.path().string() + "-elsewhere/file.txt");  // refused, the rest goes on
    const auto result = clear_cache_paths(all_cache_area_paths(areas));
    ASSERT_EQ(result.refusals.size(), 1u);
    EXPECT_EQ(result.refusals[0],
              "Cache-Pfad liegt außerhalb des Projekts: " + folder.path().string() + "-elsewhere/file.txt");
    // Area folders are emptied, not removed, so they stay as directories; reports is not checked
    // for emptiness because reports/sub stays in it.
    for (const char* folder_name : {"cache/raw", "cache/mpec_html", "cache/wamo", "cache/findorb", "reports"}) {
        EXPECT_TRUE(fs::is_directory(folder / folder_name)) << folder_name;
    }
    EXPECT_TRUE(fs::is_empty(folder / "cache/wamo"));
    EXPECT_TRUE(fs::is_empty(folder / "cache/findorb"));
    for (const char* kept : {"cache/backups/mpec_cache_20260525_120000.json", "cache/previous_designations/2026_KG1.json",
                             "cache/run_history.jsonl", "reports/sub/inner.txt"}) {
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;
    }
    // A folder that is itself an area path, unlike the area roots, is removed whole.
    EXPECT_FALSE(fs::exists(folder / "reports/wamo_report_old"));
}

// The log line names at most eight paths by their last component and counts the rest; a trailing
// slash does not hide the name. Failures switch the wording, singular for one entry.
TEST(CacheClearTexts, LogLineCountdownAndFailures) {
    std::vector<fs::path> ten;
    for (int i = 1; i <= 10; ++i) ten.push_back(fs::path("/p/cache") / ("f" + std::to_string(i) + ".json"));
    EXPECT_EQ(cache_clear_log_line(ten, 0),
              "Cache-Bereiche gelöscht: f1.json, f2.json, f3.json, f4.json, f5.json, f6.json, f7.json, f8.json "
              "und 2 weitere.");
    EXPECT_EQ(cache_clear_log_line({"/p/cache/wamo", "/p/cache/findorb/"}, 0),
              "Cache-Bereiche gelöscht: wamo, findorb.");
    EXPECT_EQ(cache_clear_log_line({"/p/cache/wamo"}, 1),
              "Cache-Bereiche nur teilweise gelöscht: wamo; 1 Eintrag konnte nicht gelöscht werden.");
    EXPECT_EQ(cache_clear_log_line({"/p/cache/wamo"}, 3),
              "Cache-Bereiche nur teilweise gelöscht: wamo; 3 Einträge konnten nicht gelöscht werden.");
    EXPECT_EQ(cache_clear_ok_text(10), "OK in 10 s");
    EXPECT_EQ(cache_clear_ok_text(1), "OK in 1 s");
    // At zero seconds the countdown is dropped and the button reads just "OK".
    EXPECT_EQ(cache_clear_ok_text(0), "OK");
}

}  // namespace
}  // namespace orvanta
