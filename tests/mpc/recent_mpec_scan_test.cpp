// The scan of the last N MPECs over real sockets: a made-up chain of MPEC pages on the fake MPC
// server, the resume file after every step, the stop reasons, resuming, and cancelling.
#include "mpc/recent_mpec_scan.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/json_io.hpp"
#include "mpc/recent_mpecs.hpp"
#include "tests/support/disk_steps.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/synthetic_mpec_chain.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::chain_mpec_path;
using testing::ChainMpec;

// Reduces scan entries to their identifiers in order, so a failed comparison prints a readable
// list of identifiers instead of whole entries.
std::vector<std::string> identifiers(const std::vector<RecentMpec>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) result.push_back(entry.mpec);
    return result;
}

// Takes the identifiers of chain[first] through chain[first + count - 1]. Indexing is unchecked,
// so first + count must not exceed chain.size(). Chains run newest first, so (chain, 0, 50) gives
// the 50 newest circulars.
std::vector<std::string> identifiers(const std::vector<ChainMpec>& chain, size_t first, size_t count) {
    std::vector<std::string> result;
    for (size_t i = first; i < first + count; ++i) result.push_back(chain[i].mpec);
    return result;
}

// Each test gets a fresh program folder, a fake server and the base-URL variable pointed at that
// server, so no two tests share a resume file or a page cache.
class RecentMpecScanTest : public ::testing::Test {
protected:
    testing::TempProgramFolder folder_;
    testing::FakeServer server_;
    // Members are built in declaration order, so server_ already exists when its base_url() is
    // read here.
    testing::ScopedEnv base_{"ORVANTA_BASE_URL", server_.base_url()};
    std::vector<std::string> log_;
    // The scan sees this flag through the pointer that options() hands it. Tests set it
    // beforehand, or from a callback, to cancel at a chosen moment.
    std::atomic<bool> cancel_{false};

    // Builds the options every test starts from: the limit, a log sink that appends to log_, and
    // the cancel flag. Tests then set progress, keep_page or stop_before on the returned copy.
    RecentMpecScanOptions options(long limit) {
        RecentMpecScanOptions result;
        result.limit = limit;
        result.log = [this](std::string_view line) { log_.emplace_back(line); };
        result.cancel = &cancel_;
        return result;
    }
    fs::path resume_path() const { return folder_ / "cache/scan_resume.json"; }
    fs::path report_path() const { return folder_ / "reports/scanbericht.html"; }
    // What a later scan reads: the resume file with its journal.
    Json resume() const { return read_scan_resume().value_or(Json()); }
    std::string report() const { return read_text_file(report_path()); }
    // Counts every request except those for the index page, which leaves the MPEC pages the scan
    // fetched. Pages served from the disk cache never reach the server and are not counted.
    int page_requests() const { return server_.request_count() - server_.request_count("/mpec/RecentMPECs.html"); }
    // Matches a whole line exactly, not a substring.
    bool logged(const std::string& line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }
    // The link a scan is expected to store for this identifier on the fake server.
    std::string url(const std::string& mpec) const { return server_.url(chain_mpec_path(mpec)); }
};

// The index lists 100 of the 120 circulars and the limit is 50, so every entry comes from the
// index. The scan makes no page request, reports progress once with 50 of 50, and chain[49],
// 2026-K51, is the last stored entry.
TEST_F(RecentMpecScanTest, LimitWithinTheIndexLoadsNoPage) {
    const auto chain = testing::synthetic_mpec_chain(120);
    testing::serve_mpec_chain(server_, chain, 100);
    std::vector<std::pair<long, long>> progress;
    auto scan_options = options(50);
    scan_options.progress = [&](long loaded, long requested) { progress.emplace_back(loaded, requested); };

    const RecentMpecScan scan = load_recent_mpecs(scan_options);

    EXPECT_EQ(identifiers(scan.entries), identifiers(chain, 0, 50));
    // The first entry carries the identifier, the title, the fake server's link and the date as
    // listed on the index.
    EXPECT_EQ(scan.entries[0], (RecentMpec{"2026-K100", "2026 K100", url("2026-K100"), "2026 May 29"}));
    EXPECT_TRUE(scan.pages.empty());
    EXPECT_EQ(page_requests(), 0);
    EXPECT_EQ(progress, (std::vector<std::pair<long, long>>{{50, 50}}));
    const Json stored = resume();
    EXPECT_EQ(stored["limit"], 50);
    // No date limit was set, so stop_before is stored as null and the stop reason stays empty.
    EXPECT_EQ(stored["stop_before"], nullptr);
    EXPECT_EQ(stored["loaded_count"], 50);
    EXPECT_EQ(stored["last_mpec"], "2026-K51");
    EXPECT_EQ(stored["stop_reason"], "");
    EXPECT_EQ(stored["skipped"], Json::array());
    EXPECT_EQ(stored["recent_mpecs"].size(), 50u);
    EXPECT_EQ(stored["recent_mpecs"][0], recent_mpec_to_json(scan.entries[0]));
    EXPECT_TRUE(fs::exists(report_path()));
    // The raw index is cached under cache/raw even when no page is walked.
    EXPECT_TRUE(fs::exists(folder_ / "cache/raw/RecentMPECs.html"));
}

