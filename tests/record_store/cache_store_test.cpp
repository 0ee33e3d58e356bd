/*
 * Tests for the cache file store, in which write_cache merges incoming records with the stored
 * file by MPEC identifier, sorts them, folds the run's statistics into the stored ones and
 * replaces the file atomically, with backups and a run history line. Every test runs inside a
 * testing::TempProgramFolder, so each at_root path points into a fresh folder. Tests that need
 * cached pages call ensure_cache_dirs and then put files under HTML_CACHE_DIR. Statistics come
 * either as RunStatistics members or as Json passed through read_run_statistics, and the tests
 * check them with run_statistics_json or the typed accessors whole, text, json, flag and present.
 * Reading a damaged file raises OrvantaError, which names the file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <fstream>
#include <functional>
#include <limits>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/json_io.hpp"
#include "core/paths.hpp"
#include "core/storage_stats.hpp"
#include "record_store/cache_stats.hpp"
#include "record_store/cache_store.hpp"
#include "tests/support/test_env.hpp"
#include "tests/support/record_builder.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

// Every record gets a listing and a page link; a nullopt publication time models a record whose
// time is unknown, and the title stays empty unless given.
CacheRecord record(const std::string& mpec, const std::optional<std::string>& published, const std::string& title = "") {
    return testing::RecordBuilder(mpec).with_listing().with_page_link().published(published).title(title);
}

// Keeps the records' order, so comparing the result checks the sort as well as the set of
// identifiers.
std::vector<std::string> mpecs_of(const std::vector<CacheRecord>& records) {
    std::vector<std::string> ids;
    for (const auto& r : records) ids.push_back(r.mpec);
    return ids;
}

// A file that does not exist yields an empty vector, because getline fails at once on a stream
// that never opened.
std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// With no stored file, the first write only creates it with K20 and K10 titled "alt"; the second
// write is the one whose merge is checked.
TEST(WriteCache, MergesByIdentifierAndSortsNewestFirst) {
    testing::TempProgramFolder folder;
    write_cache({record("2026-K20", "2026-05-20T00:00:00Z"), record("2026-K10", "2026-05-10T00:00:00Z", "alt")},
                RunStatistics{});
    const auto result = write_cache(
        {record("2026-K10", "2026-05-10T00:00:00Z", "neu"), record("2026-K15", "2026-05-15T00:00:00Z")}, RunStatistics{});

    // Merged newest first: K20 (05-20), then the incoming K15 (05-15), then K10 (05-10).
    EXPECT_EQ(mpecs_of(result.records), (std::vector<std::string>{"2026-K20", "2026-K15", "2026-K10"}));
    // The incoming K10 replaces the stored one as a whole, so its title is "neu" and not "alt".
    EXPECT_EQ(result.records[2].title, "neu");
    // The 2 incoming records count as matched; of the 3 in the file, 3 - 2 = 1 (K20) was kept from
    // the stored file.
    EXPECT_EQ(result.stats.last_run_matched_mpecs.json(), 2);
    EXPECT_EQ(result.stats.cache_total_records.json(), 3);
    EXPECT_EQ(result.stats.cache_preserved_records.json(), 1);

    // A fresh load returns the same order, so the file is stored already sorted.
    const auto loaded = load_cache_records_with_stats();
    EXPECT_EQ(mpecs_of(loaded.records), mpecs_of(result.records));
    const Json file = read_json_file(at_root(CACHE_FILE));
    std::vector<std::string> keys;
    for (auto it = file.begin(); it != file.end(); ++it) keys.push_back(it.key());
    // The top-level keys come back in this fixed order, which tells that the file writer sets it
    // and that Json iteration keeps it.
    EXPECT_EQ(keys, (std::vector<std::string>{"schema_version", "generated_at", "source_urls", "stats", "records"}));
    EXPECT_EQ(file["source_urls"].begin().key(), "recent_mpecs");
}

// Records without a publication time go after all dated ones, whatever their identifier.
TEST(WriteCache, RecordsWithoutPublicationTimeComeLast) {
    testing::TempProgramFolder folder;
    const auto result = write_cache({record("2026-K01", std::nullopt), record("2026-K02", "2026-05-02T00:00:00Z"),
                                     record("2026-K03", "2026-05-02T00:00:00Z")},
                                    RunStatistics{});
    // K02 and K03 share a time; the expectation puts the higher identifier first, so ties are
    // broken by identifier, descending.
    EXPECT_EQ(mpecs_of(result.records), (std::vector<std::string>{"2026-K03", "2026-K02", "2026-K01"}));
}

// The last two arguments are the run's matched count (4) and the merged total (10); the preserved
// count is 10 - 4 = 6.
TEST(MergeCacheStats, KeepsLargestCountersAndIgnoresACancelledEmptyRun) {
    Json stored = Json::object();
    stored["recent_mpecs_scanned"] = 500;
    stored["find_orbit_path"] = "/usr/bin/fo";
    stored["requested_mpec_limit"] = 500;

    Json smaller = Json::object();
    smaller["requested_mpec_limit"] = 100;
    smaller["recent_mpecs_scanned"] = 100;
    smaller["find_orbit_path"] = "";
    // Counters keep the larger of stored and run (500 over 100), while the last_run_ fields hold
    // the run's own 100.
    Json merged =
        run_statistics_json(merge_cache_stats(read_run_statistics(stored), read_run_statistics(smaller), 4, 10));
    EXPECT_EQ(merged["recent_mpecs_scanned"], 500);
    EXPECT_EQ(merged["last_run_recent_mpecs_scanned"], 100);
    EXPECT_EQ(merged["last_run_requested_mpec_limit"], 100);
    EXPECT_EQ(merged["find_orbit_path"], "");  // a run that brought records replaces plain values
    EXPECT_EQ(merged["cache_preserved_records"], 6);

    Json cancelled = Json::object();
    cancelled["recent_mpecs_scanned"] = 0;
    cancelled["find_orbit_path"] = "";
    cancelled["cancelled"] = true;
    cancelled["requested_mpec_limit"] = "viele";  // not a number: a cancelled, empty run keeps the stored one
    // A cancelled run with 0 matches changes no stored counter or plain value; it only records
    // that it was cancelled and that it cached 0 matches.
    merged = run_statistics_json(merge_cache_stats(read_run_statistics(stored), read_run_statistics(cancelled), 0, 10));
    EXPECT_EQ(merged["recent_mpecs_scanned"], 500);
    EXPECT_EQ(merged["find_orbit_path"], "/usr/bin/fo");
    EXPECT_EQ(merged["requested_mpec_limit"], 500);
    EXPECT_EQ(merged["last_run_cancelled"], true);
    EXPECT_EQ(merged["last_run_matched_mpecs_cached"], 0);
}

// Lists the keys in the order the object iterates them, which is what the key-order checks
// compare.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Typed RunStatistics members follow the same merge rules as Json input; the unknown stored key in
// kept must survive the merge in its place.
TEST(MergeCacheStats, TheRulesOnTheTypedMembersAndTheKeyOrder) {
    RunStatistics stored;
    stored.requested_mpec_limit = 500;
    stored.recent_mpecs_scanned = 500;
    stored.kept.push_back(KeptField{"kuenftiger_zaehler", FieldValue(3)});
    stored.find_orbit_path = "/usr/bin/fo";
    // An empty text in a counter field counts as 0, so the run's 2 wins in the merge.
    stored.scan_skipped_count = "";

    RunStatistics run;
    run.requested_mpec_limit = 100;
    // A null the run sets explicitly is carried over as null, not dropped.
    run.scan_stop_before = nullptr;
    run.recent_mpecs_scanned = 100;
    run.matched_mpecs_cached = 4;
    run.find_orbit_path = "";
    run.scan_skipped_count = 2;
    run.cancelled = false;
    // Same numbers as before: 4 matched and 10 in total, so 6 preserved.
    const RunStatistics merged = merge_cache_stats(stored, run, 4, 10);
    // Largest-ever counters, the run's plain values, a counter that was "" counts 0.
    EXPECT_EQ(merged.requested_mpec_limit.whole(), 500);
    EXPECT_EQ(merged.recent_mpecs_scanned.whole(), 500);
    EXPECT_EQ(merged.scan_skipped_count.whole(), 2);
    EXPECT_EQ(merged.find_orbit_path.text(), "");
    EXPECT_TRUE(merged.scan_stop_before.is_null());
    EXPECT_EQ(merged.last_run_requested_mpec_limit.whole(), 100);
    EXPECT_EQ(merged.last_run_recent_mpecs_scanned.whole(), 100);
    EXPECT_EQ(merged.last_run_matched_mpecs.whole(), 4);
    EXPECT_EQ(merged.last_run_matched_mpecs_cached.whole(), 4);
    EXPECT_FALSE(merged.last_run_cancelled.flag());
    EXPECT_TRUE(merged.last_run_cancelled.present());
    EXPECT_EQ(merged.matched_mpecs_cached.whole(), 10);
    EXPECT_EQ(merged.cache_total_records.whole(), 10);
    EXPECT_EQ(merged.cache_preserved_records.whole(), 6);
    // The stored keys keep their places, the unknown one included; new keys follow in the run's order.
    EXPECT_EQ(
        keys_of(run_statistics_json(merged)),
        (std::vector<std::string>{"requested_mpec_limit", "recent_mpecs_scanned", "kuenftiger_zaehler",
                                  "find_orbit_path", "scan_skipped_count", "scan_stop_before", "matched_mpecs_cached",
                                  "cancelled", "last_run_requested_mpec_limit", "last_run_recent_mpecs_scanned",
                                  "last_run_matched_mpecs", "last_run_matched_mpecs_cached", "last_run_cancelled",
                                  "cache_total_records", "cache_preserved_records"}));

    // A cancelled run that brought nothing keeps the stored values; what it did not give is "".
    RunStatistics cancelled;
    // This run gives no requested_mpec_limit, so the last_run_ copy of that field falls back to
    // the stored 500, while last_run_recent_mpecs_scanned takes the run's own 0.
    cancelled.recent_mpecs_scanned = 0;
    cancelled.find_orbit_path = "";
    cancelled.cancelled = true;
    // With 0 matched out of 10 in total, all 10 records count as preserved.
    const RunStatistics kept = merge_cache_stats(stored, cancelled, 0, 10);
    EXPECT_EQ(kept.recent_mpecs_scanned.whole(), 500);
    EXPECT_EQ(kept.find_orbit_path.text(), "/usr/bin/fo");
    EXPECT_EQ(kept.last_run_requested_mpec_limit.whole(), 500);
    EXPECT_EQ(kept.last_run_recent_mpecs_scanned.whole(), 0);
    EXPECT_EQ(kept.last_run_matched_mpecs_cached.whole(), 0);
    EXPECT_TRUE(kept.last_run_cancelled.flag());
    EXPECT_TRUE(kept.cancelled.flag());
    EXPECT_EQ(kept.cache_preserved_records.whole(), 10);
    // Two empty statistics give empty texts for the last_run_ fields rather than a 0.
    const RunStatistics first = merge_cache_stats(RunStatistics{}, RunStatistics{}, 0, 0);
    EXPECT_EQ(first.last_run_requested_mpec_limit.text(), "");
    EXPECT_EQ(first.last_run_recent_mpecs_scanned.text(), "");
}

// Writes a run with a null, a fractional duration and an empty path, then adds background-run
// fields through update_cache_fields with no records, and checks that reading and re-serialising
// the statistics gives the stored bytes unchanged.
TEST(WriteCache, TheStoredStatisticsReadBackByteForByte) {
    testing::TempProgramFolder folder;
    ensure_cache_dirs();
    // Three cached pages exist, so statistics that are repaired from the pages have something real
    // to count.
    for (int i = 0; i < 3; ++i) write_file_atomic(at_root(HTML_CACHE_DIR) / fmt::format("2026_K{}.html", i), "x");
    RunStatistics run;
    run.requested_mpec_limit = 3;
    run.scan_stop_before = nullptr;
    run.analysis_elapsed_seconds = 0.125;
    run.find_orbit_path = "";
    write_cache({record("2026-K01", "2026-05-01T00:00:00Z")}, run);
    RunStatistics updates;
    updates.wamo_background_elapsed_seconds = 1.0;
    updates.wamo_background_generated = 1;
    update_cache_fields({}, updates);
    const std::string file = read_file_bytes(at_root(CACHE_FILE));
    Json document = parse_json(file);
    const RunStatistics stats = read_run_statistics(document["stats"]);
    // Every stored key is a known member, so nothing lands in the catch-all kept list.
    EXPECT_TRUE(stats.kept.empty());
    document["stats"] = run_statistics_json(stats);
    EXPECT_EQ(dump_pretty(document), file);
    // A whole-valued double keeps its decimal point ("1.0"), which the byte-for-byte check depends
    // on.
    EXPECT_NE(file.find("\"wamo_background_elapsed_seconds\": 1.0"), std::string::npos);
}

// 300 page files and one non-HTML note are created; only the pages count. Of the two Find_Orb
// folders, only 2026-K12 counts as an object; "_work" does not.
TEST(NormalizeCacheStats, RepairsAZeroScanCounterFromTheCachedPages) {
    testing::TempProgramFolder folder;
    ensure_cache_dirs();
    for (int i = 0; i < 300; ++i) write_file_atomic(at_root(HTML_CACHE_DIR) / fmt::format("2026_K{}.html", i), "x");
    write_file_atomic(at_root(HTML_CACHE_DIR) / "notiz.txt", "kein MPEC");
    fs::create_directories(at_root(FINDORB_CACHE_DIR) / "_work");
    fs::create_directories(at_root(FINDORB_CACHE_DIR) / "2026-K12");
    Json stats = Json::object();
    stats["recent_mpecs_scanned"] = 0;
    stats["scan_skipped_count"] = "";
    // A stored scan counter of 0 is replaced by the 300 cached pages and flagged as repaired; the
    // empty skipped counter becomes 0, and the one record gives matched_mpecs_cached 1.
    const Json normalized =
        run_statistics_json(normalize_cache_stats({record("2026-K12", std::nullopt)}, read_run_statistics(stats)));
    EXPECT_EQ(normalized["recent_mpecs_scanned"], 300);
    EXPECT_EQ(normalized["scan_count_repaired_from_cache"], true);
    EXPECT_EQ(normalized["cached_mpec_pages"], 300);
    EXPECT_EQ(normalized["all_mpec_pages_cached"], 300);
    EXPECT_EQ(normalized["cached_findorb_objects"], 1);
    EXPECT_EQ(normalized["scan_skipped_count"], 0);
    EXPECT_EQ(normalized["matched_mpecs_cached"], 1);

    // The audit has four lines; the first two name 1 hit record against 300 pages.
    const auto audit = cache_audit_lines({record("2026-K12", std::nullopt)}, read_run_statistics(stats));
    ASSERT_EQ(audit.size(), 4u);
    EXPECT_EQ(audit[0], "Cache-Audit: 1 Treffer-Datensätze, 300 gecachte MPEC-Seiten.");
    // 1/300 is 0.333 percent, shown with one decimal as 0.3.
    EXPECT_EQ(audit[1], "Trefferquote: 1/300 (0.3 Prozent)");
}

TEST(WriteCache, AFirstRunKeepsItsOwnScanCounter) {
    // The pages a first run cached are already on disk when it writes; with no stored file there is
    // nothing to repair, so the counter stays the run's and the label says "Gescannt".
    testing::TempProgramFolder folder;
    ensure_cache_dirs();
    for (int i = 0; i < 12; ++i) write_file_atomic(at_root(HTML_CACHE_DIR) / fmt::format("2026_K{}.html", i), "x");
    Json run = Json::object();
    run["recent_mpecs_scanned"] = 10;
    // The run reports 10 scanned although 12 pages are on disk; with no stored file there is
    // nothing to repair, so the 10 stands.
    const auto first = write_cache({record("2026-K01", "2026-05-01T00:00:00Z")}, read_run_statistics(run));
    EXPECT_FALSE(first.stats.scan_count_repaired_from_cache.present()) << run_statistics_json(first.stats).dump();
    EXPECT_EQ(first.stats.recent_mpecs_scanned.json(), 10);
    EXPECT_FALSE(load_cache_records_with_stats().stats.scan_count_repaired_from_cache.present());

    // A stored file without a counter is still repaired from the pages when read.
    Json document = read_json_file(at_root(CACHE_FILE));
    // Removing the counter from the stored file makes the next write find a file that needs
    // repair.
    document["stats"].erase("recent_mpecs_scanned");
    write_file_atomic(at_root(CACHE_FILE), document.dump());
    const auto second = write_cache({record("2026-K02", "2026-05-02T00:00:00Z")}, RunStatistics{});
    // The second run gives no counter, so the value comes from the 12 page files and is flagged.
    EXPECT_EQ(second.stats.recent_mpecs_scanned.json(), 12);
    EXPECT_EQ(second.stats.scan_count_repaired_from_cache.json(), true);
}

// Checks which counter values stat_whole_number accepts: anything outside the range of long and
// any malformed sign give nullopt, spaces around digits are trimmed, a fraction is cut toward zero
// (-7.9 gives -7), and a text equal to the long maximum is accepted.
TEST(CacheStats, CountersBeyondTheRangeAreUnusable) {
    // Converting them was undefined: a real beyond long, and digit texts that overflow.
    Json stats = parse_json(R"({"a": 1e300, "b": -1e300, "c": "99999999999999999999", "d": "-99999999999999999999",
        "e": 18446744073709551615, "f": "+-5", "g": " 42 ", "h": -7.9, "i": "9223372036854775807"})");
    const std::vector<std::pair<const char*, std::optional<long>>> expected{
        {"a", std::nullopt}, {"b", std::nullopt}, {"c", std::nullopt}, {"d", std::nullopt}, {"e", std::nullopt},
        {"f", std::nullopt}, {"g", 42},           {"h", -7},           {"i", std::numeric_limits<long>::max()},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(stat_whole_number(FieldValue::from_json(stats[key])), value) << key;

    // Unusable counters count as missing when merging, normalising and labelling.
    testing::TempProgramFolder folder;
    ensure_cache_dirs();
    for (int i = 0; i < 3; ++i) write_file_atomic(at_root(HTML_CACHE_DIR) / fmt::format("2026_K{}.html", i), "x");
    // Every counter in this stored object is beyond long, so each one behaves as absent.
    const Json stored = parse_json(R"({"recent_mpecs_scanned": 1e300, "scan_skipped_count": "99999999999999999999",
        "all_mpec_pages_cached": 1e300, "cached_mpec_pages": 1e300})");
    const Json run = parse_json(R"({"recent_mpecs_scanned": 5, "scan_skipped_count": 2})");
    const Json merged =
        run_statistics_json(merge_cache_stats(read_run_statistics(stored), read_run_statistics(run), 1, 1));
    // With the stored counters absent, the merge takes the run's 5 and 2 as they are.
    EXPECT_EQ(merged["recent_mpecs_scanned"], 5);
    EXPECT_EQ(merged["scan_skipped_count"], 2);
    const Json normalized =
        run_statistics_json(normalize_cache_stats({record("2026-K12", std::nullopt)}, read_run_statistics(stored)));
    // Normalising counts the 3 page files on disk in place of the unusable stored value, and the
    // skipped count becomes 0.
    EXPECT_EQ(normalized["all_mpec_pages_cached"], 3);
    EXPECT_EQ(normalized["scan_skipped_count"], 0);
    // Neither the scanned count nor the page counts can be used, so the label shows "-" instead of
    // a rate.
    EXPECT_EQ(hit_rate_label(read_run_statistics(stored)), "Trefferquote: -");
}

TEST(CacheLabels, HitRateAndStorageSizes) {
    // Empty statistics, and statistics read from a Json null, both give the "-" label.
    EXPECT_EQ(hit_rate_label(RunStatistics{}), "Trefferquote: -");
    EXPECT_EQ(hit_rate_label(read_run_statistics(Json(nullptr))), "Trefferquote: -");
    Json stats = Json::object();
    stats["cached_mpec_pages"] = 0;
    stats["recent_mpecs_scanned"] = 250;
    stats["cache_total_records"] = 12;
    // No cached pages, so the 250 scanned form the denominator: 12/250 is 4.8 percent.
    EXPECT_EQ(hit_rate_label(read_run_statistics(stats)), "Trefferquote: 12/250 (4.8 Prozent)");

    struct Case {
        long double bytes;
        std::string text;
    };
    // Below 1024 the size is whole bytes; from 1024 up it is divided by 1024 per step and shown
    // with two decimals; a negative size shows as 0 B; and TB is the last unit, so 2048 TB stays
    // in TB.
    for (const auto& c : std::vector<Case>{{0, "0 B"},
                                           {1023, "1023 B"},
                                           {1024, "1.00 KB"},
                                           {1536, "1.50 KB"},
                                           {1048576, "1.00 MB"},
                                           {-5, "0 B"},
                                           {1024.0L * 1024 * 1024 * 1024 * 2048, "2048.00 TB"}}) {
        EXPECT_EQ(format_storage_size(c.bytes), c.text);
    }
}

// The summary adds up files under the cache and reports folders and names the folders it found.
TEST(CacheStorage, SummaryCountsFilesBelowCacheAndReports) {
    testing::TempProgramFolder folder;
    EXPECT_EQ(cache_storage_summary(), "Cache: 0 B (0.000 GB), 0 Datei(en). Ordner: keine Cache-Ordner vorhanden.");
    write_file_atomic(at_root(HTML_CACHE_DIR) / "a.html", std::string(1000, 'x'));
    write_file_atomic(at_root(REPORT_DIR) / "b.html", std::string(536, 'x'));
    // 1000 + 536 = 1536 bytes, which is 1.50 KB and rounds to 0.000 GB.
    EXPECT_EQ(cache_storage_summary(), "Cache: 1.50 KB (0.000 GB), 2 Datei(en). Ordner: cache, reports.");
    EXPECT_EQ(count_files(at_root(HTML_CACHE_DIR) / "a.html"), 1);
    // A plain file counts as one file, and a path that does not exist counts as zero instead of
    // raising.
    EXPECT_EQ(count_files(folder / "fehlt"), 0);
}

// The first write finds no stored file and backs up nothing; the next two each back up the file
// they replace, so two backups within the same second must get different names.
TEST(CacheBackups, TwoWritesWithinOneSecondMakeTwoBackupsAndHistoryLines) {
    testing::TempProgramFolder folder;
    Json stats = Json::object();
    stats["requested_mpec_limit"] = 20;
    write_cache({record("2026-K01", "2026-05-01T00:00:00Z")}, read_run_statistics(stats));
    write_cache({record("2026-K02", "2026-05-02T00:00:00Z")}, read_run_statistics(stats));
    write_cache({record("2026-K03", "2026-05-03T00:00:00Z")}, read_run_statistics(stats));
    // Only names matching mpec_cache_*.json are counted, so no other files in the backup folder
    // affect the result.
    EXPECT_EQ(count_files(at_root(CACHE_BACKUP_DIR), "mpec_cache_*.json"), 2);

    // Each write adds exactly one history line, including the first.
    const auto history = lines_of(at_root(RUN_HISTORY_FILE));
    ASSERT_EQ(history.size(), 3u);
    const Json last = parse_json(history.back());
    EXPECT_EQ(last["cache_total_records"], 3);
    // incoming_matches is this run's count of 1, while cache_total_records is the merged 3.
    EXPECT_EQ(last["incoming_matches"], 1);
    EXPECT_EQ(last["requested_mpec_limit"], 20);
    EXPECT_EQ(last["cancelled"], false);
    // The history line starts with its keys in alphabetical order, separated by ", ", which fixes
    // the exact prefix.
    EXPECT_EQ(history.back().rfind("{\"cache_total_records\": 3, \"cached_mpec_pages\": 0, \"cancelled\": false, ", 0),
              0u)
        << history.back();
}

// An hourly refresh that finds nothing new writes the same records and statistics again: the file
// stays as it is (the same file, no backup), and only the run's history line is added. The time of
// writing and the run's durations alone make no write; any other difference does.
TEST(WriteCache, AWriteThatChangesOnlyTheTimesLeavesTheFileAlone) {
    testing::TempProgramFolder folder;
    std::vector<std::string> log;
    // Collects log lines, so the test can check the single "unchanged" message.
    const LogFn log_fn = [&](std::string_view line) { log.emplace_back(line); };
    // Statistics that differ only in the two durations for a given limit, so time alone can vary
    // between runs.
    const auto run_stats = [](double seconds, long limit) {
        Json stats = Json::object();
        stats["requested_mpec_limit"] = limit;
        stats["analysis_elapsed_seconds"] = seconds / 2;
        stats["refresh_elapsed_seconds"] = seconds;
        return read_run_statistics(stats);
    };
    std::vector<CacheRecord> records{record("2026-K02", "2026-05-02T00:00:00Z"),
                                     record("2026-K01", "2026-05-01T00:00:00Z")};
    // Two equal writes make the stored statistics already match what the next run merges to.
    write_cache(records, run_stats(1.5, 20));
    write_cache(records, run_stats(1.5, 20));
    // Written an hour ago.
    Json file = read_json_file(at_root(CACHE_FILE));
    // A stored time one hour old means any rewrite would change the bytes, which makes a write
    // that should not happen visible.
    file["generated_at"] = "2026-05-25T13:00:00Z";
    write_json_file(at_root(CACHE_FILE), file);

    // An atomic replace gives the file a new inode, so the inode shows a rewrite even when the
    // bytes come out the same; the modification time is checked as well.
    struct FileState {
        ino_t inode;
        timespec modified;
        std::string bytes;
    };
    const auto state = [] {
        struct stat info {};
        EXPECT_EQ(::stat(at_root(CACHE_FILE).c_str(), &info), 0);
        return FileState{info.st_ino, info.st_mtim, read_file_bytes(at_root(CACHE_FILE))};
    };
    const auto backups = [] { return count_files(at_root(CACHE_BACKUP_DIR), "mpec_cache_*.json"); };
    const auto history = [] { return lines_of(at_root(RUN_HISTORY_FILE)).size(); };

    const FileState before = state();
    const long backups_before = backups();
    const size_t history_before = history();
    // Only the durations differ from the stored run, so the file is left alone while the history
    // still gains a line.
    const CacheContents same = write_cache(records, run_stats(9.75, 20), log_fn);
    const FileState after = state();
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
    EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(backups(), backups_before);
    EXPECT_EQ(history(), history_before + 1);
    EXPECT_EQ(log, std::vector<std::string>{"Cache-Datei unverändert, nicht neu geschrieben: cache/mpec_cache.json "
                                            "(Lauf vermerkt in cache/run_history.jsonl)."});
    // The caller gets the run's own values.
    EXPECT_EQ(same.stats.refresh_elapsed_seconds.json(), 9.75);
    EXPECT_EQ(mpecs_of(same.records), mpecs_of(records));
    // A field update that sets what the file already holds.
    update_cache_fields({{records[0], {"title"}}}, RunStatistics{});
    EXPECT_EQ(state().inode, before.inode);
    EXPECT_EQ(history(), history_before + 2);

    // The second record's title changes for the writes below; changed_title differs only in its
    // first record's title.
    records[1].title = "neu";
    std::vector<CacheRecord> changed_title = records;
    changed_title[0].title = "anders";
    struct Change {
        const char* what;
        std::function<void()> make;
        bool writes;
    };
    // Each entry says whether it must rewrite the file, and so also add exactly one backup.
    const Change changes[] = {
        {"another requested number and a changed record", [&] { write_cache(records, run_stats(9.75, 30)); }, true},
        {"the same run again", [&] { write_cache(records, run_stats(1.25, 30)); }, false},
        {"a field update that changes a value",
         [&] { update_cache_fields({{changed_title[0], {"title"}}}, RunStatistics{}); }, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const FileState earlier = state();
        const long backups_earlier = backups();
        change.make();
        const FileState later = state();
        EXPECT_EQ(later.inode != earlier.inode, change.writes);
        EXPECT_EQ(later.bytes != earlier.bytes, change.writes);
        EXPECT_EQ(backups(), backups_earlier + (change.writes ? 1 : 0));
    }
    // "anders" comes from the field update and "neu" from the write that changed the limit.
    const auto stored = load_cache_records();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].title, "anders");
    EXPECT_EQ(stored[1].title, "neu");
    // The stored duration is 9.75 from the write that happened, not the 1.25 from the skipped one.
    EXPECT_NE(read_file_bytes(at_root(CACHE_FILE)).find("\"refresh_elapsed_seconds\": 9.75"), std::string::npos);
}

// The damaged contents are: text that is not JSON, a top-level array, records that are not an
// array, a record without mpec, nesting 100000 levels deep, a count beyond long, and a trailing
// NUL byte (the 16-byte string includes the \0).
TEST(CacheFile, DamagedFilesRaiseOnReadingAndAreBackedUpOnWriting) {
    testing::TempProgramFolder folder;
    const Json good_record = cache_record_to_json(record("2026-K01", "2026-05-01T00:00:00Z"));
    Json huge_count = good_record;
    huge_count["observation_count"] = 1e300;
    const std::vector<std::string> damaged{
        "{ kein json", "[1, 2]", "{\"records\": 5}", "{\"records\": [{\"object_name\": \"ohne mpec\"}]}",
        // nesting this deep overflowed the stack when the statistics were copied
        "{\"stats\": {\"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}, \"records\": []}",
        "{\"records\": [" + huge_count.dump() + "]}", std::string("{\"records\": []}\0", 16)};
    for (const auto& content : damaged) {
        write_file_atomic(at_root(CACHE_FILE), content);
        try {
            load_cache_records_with_stats();
            ADD_FAILURE() << "no error for " << content;
        } catch (const OrvantaError& error) {
            EXPECT_NE(std::string(error.what()).find("cache/mpec_cache.json"), std::string::npos) << error.what();
        }
    }
    // A write over the damaged file still succeeds, and the damaged file is kept as the only
    // backup.
    const auto result = write_cache({record("2026-K01", "2026-05-01T00:00:00Z")}, RunStatistics{});
    EXPECT_EQ(result.records.size(), 1u);
    EXPECT_EQ(count_files(at_root(CACHE_BACKUP_DIR)), 1);

    // A record with a key that is no field loads without it.
    Json file = read_json_file(at_root(CACHE_FILE));
    // An unknown key in a record is skipped on loading rather than refused.
    file["records"][0]["fremd"] = 1;
    write_file_atomic(at_root(CACHE_FILE), dump_pretty(file));
    EXPECT_EQ(load_cache_records().at(0).mpec, "2026-K01");
}

// Forks a child that writes 4000 records of 200-character titles and kills it after a growing
// delay, so it dies at various points of its write.
TEST(CacheFile, AKilledWriterLeavesTheOldOrTheNewFileWhole) {
    testing::TempProgramFolder folder;
    std::vector<CacheRecord> many;
    for (int i = 0; i < 4000; ++i) {
        many.push_back(record(fmt::format("2026-A{:04d}", i), "2026-01-01T00:00:00Z", std::string(200, 'x')));
    }
    write_cache({record("2026-K01", "2026-05-01T00:00:00Z")}, RunStatistics{});
    for (int delay_ms : {1, 5, 20, 60, 150}) {
        const std::string before = read_file_bytes(at_root(CACHE_FILE));
        const pid_t child = ::fork();
        if (child == 0) {
            // The child inherits the temporary folder, so it writes the same cache file; _exit
            // skips the test framework's exit handlers in the child.
            write_cache(many, RunStatistics{});
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(delay_ms * 1000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const std::string after = read_file_bytes(at_root(CACHE_FILE));
        EXPECT_NO_THROW(parse_json(after)) << "after " << delay_ms << " ms";
        // The file is either the old one unchanged or the complete new one: 4000 records merged
        // with the stored K01 make 4001.
        EXPECT_TRUE(after == before || parse_json(after)["records"].size() == 4001u);
    }
}

}  // namespace
}  // namespace orvanta
