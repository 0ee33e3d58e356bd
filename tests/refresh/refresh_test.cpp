/*
 * Exercises refresh_cache end to end against a local fake server: the MPC pages are replayed or
 * generated, and environment variables point the program at that server. Each test first builds
 * its server fixture (ReplayedMpc, GrowingMpc or FakeServer with ScopedEnv), then calls
 * refresh_cache with RefreshOptions. The tests check the returned CacheContents and the files
 * under at_root, chiefly CACHE_FILE. Several tests run refresh_cache twice on the same fixture, so
 * the second run sees the cache file the first one wrote. The checks cover counted requests, log
 * lines, progress calls, cancel flags and recorded disk steps.
 */
#include "refresh/refresh.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <optional>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/run_statistics.hpp"
#include "findorb/ephemeris_texts.hpp"
#include "tests/support/disk_steps.hpp"
#include "tests/support/findorb_test_support.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/offline_replay.hpp"
#include "tests/support/replayed_mpc.hpp"
#include "tests/support/synthetic_mpc.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::FakeServer;
using testing::ReplayedMpc;
using testing::ScopedEnv;

// Collects every log line in order and, if on_line is set, forwards it as well, so a test can
// react while the run is still going (for example by raising cancel).
struct LogLines {
    std::vector<std::string> lines;
    std::function<void(std::string_view)> on_line;
    // The returned function captures this, so the LogLines must stay in place and outlive every
    // run that uses the function.
    LogFn fn() {
        return [this](std::string_view line) {
            lines.emplace_back(line);
            if (on_line) on_line(line);
        };
    }
    // Matches whole lines only; a line that merely contains the text does not count.
    bool contains(const std::string& text) const {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
};

// Runs against the replayed MPC twice: the first run fetches and analyses 20 MPECs, and the second
// must reuse everything except the list pages.
TEST(Refresh, FirstRunFillsTheCacheAndASecondRunOnlyLoadsTheListPages) {
    ReplayedMpc mpc;
    LogLines log;
    std::vector<std::tuple<long, long, long, long, long, std::string>> progress;
    RefreshOptions options;
    options.mpec_count = 20;
    options.log = log.fn();
    // Each call is stored as given (four counters, a total and a label), so whole tuples can be
    // compared below.
    options.progress = [&](long s, long t, long m, long d, long bt, std::string_view label) {
        progress.emplace_back(s, t, m, d, bt, std::string(label));
    };
    const CacheContents first = refresh_cache(options);

    // Of the 20 MPECs scanned, 12 report NEOCP/PCCP objects; the replay lists 8 NEOCP and 2 PCCP
    // objects.
    EXPECT_EQ(first.records.size(), 12u);
    EXPECT_EQ(first.stats.recent_mpecs_scanned.json(), 20);
    EXPECT_EQ(first.stats.current_neocp_count.json(), 8);
    EXPECT_EQ(first.stats.current_pccp_count.json(), 2);
    // This fixture finds no find_orbit, so the path statistic is empty and residuals come from the
    // MPEC residual tables, as the next log line states.
    EXPECT_EQ(first.stats.find_orbit_path.json(), "");
    EXPECT_TRUE(log.contains("find_orbit nicht gefunden; Residuen werden aus den MPEC-Residualtabellen gelesen."));
    EXPECT_TRUE(log.contains("12 der 20 ausgewerteten MPECs melden NEOCP/PCCP-Objekte."));
    // Looks up the record of 2026-K09, a PCCP comet, to check its fields.
    const CacheRecord& comet = *std::find_if(first.records.begin(), first.records.end(),
                                             [](const CacheRecord& r) { return r.mpec == "2026-K09"; });
    EXPECT_EQ(comet.source, "PCCP");
    EXPECT_TRUE(comet.is_comet);
    EXPECT_TRUE(comet.residual_rms.has_value());
    // The cached page name keeps the designation with the hyphen turned into an underscore:
    // "2026-K09" becomes "2026_K09.html".
    EXPECT_EQ(comet.cached_html, "cache/mpec_html/2026_K09.html");
    // Newest first, and every record reads back from the cache file.
    EXPECT_EQ(first.records.front().mpec, "2026-K20");
    EXPECT_EQ(load_cache_records().size(), 12u);

    // The progress bar runs through its three phases to 3N.
    ASSERT_FALSE(progress.empty());
    // First call: 20 of 20 MPECs loaded, no matches yet, 20 of a total of 60 (3 × 20) steps done.
    EXPECT_EQ(progress.front(), std::make_tuple(20L, 20L, 0L, 20L, 60L, std::string("Geladen")));
    EXPECT_EQ(std::get<5>(progress[1]), "Prüfung");
    // Last call: 12 matches and all 60 steps done.
    EXPECT_EQ(progress.back(), std::make_tuple(20L, 20L, 12L, 60L, 60L, std::string("Analysiert")));

    // Counters taken before the second run, so only its own requests are measured.
    const int before = mpc.server.request_count();
    const int pages_before = mpc.requests_below("/mpec/K26/");
    const int wamo_before = mpc.requests_below(testing::REPLAY_WAMO_PATH);
    const CacheContents second = refresh_cache(options);
    EXPECT_EQ(second.records.size(), 12u);
    EXPECT_EQ(mpc.requests_below("/mpec/K26/"), pages_before);
    EXPECT_EQ(mpc.requests_below(testing::REPLAY_WAMO_PATH), wamo_before);
    // Index, NEOCP, PCCP and the previous-designations page; every search comes from the cache.
    EXPECT_EQ(mpc.server.request_count() - before, 4);
    EXPECT_EQ(second.stats.last_run_matched_mpecs.json(), 12);
}

// Uses an installed fake Find_Orb, so each match gets a real ephemeris run, and checks what that
// run leaves in the records.
TEST(Refresh, RunsTheFakeFindOrbOnEveryMatch) {
    testing::FakeFindOrbInstall find_orb;
    FakeServer server;
    ScopedEnv base{"ORVANTA_BASE_URL", server.base_url()};
    ScopedEnv wamo{"ORVANTA_WAMO_API_URL", server.url(testing::REPLAY_WAMO_PATH)};
    // The replay is installed on a plain FakeServer here, because the fake Find_Orb must stay
    // findable.
    testing::install_offline_replay(server);
    RefreshOptions options;
    options.mpec_count = 6;
    const CacheContents result = refresh_cache(options);
    ASSERT_FALSE(result.records.empty());
    EXPECT_EQ(result.stats.find_orbit_path.json(), find_orb.exe().string());
    size_t asked = 0;
    // A call containing "\t-e\t" among its arguments counts as an ephemeris run; runs without it
    // are other steps and are not counted.
    for (const std::string& call : find_orb.calls()) asked += call.find("\t-e\t") != std::string::npos ? 1 : 0;
    EXPECT_EQ(asked, result.records.size());  // the runs on all observations, not the discovery-block steps
    for (const auto& record : result.records) {
        SCOPED_TRACE(record.mpec);
        EXPECT_TRUE(fs::exists(find_orb.target(record.mpec) / "total.json"));
        EXPECT_FALSE(record.find_orbit_status.empty());

        // The ephemeris Find_Orb computed from the publication shows in the record's texts.
        const auto published = parse_iso_datetime(record.publication_datetime);
        // The publication time must parse, because the row times below are measured against it.
        ASSERT_TRUE(published);
        const std::string at_publication = publication_ephemeris_text(record);
        const std::string header = "#(500) Geocentric: " + record.object_name + "\nDate (UTC) HH   RA";
        EXPECT_TRUE(at_publication.starts_with("Ephemeride am Publikationszeitpunkt:\n" + header)) << at_publication;
        // Takes the text after the last newline, which is the final ephemeris row.
        const std::string row = at_publication.substr(at_publication.rfind('\n') + 1);
        const auto row_at = ephemeris_row_datetime(row);
        ASSERT_TRUE(row_at) << row;
        // Compares the absolute gap without std::abs: the larger time minus the smaller one must
        // be at most 30 minutes.
        EXPECT_LE(*row_at > *published ? *row_at - *published : *published - *row_at, std::chrono::minutes(30));
        const std::string ten_days = ten_day_ephemeris_text(record);
        EXPECT_NE(ten_days.find("Zeitraum: nächste 10 Tage ab Publikation\n\n" + header), std::string::npos);
        // At least 240 rows, that is 24 rows per day over the ten days.
        EXPECT_GE(ephemeris_rows_from_text(ten_days).size(), 240u);
        EXPECT_NE(record.ephemeris_detail_text.find("\nFind_Orb Ephemeride:\n" + header), std::string::npos);
    }

    // A second refresh takes every fit from the cache.
    const size_t calls = find_orb.calls().size();
    // Same options and same fixture: an unchanged call count shows that every fit was read from
    // the cache.
    refresh_cache(options);
    EXPECT_EQ(find_orb.calls().size(), calls);
}

// The replay holds only 32 MPECs, so a request for 40 loads 32, logs the warning and records 32 as
// scanned.
TEST(Refresh, WarnsWhenTheScanDeliversFewerMpecsThanAsked) {
    ReplayedMpc mpc;
    LogLines log;
    RefreshOptions options;
    options.mpec_count = 40;
    options.log = log.fn();
    const CacheContents result = refresh_cache(options);
    EXPECT_TRUE(log.contains("Warnung: angefordert waren 40 MPECs, geladen wurden nur 32.")) << log.lines.size();
    EXPECT_EQ(result.stats.recent_mpecs_scanned.json(), 32);
}

// Cancel is already set before the call, so no request is made and no cache file is written; the
// statistics carry only 4 fields, one of them the cancelled flag.
TEST(Refresh, CancelBeforeTheListsReturnsEarlyWithoutWriting) {
    ReplayedMpc mpc;
    std::atomic<bool> cancel{true};
    RefreshOptions options;
    options.cancel = &cancel;
    const CacheContents result = refresh_cache(options);
    EXPECT_TRUE(result.records.empty());
    EXPECT_EQ(present_fields(result.stats).size(), 4u);
    EXPECT_EQ(result.stats.cancelled.json(), true);
    EXPECT_FALSE(fs::exists(at_root(CACHE_FILE)));
    EXPECT_EQ(mpc.server.request_count(), 0);
}

// Fills the cache with a 10-MPEC run, then cancels a 20-MPEC run during its analysis, once keeping
// the old file (interrupt) and once committing the partial result.
TEST(Refresh, CancellingDuringTheAnalysisCommitsOrKeepsTheCacheAsDecided) {
    ReplayedMpc mpc;
    RefreshOptions first;
    first.mpec_count = 10;
    refresh_cache(first);
    // Byte copy and record count of the first run's file, which the interrupt pass must leave
    // exactly as they are.
    const std::string stored = read_file_bytes(at_root(CACHE_FILE));
    const size_t stored_count = load_cache_records().size();

    // The pass with false is the interrupt and the pass with true is the commit, which the trace
    // label names "cancel".
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "cancel" : "interrupt");
        std::atomic<bool> cancel{false};
        std::atomic<bool> commit_on_cancel{commit};
        LogLines log;
        log.on_line = [&](std::string_view line) {
            // Raises cancel at the first log line of phase 2 that reports the analysis time, which
            // puts the cancel inside the analysis.
            if (line.rfind("[2/", 0) == 0 && line.find("Analysezeit") != std::string_view::npos) cancel = true;
            // A press of the other button after the decision was read changes nothing reported.
            if (line.rfind("Unterbrochen", 0) == 0 || line.rfind("Abgebrochener Lauf", 0) == 0) {
                // Flips the choice once the outcome line is logged; the result must still follow
                // the value read before that line.
                commit_on_cancel = !commit;
            }
        };
        // refresh_cache sets this flag through the pointer below; it must be true only for the
        // interrupt pass.
        bool kept_untouched = false;
        RefreshOptions options;
        options.mpec_count = 20;
        options.log = log.fn();
        options.cancel = &cancel;
        options.commit_on_cancel = &commit_on_cancel;
        options.kept_cache_untouched = &kept_untouched;
        const CacheContents result = refresh_cache(options);
        EXPECT_EQ(result.stats.cancelled.json(), true);
        EXPECT_EQ(kept_untouched, !commit);
        if (!commit) {
            EXPECT_TRUE(log.contains("Unterbrochen; vorhandener Cache bleibt erhalten."));
            EXPECT_EQ(read_file_bytes(at_root(CACHE_FILE)), stored);
            EXPECT_EQ(result.records.size(), stored_count);
        } else {
            // Two MPECs were analysed before the cancel took effect, and their result replaces the
            // stored file.
            EXPECT_EQ(result.stats.last_run_matched_mpecs.json(), 2);
            EXPECT_EQ(load_cache_records().size(), result.records.size());
            EXPECT_NE(read_file_bytes(at_root(CACHE_FILE)), stored);
        }
    }
}