// Limit 150 against an index of 100: the walk starts at chain[99]'s page and follows the links
// back through chain[149]. That makes 51 pages and 150 entries.
TEST_F(RecentMpecScanTest, WalkBeyondTheIndexAcrossHalfMonthsSavesEveryStep) {
    // 60 circulars per half-month: the index reaches into J, the walk follows the pages' links on
    // into H.
    const auto chain = testing::synthetic_mpec_chain(200, 60);
    testing::serve_mpec_chain(server_, chain, 100);
    std::vector<long> reported;
    auto scan_options = options(150);
    // Runs after each step and reads the resume file from disk at that moment. It therefore checks
    // that the file is rewritten before every progress report, not only when the scan ends.
    scan_options.progress = [&](long loaded, long requested) {
        reported.push_back(loaded);
        EXPECT_EQ(requested, 150);
        if (loaded == 100) return;  // the index alone; the file is first written by the walk
        // The resume file holds exactly the entries loaded so far.
        const Json stored = resume();
        ASSERT_EQ(stored["recent_mpecs"].size(), static_cast<size_t>(loaded));
        EXPECT_EQ(stored["loaded_count"], loaded);
        EXPECT_EQ(stored["last_mpec"], chain[static_cast<size_t>(loaded) - 1].mpec);
        EXPECT_EQ(stored["recent_mpecs"].back()["mpec"], chain[static_cast<size_t>(loaded) - 1].mpec);
    };

    const RecentMpecScan scan = load_recent_mpecs(scan_options);

    EXPECT_EQ(identifiers(scan.entries), identifiers(chain, 0, 150));
    // Read from the page: identifier, bold title, publication date; the link it was reached by.
    EXPECT_EQ(scan.entries[120], (RecentMpec{"2026-H60", "2026 H60", url("2026-H60"), "2026 Apr 29"}));
    ASSERT_EQ(reported.size(), 51u);  // once for the index, once per walked page
    EXPECT_EQ(reported.front(), 100);
    EXPECT_EQ(reported.back(), 150);
    // The page of the 100th entry and 50 predecessors, each requested once.
    EXPECT_EQ(page_requests(), 51);
    // chain[99]'s page is only fetched for its link back, since its entry already came from the
    // index. chain[150] lies past the limit and is never asked for.
    EXPECT_EQ(server_.request_count(chain_mpec_path(chain[99].mpec)), 1);
    EXPECT_EQ(server_.request_count(chain_mpec_path(chain[150].mpec)), 0);
    // Without keep_page every fetched page is kept, so pages and loaded_pages both hold the 51
    // walked pages.
    EXPECT_EQ(scan.pages.size(), 51u);
    EXPECT_EQ(scan.loaded_pages.size(), 51u);
    EXPECT_EQ(scan.pages.at("2026-H60"), testing::chain_mpec_page(chain, 120));
    EXPECT_TRUE(scan.pages.count(chain[99].mpec));
    // The page cache names each file after the identifier, with the hyphen replaced by an
    // underscore.
    EXPECT_TRUE(fs::exists(folder_ / "cache/mpec_html/2026_H60.html"));
    EXPECT_EQ(resume()["stop_reason"], "");
    EXPECT_EQ(resume()["skipped"], Json::array());
}

// The walk's pages each reach the disk before their rename; the page folder's entries are flushed
// once per batch of pages and when the scan ends, not once per page.
TEST_F(RecentMpecScanTest, TheWalksPagesFlushTheirFolderOncePerBatch) {
    const auto chain = testing::synthetic_mpec_chain(400);
    testing::serve_mpec_chain(server_, chain, 100);
    testing::DiskStepRecorder recorder;
    const RecentMpecScan scan = load_recent_mpecs(options(350));
    ASSERT_EQ(scan.entries.size(), 350u);
    const fs::path pages = folder_ / "cache/mpec_html";
    size_t renamed = 0;
    size_t flushes = 0;
    size_t unflushed = 0;
    bool data_flushed = false;
    // Every rename into the page folder must come after a file sync in that folder since the
    // previous rename. unflushed counts the renames made since the last folder sync.
    for (const auto& [step, path] : recorder.take()) {
        if (step == DiskStep::sync_file && path.parent_path() == pages) data_flushed = true;
        if (step == DiskStep::rename && path.parent_path() == pages) {
            EXPECT_TRUE(data_flushed) << path;
            data_flushed = false;
            ++renamed;
            ++unflushed;
        }
        if (step == DiskStep::sync_folder && path == pages) {
            ++flushes;
            unflushed = 0;
        }
    }
    // There are three folder syncs for 251 renames, and unflushed ends at zero. So the last folder
    // sync came after the final rename.
    EXPECT_EQ(renamed, 251u);
    EXPECT_EQ(flushes, 3u);
    EXPECT_EQ(unflushed, 0u);
}

// Limit 30 over an index of 10: keep_page is asked about chain[9] through chain[29], which is 21
// entries. Only 2026-K25, chain[15], gets true.
TEST_F(RecentMpecScanTest, KeptPagesAreOnlyThoseTheCallerAsksFor) {
    const auto chain = testing::synthetic_mpec_chain(40);
    testing::serve_mpec_chain(server_, chain, 10);
    auto scan_options = options(30);
    std::vector<std::string> asked;
    scan_options.keep_page = [&](const RecentMpec& entry) {
        asked.push_back(entry.mpec);
        return entry.mpec == "2026-K25";
    };

    const RecentMpecScan scan = load_recent_mpecs(scan_options);

    EXPECT_EQ(identifiers(scan.entries), identifiers(chain, 0, 30));
    EXPECT_EQ(asked, identifiers(chain, 9, 21));  // the cursor's page, then every predecessor
    ASSERT_EQ(scan.pages.size(), 1u);
    EXPECT_EQ(scan.pages.at("2026-K25"), testing::chain_mpec_page(chain, 15));
    // loaded_pages records every fetched page whatever keep_page answered, so it equals the set of
    // entries asked about.
    EXPECT_EQ(scan.loaded_pages, std::set<std::string>(asked.begin(), asked.end()));
}

// Two pages have no link back. The scan then tries the identifier one number lower and records
// each such guess as a skipped item, even though the guessed page loads.
TEST_F(RecentMpecScanTest, PagesWithoutPreviousLinkGetAComputedPredecessor) {
    auto chain = testing::synthetic_mpec_chain(30);
    chain[12].previous_link = false;  // 2026-K18
    chain[13].previous_link = false;  // 2026-K17
    testing::serve_mpec_chain(server_, chain, 10);

    const RecentMpecScan scan = load_recent_mpecs(options(20));

    EXPECT_EQ(identifiers(scan.entries), identifiers(chain, 0, 20));
    EXPECT_EQ(resume()["skipped"],
              (Json{scan_skipped_item_to_json({"2026-K17", url("2026-K17"), "Berechneter Vorgaenger von 2026-K18"}),
                    scan_skipped_item_to_json({"2026-K16", url("2026-K16"), "Berechneter Vorgaenger von 2026-K17"})}));
    EXPECT_TRUE(logged("Kein Vorher-Link in 2026-K18; versuche berechneten Vorgänger 2026-K17."));
    EXPECT_EQ(resume()["stop_reason"], "");
    // chain[9] plus chain[10] through chain[19] is 11 pages. Following a computed predecessor
    // costs no request beyond its own page.
    EXPECT_EQ(page_requests(), 11);
}

// Index of 5 and limit 12. From 2026-K16's page the walk meets three 404s in a row, each followed
// by the next lower number, until 2026-K12 loads. The list is the 5 index entries plus 2026-K12
// down to 2026-K06.
TEST_F(RecentMpecScanTest, ThreeMissingPagesAreSkippedAndTheFourthLoads) {
    const auto chain = testing::synthetic_mpec_chain(20);
    testing::serve_mpec_chain(server_, chain, 5, {"2026-K15", "2026-K14", "2026-K13"});
    std::vector<size_t> skipped_when_saved;
    auto scan_options = options(12);
    // Replaces the fixture's sink but still fills log_, so logged() works below.
    scan_options.log = [&](std::string_view line) {
        log_.emplace_back(line);
        // Each failure is saved before the scan goes on.
        if (line.starts_with("Kein Vorher-Link in")) skipped_when_saved.push_back(resume()["skipped"].size());
    };

    const RecentMpecScan scan = load_recent_mpecs(scan_options);

    EXPECT_EQ(identifiers(scan.entries),
              (std::vector<std::string>{"2026-K20", "2026-K19", "2026-K18", "2026-K17", "2026-K16", "2026-K12",
                                        "2026-K11", "2026-K10", "2026-K09", "2026-K08", "2026-K07", "2026-K06"}));
    const auto failed = [&](const std::string& mpec) {
        return ScanSkippedItem{mpec, url(mpec),
                               fmt::format("Konnte URL nicht laden: {} (HTTP 404 Not Found)", url(mpec))};
    };
    const auto computed = [&](const std::string& mpec, const std::string& after) {
        return ScanSkippedItem{mpec, url(mpec), "Berechneter Vorgaenger nach Fehler bei " + after};
    };
    Json expected = Json::array();
    for (const auto& item : {failed("2026-K15"), computed("2026-K14", "2026-K15"), failed("2026-K14"),
                             computed("2026-K13", "2026-K14"), failed("2026-K13"), computed("2026-K12", "2026-K13")}) {
        expected.push_back(scan_skipped_item_to_json(item));
    }
    // The skipped list alternates each failed page with the predecessor computed after it: 6 items
    // for 3 failures.
    EXPECT_EQ(resume()["skipped"], expected);
    // The sizes 1, 3 and 5 show that each failed item is already on disk when this log line
    // appears, before its computed predecessor joins the list and before the next try.
    EXPECT_EQ(skipped_when_saved, (std::vector<size_t>{1, 3, 5}));
    EXPECT_TRUE(logged("Überspringe nicht ladbares MPEC 2026-K15: " + failed("2026-K15").reason));
    EXPECT_EQ(resume()["stop_reason"], "");
    // A page that answered 404 leaves no file in the page cache.
    EXPECT_FALSE(fs::exists(folder_ / "cache/mpec_html/2026_K15.html"));
    // The resume file keeps the reasons as written (above); the report shows them in the
    // catalogue's spelling.
    EXPECT_NE(report().find("Berechneter Vorgänger nach Fehler bei 2026-K13"), std::string::npos);
}