// Keys in the object's iteration order, so that two key lists also compare in order.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// The cache file with its "stats" object read into the statistics and written back.
std::string with_statistics_written_back(const std::string& file) {
    // Parses the file, reads "stats" into the statistics type, writes it back and dumps the whole
    // document; equality with the input shows a lossless round trip.
    Json document = parse_json(file);
    document["stats"] = run_statistics_json(read_run_statistics(document["stats"]));
    return dump_pretty(document);
}

TEST(Refresh, TheStatisticsOfTheCacheFileReadBackByteForByte) {
    ReplayedMpc mpc;
    RefreshOptions options;
    options.mpec_count = 20;
    refresh_cache(options);
    const std::string first = read_file_bytes(at_root(CACHE_FILE));
    // After the round trip, any KeptField from a fresh refresh would be a key the reader has no
    // member for, and each one is reported as a failure.
    EXPECT_EQ(with_statistics_written_back(first), first);
    // Every key a refresh writes has its member.
    for (const KeptField& kept : read_run_statistics(parse_json(first)["stats"]).kept) ADD_FAILURE() << kept.key;

    // A key of another version, standing between two known ones, stays in its place and keeps its
    // value through the next run; the other keys keep their order.
    Json document = parse_json(first);
    // Builds a new stats object with the original keys in their order and inserts the unknown key
    // directly after "scan_report".
    Json stats = Json::object();
    // The value mixes an array holding 2.50 and null with an empty string, so it must come back
    // exactly as given.
    const Json future = parse_json(R"({"a": [1, 2.50, null], "b": ""})");
    for (auto it = document["stats"].begin(); it != document["stats"].end(); ++it) {
        stats[it.key()] = it.value();
        if (it.key() == "scan_report") stats["kuenftiger_zaehler"] = future;
    }
    document["stats"] = stats;
    // The altered file replaces the cache file before the second run reads it.
    write_file_atomic(at_root(CACHE_FILE), dump_pretty(document));
    const CacheContents second = refresh_cache(options);
    const std::string written = read_file_bytes(at_root(CACHE_FILE));
    EXPECT_EQ(with_statistics_written_back(written), written);
    const Json after = parse_json(written)["stats"];
    EXPECT_EQ(keys_of(after), keys_of(stats));
    EXPECT_EQ(after["kuenftiger_zaehler"], future);
    // The unknown key is the only field kept aside.
    ASSERT_EQ(second.stats.kept.size(), 1u);
    EXPECT_EQ(second.stats.kept[0].key, "kuenftiger_zaehler");
}