// Each chain has five circulars in one half-month, an index of two and a limit of 10. The walk
// therefore always runs down to 2026-K01, the first number, below which no predecessor can be
// computed.
TEST_F(RecentMpecScanTest, ChainEndsAtTheFirstNumberOfAHalfMonth) {
    struct Case {
        std::set<std::string> missing;
        std::vector<std::string> entries;
        std::string reason;  // as the resume file keeps it
        std::string shown;   // as the log and the report show it
    };
    // In the second case the index gives K05 and K04 and the walk loads K03. Then K02 and its
    // computed predecessor K01 both fail, which leaves three entries.
    const Case cases[] = {
        // 2026-K01 has no link back and no computable predecessor.
        {{},
         {"2026-K05", "2026-K04", "2026-K03", "2026-K02", "2026-K01"},
         "MPEC-Kette endet bei 2026-K01; kein Vorher-Link und kein berechenbarer Vorgaenger.",
         "MPEC-Kette endet bei 2026-K01; kein Vorher-Link und kein berechenbarer Vorgänger."},
        // 2026-K02 and then 2026-K01 fail to load.
        {{"2026-K02", "2026-K01"},
         {"2026-K05", "2026-K04", "2026-K03"},
         "MPEC-Kette endet nach 2026-K01; kein weiterer berechenbarer Vorgaenger.",
         "MPEC-Kette endet nach 2026-K01; kein weiterer berechenbarer Vorgänger."},
    };
    const auto chain = testing::synthetic_mpec_chain(5, 5);
    // Each case builds its own folder, server and base URL, so every case starts with no resume
    // file. log_ is shared, so it is cleared.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.reason);
        testing::TempProgramFolder folder;
        testing::FakeServer server;
        testing::ScopedEnv base("ORVANTA_BASE_URL", server.base_url());
        testing::serve_mpec_chain(server, chain, 2, test.missing);
        log_.clear();

        const RecentMpecScan scan = load_recent_mpecs(options(10));

        EXPECT_EQ(identifiers(scan.entries), test.entries);
        EXPECT_TRUE(logged(test.shown));
        const Json stored = read_json_file(folder / "cache/scan_resume.json");
        EXPECT_EQ(stored["stop_reason"], test.reason);
        EXPECT_EQ(stored["recent_mpecs"].size(), test.entries.size());
        // The report shows the stop reason in the log's spelling, after the Stop-Grund label.
        EXPECT_NE(read_text_file(folder / "reports/scanbericht.html").find("Stop-Grund: " + test.shown),
                  std::string::npos);
    }
}

// One circular a day, and the index lists K14 down to K09. With the limit on May 27, 2026-K11 of
// May 26 ends the list inside the index, leaving three entries.
TEST_F(RecentMpecScanTest, DateLimitInsideTheIndexEndsTheListWithoutWalkOrResume) {
    // One circular a day: 2026-K14 on May 29 down to 2026-K01 on May 16.
    const auto chain = testing::synthetic_mpec_chain(14, 14);
    testing::serve_mpec_chain(server_, chain, 6);
    // A stored scan that would otherwise be taken up.
    const auto stop_before = make_utc(2026, 5, 27);
    std::vector<RecentMpec> stored_entries;
    for (size_t i = 0; i < 10; ++i) stored_entries.push_back({chain[i].mpec, chain[i].title, url(chain[i].mpec), ""});
    // Stored with the same limit and date limit. The result still has three entries, so a date
    // limit met inside the index takes precedence over this stored list of 10.
    write_scan_resume(20, stop_before, stored_entries, {});

    auto scan_options = options(20);
    scan_options.stop_before = stop_before;
    const RecentMpecScan scan = load_recent_mpecs(scan_options);

    // 2026-K12, listed on the day of the limit, stays.
    EXPECT_EQ(identifiers(scan.entries), (std::vector<std::string>{"2026-K14", "2026-K13", "2026-K12"}));
    const std::string reason = "Datumsgrenze erreicht bei 2026-K11: 2026-05-26 00:00:00 UT < 2026-05-27 00:00:00 UT.";
    EXPECT_TRUE(logged(reason));
    EXPECT_EQ(page_requests(), 0);
    EXPECT_TRUE(scan.pages.empty());
    const Json stored = resume();
    EXPECT_EQ(stored["stop_reason"], reason);
    // The resume file keeps the date limit as an ISO UTC timestamp, while the log and the report
    // show date and time with UT.
    EXPECT_EQ(stored["stop_before"], "2026-05-27T00:00:00Z");
    EXPECT_EQ(stored["recent_mpecs"].size(), 3u);
    EXPECT_NE(report().find("Datumsgrenze: 2026-05-27 00:00:00 UT"), std::string::npos);
}

// The newest entry, 2026-K14 of May 29, is already before June 1 12:00. The list and last_mpec are
// empty, yet the resume file and the report are still written.
TEST_F(RecentMpecScanTest, DateLimitBeforeTheNewestEntryLeavesNothing) {
    const auto chain = testing::synthetic_mpec_chain(14, 14);
    testing::serve_mpec_chain(server_, chain, 6);
    auto scan_options = options(20);
    scan_options.stop_before = make_utc(2026, 6, 1, 12);

    const RecentMpecScan scan = load_recent_mpecs(scan_options);

    EXPECT_TRUE(scan.entries.empty());
    EXPECT_TRUE(scan.pages.empty());
    EXPECT_EQ(resume()["stop_reason"],
              "Datumsgrenze erreicht bei 2026-K14: 2026-05-29 00:00:00 UT < 2026-06-01 12:00:00 UT.");
    EXPECT_EQ(resume()["recent_mpecs"], Json::array());
    EXPECT_EQ(resume()["last_mpec"], "");
    EXPECT_TRUE(fs::exists(report_path()));
}

// The index covers K14 to K10, May 29 to May 25. The walk adds K09, K08 and K07, then reads K06 of
// May 21 and stops, giving eight entries.
TEST_F(RecentMpecScanTest, DateLimitReachedDuringTheWalk) {
    const auto chain = testing::synthetic_mpec_chain(14, 14);
    testing::serve_mpec_chain(server_, chain, 5);
    auto scan_options = options(20);
    scan_options.stop_before = make_utc(2026, 5, 22);

    const RecentMpecScan scan = load_recent_mpecs(scan_options);

    // 2026-K07 (May 22) is kept; 2026-K06 (May 21) is loaded, read and not added.
    EXPECT_EQ(identifiers(scan.entries), identifiers(chain, 0, 8));
    const std::string reason = "Datumsgrenze erreicht bei 2026-K06: 2026-05-21 00:00:00 UT < 2026-05-22 00:00:00 UT.";
    EXPECT_EQ(resume()["stop_reason"], reason);
    EXPECT_EQ(resume()["recent_mpecs"].size(), 8u);
    EXPECT_EQ(server_.request_count(chain_mpec_path("2026-K06")), 1);
    // A page read only to find the date limit appears in neither pages nor loaded_pages.
    EXPECT_FALSE(scan.pages.count("2026-K06"));
    EXPECT_FALSE(scan.loaded_pages.count("2026-K06"));
}

// Cancel is set from the progress report at 14 entries and takes effect before the next page. The
// fetched pages are chain[9] and chain[10] through chain[13], five requests.
TEST_F(RecentMpecScanTest, CancelDuringTheWalkKeepsWhatWasLoaded) {
    const auto chain = testing::synthetic_mpec_chain(40);
    testing::serve_mpec_chain(server_, chain, 10);
    auto scan_options = options(30);
    scan_options.progress = [&](long loaded, long) {
        if (loaded == 14) cancel_ = true;
    };

    const RecentMpecScan scan = load_recent_mpecs(scan_options);

    EXPECT_EQ(identifiers(scan.entries), identifiers(chain, 0, 14));
    const std::string reason = "Unterbrochen nach 14/30 geladenen MPECs.";
    EXPECT_TRUE(logged(reason));
    EXPECT_EQ(resume()["stop_reason"], reason);
    EXPECT_EQ(resume()["recent_mpecs"].size(), 14u);
    EXPECT_NE(report().find(reason), std::string::npos);
    EXPECT_EQ(page_requests(), 5);
}

// K15 and K14 are missing. The skip message for K15 sets cancel. The scan records K15 and its
// computed predecessor K14, then checks the flag before fetching K14, so K14 is never requested.
TEST_F(RecentMpecScanTest, CancelWhileTryingPredecessorsStopsBeforeTheNextTry) {
    const auto chain = testing::synthetic_mpec_chain(20);
    testing::serve_mpec_chain(server_, chain, 5, {"2026-K15", "2026-K14"});
    auto scan_options = options(12);
    // This sink does not fill log_; only setting cancel matters here.
    scan_options.log = [&](std::string_view line) {
        if (line.starts_with("Überspringe")) cancel_ = true;
    };

    const RecentMpecScan scan = load_recent_mpecs(scan_options);

    EXPECT_EQ(identifiers(scan.entries), identifiers(chain, 0, 5));
    EXPECT_EQ(resume()["stop_reason"], "Unterbrochen nach 5/12 geladenen MPECs.");
    EXPECT_EQ(resume()["skipped"].size(), 2u);  // the failed page and its computed predecessor
    EXPECT_EQ(server_.request_count(chain_mpec_path("2026-K14")), 0);
}