// A synthetic MPC (tests/support/synthetic_mpc.hpp) whose chain can grow by new circulars.
struct GrowingMpc {
    // Holds the program folder, the server and the environment overrides; the members are
    // constructed in declaration order, so the server exists before its URLs go into the
    // environment.
    testing::TempProgramFolder folder;
    FakeServer server;
    ScopedEnv base{"ORVANTA_BASE_URL", server.base_url()};
    ScopedEnv wamo{"ORVANTA_WAMO_API_URL", server.url("/api/wamo")};
    // PATH names a folder inside the program folder that holds no programs, so no find_orbit is
    // found and the runs do not depend on the machine.
    ScopedEnv no_find_orb{"PATH", (folder.path() / "no-programs").string()};
    explicit GrowingMpc(size_t count) { publish(count); }
    // Serves a synthetic chain of count circulars; calling it again with a larger count adds newer
    // circulars, as publish(31) does below.
    void publish(size_t count) { testing::serve_synthetic_mpc(server, testing::synthetic_mpec_chain(count), 0); }
};

// The identity of a file on disk; the defaulted == requires the same inode, modification time and
// bytes, so a file that was replaced or touched compares unequal.
struct FileIdentity {
    ino_t inode = 0;
    long long modified_ns = 0;
    std::string bytes;
    bool operator==(const FileIdentity&) const = default;
};