// With cancel set in advance, the index is still fetched once. The scan then stops before reading
// it and writes neither a resume file nor a report.
TEST_F(RecentMpecScanTest, CancelRightAfterTheIndexWritesNothing) {
    const auto chain = testing::synthetic_mpec_chain(20);
    testing::serve_mpec_chain(server_, chain, 5);
    cancel_ = true;

    const RecentMpecScan scan = load_recent_mpecs(options(12));

    EXPECT_TRUE(scan.entries.empty());
    EXPECT_EQ(log_.back(), "Download der MPEC-Kette wurde vor der Recent-MPEC-Auswertung gestoppt.");
    EXPECT_EQ(server_.request_count("/mpec/RecentMPECs.html"), 1);
    EXPECT_FALSE(fs::exists(resume_path()));
    EXPECT_FALSE(fs::exists(report_path()));
}

// One half-month of 200 circulars, an index of 100, and 2026-K60 missing. The first scan walks
// from chain[99], skips K60 along with its computed predecessor K59, and reaches 150 entries with
// 2 skipped items.
TEST_F(RecentMpecScanTest, SecondScanResumesOnlyWhileNothingNewWasPublished) {
    auto chain = testing::synthetic_mpec_chain(200, 200);
    testing::serve_mpec_chain(server_, chain, 100, {"2026-K60"});
    const RecentMpecScan first = load_recent_mpecs(options(150));
    ASSERT_EQ(first.entries.size(), 150u);
    const Json first_skipped = resume()["skipped"];
    ASSERT_EQ(first_skipped.size(), 2u);

    // Same index: the stored list is taken, with its skipped items; no page is loaded.
    log_.clear();
    int requests = server_.request_count();
    RecentMpecScan again = load_recent_mpecs(options(150));
    EXPECT_EQ(again.entries, first.entries);
    // Fetching the index is the only request; the whole list comes from the resume file.
    EXPECT_EQ(server_.request_count(), requests + 1);
    EXPECT_TRUE(logged("Resume-Scanstand geladen: 150 MPECs aus cache/scan_resume.json."));
    EXPECT_EQ(resume()["skipped"], first_skipped);
    EXPECT_EQ(resume()["stop_reason"], "");

    // A smaller limit cuts the stored list, still without loading a page.
    requests = server_.request_count();
    again = load_recent_mpecs(options(120));
    EXPECT_EQ(again.entries, std::vector<RecentMpec>(first.entries.begin(), first.entries.begin() + 120));
    EXPECT_EQ(server_.request_count(), requests + 1);
    EXPECT_TRUE(again.loaded_pages.empty());
    // The resume file is rewritten with the shortened list.
    EXPECT_EQ(resume()["recent_mpecs"].size(), 120u);

    // A larger limit walks on from the last stored entry, with the pages from the page cache.
    requests = server_.request_count();
    again = load_recent_mpecs(options(125));
    EXPECT_EQ(again.entries, std::vector<RecentMpec>(first.entries.begin(), first.entries.begin() + 125));
    EXPECT_EQ(again.loaded_pages.size(), 6u);  // the 120th entry's page and five more
    EXPECT_EQ(server_.request_count(), requests + 1);

    // A new MPEC on the index starts again from the index.
    chain.insert(chain.begin(), ChainMpec{"2026-K201", "2026 K201", 2026, 5, 30, true});
    testing::serve_mpec_chain(server_, chain, 100, {"2026-K60"});
    log_.clear();
    requests = server_.request_count();
    again = load_recent_mpecs(options(125));
    EXPECT_FALSE(logged("Resume-Scanstand geladen: 125 MPECs aus cache/scan_resume.json."));
    EXPECT_EQ(identifiers(again.entries), identifiers(chain, 0, 125));
    // K201 shifts every entry down one place. The new 100th index entry is 2026-K102, whose page
    // no earlier scan fetched, so it is the only new page request; the other pages come from the
    // cache.
    EXPECT_EQ(server_.request_count(), requests + 2);  // the index and the one page not seen before

    // So does another date limit.
    requests = server_.request_count();
    auto dated = options(125);
    // A stop_before that differs from the stored one, which was none, also forces a fresh start. A
    // limit in 2020 is older than every entry, so the list is unchanged.
    dated.stop_before = make_utc(2020, 1, 1);
    again = load_recent_mpecs(dated);
    EXPECT_EQ(identifiers(again.entries), identifiers(chain, 0, 125));
    EXPECT_EQ(again.loaded_pages.size(), 26u);  // from the 100th index entry on
    // The earlier scans cached all 26 pages, so only the index is requested.
    EXPECT_EQ(server_.request_count(), requests + 1);
    EXPECT_EQ(resume()["stop_before"], "2020-01-01T00:00:00Z");
}