// A failing stat is reported through EXPECT_EQ, and the fields then stay zero-initialised.
FileIdentity identity_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Folds seconds and nanoseconds into one count: 2 s and 5 ns give 2000000005.
    return {info.st_ino, info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec, read_file_bytes(path)};
}

// An hourly refresh with nothing new at the MPC gives the same records and leaves the cache file
// and the scan report as they are (the same files); the run is still noted in the history. One new
// circular at the MPC writes both.
TEST(Refresh, AnUnchangedRefreshLeavesTheCacheFileAndTheScanReportAlone) {
    // 30 synthetic circulars yield 3 records.
    GrowingMpc mpc(30);
    LogLines log;
    RefreshOptions options;
    options.mpec_count = 30;
    options.search_pause = std::chrono::milliseconds(0);
    options.log = log.fn();
    const CacheContents first = refresh_cache(options);
    ASSERT_EQ(first.records.size(), 3u);
    // Measures the history file's size in bytes, which grows whenever a run is appended.
    const auto history_lines = [] { return read_file_bytes(at_root(RUN_HISTORY_FILE)).size(); };
    const FileIdentity cache_before = identity_of(at_root(CACHE_FILE));
    const FileIdentity report_before = identity_of(at_root(SCAN_REPORT_FILE));
    const size_t history_before = history_lines();

    // Cleared so that the log check below only sees the second run.
    log.lines.clear();
    const CacheContents second = refresh_cache(options);
    // Same inode, time and bytes: the cache file was neither rewritten nor replaced.
    EXPECT_EQ(identity_of(at_root(CACHE_FILE)), cache_before);
    EXPECT_EQ(identity_of(at_root(SCAN_REPORT_FILE)), report_before);
    EXPECT_GT(history_lines(), history_before);
    EXPECT_TRUE(
        log.contains("Cache-Datei unverändert, nicht neu geschrieben: cache/mpec_cache.json "
                     "(Lauf vermerkt in cache/run_history.jsonl)."));
    ASSERT_EQ(second.records.size(), first.records.size());
    for (size_t i = 0; i < first.records.size(); ++i) {
        // Records are compared through their JSON form, field by field.
        EXPECT_EQ(cache_record_to_json(second.records[i]), cache_record_to_json(first.records[i]));
    }
    EXPECT_EQ(second.stats.previous_designation_queries.json(), first.stats.previous_designation_queries.json());

    // One newer circular, 2026-K31, so the third run has something new to write.
    mpc.publish(31);
    const CacheContents third = refresh_cache(options);
    // A new inode shows that the cache file was replaced rather than left in place.
    EXPECT_NE(identity_of(at_root(CACHE_FILE)).inode, cache_before.inode);
    EXPECT_NE(identity_of(at_root(SCAN_REPORT_FILE)).bytes, report_before.bytes);
    EXPECT_EQ(third.records.front().mpec, "2026-K31");
}