// A 503 on both tries leaves the failed page and its computed predecessor in the skipped list.
// Later scans ask again for that page only.
TEST_F(RecentMpecScanTest, ResumedScanAsksAgainForPagesTheServerFailedOn) {
    const auto chain = testing::synthetic_mpec_chain(20);
    const auto skipped_json = [](const std::vector<ScanSkippedItem>& items) {
        Json list = Json::array();
        for (const auto& item : items) list.push_back(scan_skipped_item_to_json(item));
        return list;
    };
    struct Case {
        const char* name;
        std::string failing;   // fails in the first scan (503 for both tries), answers later
        std::string computed;  // the predecessor computed after the failure
        std::vector<std::string> first_entries;
    };
    const Case cases[] = {
        // A predecessor: the walk goes on with the computed one and leaves a hole.
        {"predecessor",
         "2026-K15",
         "2026-K14",
         {"2026-K20", "2026-K19", "2026-K18", "2026-K17", "2026-K16", "2026-K14", "2026-K13", "2026-K12", "2026-K11",
          "2026-K10", "2026-K09", "2026-K08"}},
        // The last index entry, whose page the walk starts from: it stays in the list.
        {"walk start", "2026-K16", "2026-K15", identifiers(chain, 0, 12)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        testing::TempProgramFolder folder;
        testing::FakeServer server;
        testing::ScopedEnv base("ORVANTA_BASE_URL", server.base_url());
        const auto url_of = [&](const std::string& mpec) { return server.url(chain_mpec_path(mpec)); };
        const ScanSkippedItem failed{
            test.failing, url_of(test.failing),
            fmt::format("Konnte URL nicht laden: {} (HTTP 503 Service Unavailable)", url_of(test.failing))};
        const ScanSkippedItem computed{test.computed, url_of(test.computed),
                                       "Berechneter Vorgaenger nach Fehler bei " + test.failing};
        testing::serve_mpec_chain(server, chain, 5);
        const std::string failing_path = chain_mpec_path(test.failing);
        // The fake server fails the next two requests for this path, which covers both tries of
        // the first scan.
        server.fail_next(failing_path, 2);
        const RecentMpecScan first = load_recent_mpecs(options(12));
        ASSERT_EQ(identifiers(first.entries), test.first_entries);
        ASSERT_EQ(resume()["skipped"], skipped_json({failed, computed}));

        // It fails again: it stays skipped, listed once, and nothing else is asked for.
        server.fail_next(failing_path, 2);
        log_.clear();
        int requests = server.request_count();
        RecentMpecScan again = load_recent_mpecs(options(12));
        // The list is taken unchanged from the resume file.
        EXPECT_EQ(again.entries, first.entries);
        EXPECT_EQ(resume()["skipped"], skipped_json({failed, computed}));
        EXPECT_EQ(server.request_count(), requests + 3);  // the index and two tries
        EXPECT_TRUE(logged(fmt::format("MPEC {} bleibt übersprungen: {}", test.failing, failed.reason)));

        // Now it answers: in its place in the chain, its skipped items gone.
        log_.clear();
        requests = server.request_count();
        again = load_recent_mpecs(options(12));
        // With the page back, the limit of 12 cuts the list at chain[11]. In the predecessor case
        // this drops 2026-K08, which the hole had let in.
        EXPECT_EQ(identifiers(again.entries), identifiers(chain, 0, 12));
        EXPECT_EQ(again.entries[5],
                  (RecentMpec{"2026-K15", "2026 K15", url_of("2026-K15"), testing::chain_listed_date(chain[5])}));
        EXPECT_EQ(resume()["skipped"], Json::array());
        EXPECT_EQ(resume()["recent_mpecs"].size(), 12u);
        EXPECT_EQ(resume()["stop_reason"], "");
        EXPECT_EQ(server.request_count(), requests + 2);
        EXPECT_TRUE(logged(fmt::format("Zuvor nicht ladbares MPEC {} nachgeladen.", test.failing)));
        EXPECT_TRUE(again.loaded_pages.count(test.failing));
        std::string cached = test.failing;
        // Index 4 is the hyphen in an identifier such as 2026-K15; the cache file has an
        // underscore there.
        cached[4] = '_';
        EXPECT_TRUE(fs::exists(folder / ("cache/mpec_html/" + cached + ".html")));

        // Nothing left to ask for.
        requests = server.request_count();
        again = load_recent_mpecs(options(12));
        EXPECT_EQ(identifiers(again.entries), identifiers(chain, 0, 12));
        // Once the skipped list is empty, only the index is requested.
        EXPECT_EQ(server.request_count(), requests + 1);
    }
}

TEST_F(RecentMpecScanTest, ResumedScanFollowsHolesBehindARetriedHole) {
    // K15, K14 and K13 fail in the first scan (a server outage of three pages in a row); in the
    // second one only K13 still fails; in the third all answer.
    const auto chain = testing::synthetic_mpec_chain(20);
    testing::serve_mpec_chain(server_, chain, 5);
    // Each of the three pages fails twice, so both tries fail for each page in the first scan.
    for (const char* mpec : {"2026-K15", "2026-K14", "2026-K13"}) server_.fail_next(chain_mpec_path(mpec), 2);
    const RecentMpecScan first = load_recent_mpecs(options(12));
    ASSERT_EQ(identifiers(first.entries),
              (std::vector<std::string>{"2026-K20", "2026-K19", "2026-K18", "2026-K17", "2026-K16", "2026-K12",
                                        "2026-K11", "2026-K10", "2026-K09", "2026-K08", "2026-K07", "2026-K06"}));
    ASSERT_EQ(resume()["skipped"].size(), 6u);

    server_.fail_next(chain_mpec_path("2026-K13"), 2);
    int requests = server_.request_count();
    RecentMpecScan again = load_recent_mpecs(options(12));
    // K15 and K14 now load into their places. K13 fails again, and K12, its computed predecessor,
    // carries the list on until it is trimmed to 12 at K08.
    EXPECT_EQ(identifiers(again.entries),
              (std::vector<std::string>{"2026-K20", "2026-K19", "2026-K18", "2026-K17", "2026-K16", "2026-K15",
                                        "2026-K14", "2026-K12", "2026-K11", "2026-K10", "2026-K09", "2026-K08"}));
    EXPECT_EQ(server_.request_count(), requests + 5);  // the index, K15, K14, two tries of K13
    const auto failed_k13 = ScanSkippedItem{
        "2026-K13", url("2026-K13"),
        fmt::format("Konnte URL nicht laden: {} (HTTP 503 Service Unavailable)", url("2026-K13"))};
    const auto computed_k12 = ScanSkippedItem{"2026-K12", url("2026-K12"), "Berechneter Vorgaenger nach Fehler bei 2026-K13"};
    // Only the still-failing page and its predecessor remain skipped; the items for K15 and K14
    // are gone.
    EXPECT_EQ(resume()["skipped"], (Json{scan_skipped_item_to_json(failed_k13), scan_skipped_item_to_json(computed_k12)}));

    requests = server_.request_count();
    again = load_recent_mpecs(options(12));
    EXPECT_EQ(identifiers(again.entries), identifiers(chain, 0, 12));
    EXPECT_EQ(resume()["skipped"], Json::array());
    // The two requests are the index and K13.
    EXPECT_EQ(server_.request_count(), requests + 2);
}

// An index with no entries raises an error before anything is written.
TEST_F(RecentMpecScanTest, IndexWithoutEntriesRaisesAndWritesNothing) {
    server_.page("/mpec/RecentMPECs.html", "<html><body>The following list is empty.</body></html>");
    try {
        load_recent_mpecs(options(10));
        // Reached only if the call returns instead of throwing.
        ADD_FAILURE() << "no error";
    } catch (const OrvantaError& error) {
        EXPECT_EQ(std::string(error.what()), "Keine MPEC-Einträge auf der Recent-MPECs-Seite gefunden.");
    }
    EXPECT_FALSE(fs::exists(resume_path()));
    EXPECT_FALSE(fs::exists(report_path()));
}

// A real MPEC page, served as 2024-Y17, is where the walk starts. The test checks that the link
// back read from that page leads to the synthetic page of 2024-Y16.
TEST_F(RecentMpecScanTest, RealPageInTheWalkLeadsToItsPredecessor) {
    ORVANTA_REAL_FIXTURES(real_dir);
    // Served as HTML with the ISO-8859-1 charset.
    server_.page("/mpec/K24/K24Y17.html", read_file_bytes(real_dir / "mpec/K24Y17.html"),
                 "text/html; charset=ISO-8859-1");
    std::vector<ChainMpec> chain{{"2024-Y17", "2024 YD", 2024, 12, 20, true},
                                 {"2024-Y16", "2024 YC", 2024, 12, 20, true},
                                 {"2024-Y15", "2024 YB", 2024, 12, 19, true}};
    server_.page("/mpec/K24/K24Y16.html", testing::chain_mpec_page(chain, 1));
    // The index lists only chain[0], so with limit 2 the second entry must come from the real
    // page's link.
    server_.page("/mpec/RecentMPECs.html", testing::chain_index_page(chain, 1));

    const RecentMpecScan scan = load_recent_mpecs(options(2));

    ASSERT_EQ(identifiers(scan.entries), (std::vector<std::string>{"2024-Y17", "2024-Y16"}));
    // Title and date come from the synthetic page, and the link is the one the real page pointed
    // to.
    EXPECT_EQ(scan.entries[1],
              (RecentMpec{"2024-Y16", "2024 YC", server_.url("/mpec/K24/K24Y16.html"), "2024 Dec 20"}));
    EXPECT_EQ(resume()["skipped"], Json::array());
}

}  // namespace
}  // namespace orvanta