// The pages of a first refresh reach the disk before the cache file that names them: each page's
// data before its rename, the page folder's entries once per batch of pages and once more before
// the cache file is written (not once per page).
TEST(Refresh, NewPagesAreOnTheDiskBeforeTheCacheFileThatNamesThem) {
    // 250 synthetic circulars give enough pages for several flush batches.
    GrowingMpc mpc(250);
    RefreshOptions options;
    options.mpec_count = 250;
    options.search_pause = std::chrono::milliseconds(0);
    // Recording starts here, so only the disk steps of the refresh below are captured.
    testing::DiskStepRecorder recorder;
    refresh_cache(options);
    const auto steps = recorder.take();

    const fs::path pages = at_root(HTML_CACHE_DIR);
    const fs::path answers = at_root(PREVIOUS_SEARCH_CACHE_DIR);
    std::map<fs::path, size_t> renames;
    std::map<fs::path, std::vector<size_t>> folder_flushes;
    std::optional<size_t> cache_rename;
    bool data_flushed = false;
    // Walks the recorded steps once, checking the order of syncs and renames and noting where each
    // folder was flushed and where the cache file was renamed.
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto& [step, path] = steps[i];
        // Any file sync arms the next rename; each rename then disarms it, so two renames need two
        // syncs.
        if (step == DiskStep::sync_file) data_flushed = true;
        if (step == DiskStep::rename) {
            EXPECT_TRUE(data_flushed) << path;
            data_flushed = false;
            ++renames[path.parent_path()];
            if (path == at_root(CACHE_FILE)) cache_rename = i;
        }
        if (step == DiskStep::sync_folder) folder_flushes[path].push_back(i);
    }
    ASSERT_TRUE(cache_rename);
    EXPECT_EQ(renames[pages], 250u);
    EXPECT_EQ(renames[answers], 225u + 1u) << "the answers of the searches and their index";
    for (const fs::path& folder : {pages, answers}) {
        SCOPED_TRACE(folder);
        const std::vector<size_t>& flushes = folder_flushes[folder];
        ASSERT_FALSE(flushes.empty());
        // At most (250 + 226) / 100 + 2 = 6 flushes per folder, which is far fewer than one per
        // page.
        EXPECT_LE(flushes.size(), (250u + 226u) / 100u + 2u);
        // Each folder's last flush comes before the cache file's rename.
        EXPECT_LT(flushes.back(), *cache_rename);
    }
    // No page was renamed after the page folder's last flush.
    for (size_t i = folder_flushes[pages].back(); i < steps.size(); ++i) {
        // From the page folder's last flush to the end, no file inside the page folder is renamed.
        EXPECT_FALSE(steps[i].first == DiskStep::rename && steps[i].second.parent_path() == pages) << steps[i].second;
    }
}

// The PCCP list page fails with 503, and the error must end the run before anything is written.
TEST(Refresh, AFailingListPageEndsTheRunAndWritesNothing) {
    ReplayedMpc mpc;
    // Serves 503 Service Unavailable for the PCCP list path; 100 is passed as given.
    mpc.server.fail_next("/iau/NEO/pccp_tabular.html", 100, 503, "Service Unavailable");
    RefreshOptions options;
    options.mpec_count = 5;
    try {
        refresh_cache(options);
        ADD_FAILURE() << "no error";
    } catch (const OrvantaError& error) {
        // The message names the failing page and its HTTP status.
        EXPECT_NE(std::string(error.what()).find("pccp_tabular.html (HTTP 503 Service Unavailable)"),
                  std::string::npos);
    }
    // No cache file exists after the error.
    EXPECT_FALSE(fs::exists(at_root(CACHE_FILE)));
}

}  // namespace
}  // namespace orvanta
