/*
 * Runs one refresh of the cache from start to end. refresh_cache builds a RefreshRun, whose run()
 * locates Find_Orb, fetches the current NEOCP and PCCP lists, scans the recent MPECs and then
 * makes three passes over the same entry list. The passes share state in the run object: grouped_
 * holds the earlier designations keyed by MPEC, examined_ bounds how far the later passes go, and
 * the loaded set names the pages present in the page cache. The first pass searches designations
 * for unmatched entries, the second caches the examined pages, and the third builds a record for
 * each match whose page is cached. finish then sorts the records and either writes or keeps the
 * cache file; once the scan has begun, a stop ends the current pass but the result still goes
 * through finish.
 */
#include "refresh/refresh.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <thread>

#include "core/error.hpp"
#include "core/folder_sync_batch.hpp"
#include "core/numbers.hpp"
#include "core/paths.hpp"
#include "core/settings.hpp"
#include "core/translate.hpp"
#include "findorb/located_findorb.hpp"
#include "mpc/page_fetch.hpp"
#include "mpc/previous_designation_client.hpp"
#include "mpc/previous_designations.hpp"
#include "mpc/recent_mpec_scan.hpp"
#include "mpc/recent_mpecs.hpp"
#include "mpc/scan_resume.hpp"
#include "mpc/search_answer_index.hpp"
#include "record_store/record_building.hpp"

namespace orvanta {

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed time on the steady clock as fractional seconds, so changes to the wall clock do not bend
// the measured durations.
double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One refresh run: the options, the counters it reports and the statistics it builds.
class RefreshRun {
public:
    // The progress bar spans three stretches of total_ steps each: loading the list, the
    // designation scan and the page caching. For example, 200 MPECs give a bar of 600, where the
    // fifth scanned entry stands at 205 and the fifth cached one at 405. A negative count is taken
    // as 0, and the bar is kept at least 1 long so it still has a span then.
    explicit RefreshRun(const RefreshOptions& options)
        : options_(options), total_(std::max(0L, options.mpec_count)), bar_total_(std::max(1L, 3 * total_)) {}

    // Call once per object: the counters and flags are members that the passes only add to.
    CacheContents run();

private:
    // Without a cancel flag no stop is ever seen; the flag is read afresh at each check point, so
    // another thread may set it at any moment.
    bool cancel_requested() const { return options_.cancel != nullptr && options_.cancel->load(); }
    void log(std::string_view line) const { options_.log(line); }
    // Progress is optional; total and bar total are always this run's values, and only the
    // position, match count and bar position vary by phase.
    void report(long scanned, long matches, long bar_done, RefreshPhase phase) const {
        if (options_.progress) {
            options_.progress(scanned, total_, matches, bar_done, bar_total_, refresh_phase_label(phase));
        }
    }

    CacheContents early_return(bool with_neocp_count) const;
    std::string fetch_list(const std::string& url, std::string_view file_name) const;
    void check_previous_designations(const std::vector<RecentMpec>& entries);
    void search_unmatched(const std::vector<RecentMpec>& entries, PreviousDesignationClient& client);
    void cache_pages(const std::vector<RecentMpec>& entries, std::set<std::string>& loaded);
    std::vector<CacheRecord> analyse_matches(const std::vector<RecentMpec>& entries,
                                             const std::set<std::string>& loaded);
    RunStatistics run_statistics(size_t records_built, bool cancelled) const;
    CacheContents finish(std::vector<CacheRecord> records);

    const RefreshOptions& options_;
    const long total_;
    const long bar_total_;
    Clock::time_point started_ = Clock::now();

    std::string find_orbit_path_;
    long neocp_count_ = 0;
    long pccp_count_ = 0;
    PreviousByMpec grouped_;
    long previous_rows_ = 0;
    long queries_ = 0;
    long query_hits_ = 0;
    size_t examined_ = 0;
    size_t pages_held_ = 0;
    double analysis_seconds_ = 0.0;
    bool cancelled_ = false;
};

// The result of a stop before the MPEC scan: no records, zero counts and the stop marked. The
// NEOCP count is included only when the caller passes true, which it does once the PCCP list has
// been fetched and the NEOCP count is known.
CacheContents RefreshRun::early_return(bool with_neocp_count) const {
    CacheContents result;
    result.stats.requested_mpec_limit = total_;
    result.stats.recent_mpecs_scanned = 0;
    result.stats.matched_mpecs_cached = 0;
    result.stats.cancelled = true;
    if (with_neocp_count) result.stats.current_neocp_count = neocp_count_;
    return result;
}

// The list is fetched through fetch_text_cached, with the given file name under RAW_CACHE_DIR as
// its raw copy.
std::string RefreshRun::fetch_list(const std::string& url, std::string_view file_name) const {
    return fetch_text_cached(url, at_root(RAW_CACHE_DIR) / std::string(file_name), false, options_.log);
}

// Reads the MPC list of earlier designations once, groups it by MPEC into grouped_, then lets
// search_unmatched add to it. The index of the stored search answers is saved after the searches,
// even when they stopped early; a failed save is only logged as a warning and the run goes on.
void RefreshRun::check_previous_designations(const std::vector<RecentMpec>& entries) {
    log(tr("Loading the MPC list of earlier NEOCP/PCCP designations ..."));
    PreviousDesignationClient client(options_.log);
    const auto rows = client.initial_rows();
    previous_rows_ = static_cast<long>(rows.size());
    grouped_ = group_previous_by_mpec(rows);
    log(trf_n("{} earlier designation line read.", "{} earlier designation lines read.",
              static_cast<unsigned long>(previous_rows_), previous_rows_));
    search_unmatched(entries, client);
    if (!client.save_answer_index()) {
        log(trf(REFRESH_SEARCH_INDEX_NOT_WRITTEN,
                relative_to_root(SearchAnswerIndex::index_path(at_root(PREVIOUS_SEARCH_CACHE_DIR)))));
    }
}

// Walks the scanned entries in order, and each entry reached raises examined_, which later bounds
// the caching and analysis passes; entries after a stop are not looked at again in this run. An
// entry already in grouped_ counts as a match without a search; otherwise a search term is taken
// from its title. The local matches count only feeds the progress, while query_hits_ counts the
// matches that only a search found.
void RefreshRun::search_unmatched(const std::vector<RecentMpec>& entries, PreviousDesignationClient& client) {
    long matches = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const RecentMpec& entry = entries[i];
        const long position = static_cast<long>(i) + 1;
        if (cancel_requested()) {
            cancelled_ = true;
            log(trf("Stop requested after {} scanned MPECs; evaluating what was reached so far.", examined_));
            return;
        }
        ++examined_;
        const auto report_here = [&] { report(position, matches, total_ + position, RefreshPhase::scanned); };
        if (grouped_.count(entry.mpec) != 0) {
            ++matches;
            report_here();
            continue;
        }
        // A title that gives no search term leaves the entry unmatched and sends no query.
        const auto term = designation_search_term(entry.title);
        if (!term) {
            report_here();
            continue;
        }
        ++queries_;
        log(trf("Checking the MPC history for {} ...", *term));
        const auto found = client.search(*term);
        // The merged rows stay for the rest of the run, so rows they bring for a later entry's
        // MPEC let that entry match without a search of its own.
        if (!found.empty()) merge_previous_rows(grouped_, found);
        if (grouped_.count(entry.mpec) != 0) {
            ++query_hits_;
            ++matches;
            log(trf("Match: {} is noted as a NEOCP/PCCP reference.", entry.mpec));
        }
        report_here();
        // Pace only the searches that reached the MPC; stored answers need no pause.
        if (client.last_search_sent_request()) std::this_thread::sleep_for(options_.search_pause);
    }
}

// Every examined page lands in the page cache. No text is held here: the scan walked with its
// pages already cached, and the analysis reads each match back from the cache, so memory stays
// bounded by one page whatever the number of MPECs.
void RefreshRun::cache_pages(const std::vector<RecentMpec>& entries, std::set<std::string>& loaded) {
    log(tr("Caching all loaded MPEC pages and evaluating the matches ..."));
    long matches = 0;
    // Only the first examined_ entries are visited, that is, those the designation pass reached.
    for (size_t i = 0; i < examined_; ++i) {
        const RecentMpec& entry = entries[i];
        const long position = static_cast<long>(i) + 1;
        if (cancel_requested()) {
            cancelled_ = true;
            log(trf("Stop requested while caching MPEC pages after {}/{}.", i, examined_));
            return;
        }
        // A page already in the page cache needs no reading here (the analysis reads the matches).
        if (loaded.count(entry.mpec) == 0 && mpec_page_cached(entry)) loaded.insert(entry.mpec);
        // A page that neither the scan nor the page cache has is loaded now, with logging. On
        // failure the entry is skipped: it stays out of loaded, so the analysis leaves it out, and
        // no progress is reported for it.
        if (loaded.count(entry.mpec) == 0) {
            // TRANSLATORS: position/count, the MPEC and its title.
            log(trf("[{}/{}] Caching MPEC {}: {}", position, examined_, entry.mpec, entry.title));
            try {
                load_mpec_page(entry, options_.log);
                loaded.insert(entry.mpec);
            } catch (const OrvantaError& error) {
                log(trf(SKIPPED_MPEC_LOG, entry.mpec, error.what()));
                continue;
            }
        }
        // Matches are counted only among entries whose page is now held; the bar position fills
        // the third stretch.
        matches += grouped_.count(entry.mpec) != 0 ? 1 : 0;
        report(position, matches, 2 * total_ + position, RefreshPhase::cached);
    }
}

// Picks the examined entries that are matched and whose pages are in loaded, keeping scan order,
// and builds one record for each from its page read back from the page cache. A stop ends the loop
// but keeps the records built so far, and an unreadable page is logged and skipped. Each record's
// build time, including its WAMO and Find_Orb work, is added to analysis_seconds_.
std::vector<CacheRecord> RefreshRun::analyse_matches(const std::vector<RecentMpec>& entries,
                                                     const std::set<std::string>& loaded) {
    std::vector<const RecentMpec*> matches;
    for (size_t i = 0; i < examined_; ++i) {
        if (grouped_.count(entries[i].mpec) != 0 && loaded.count(entries[i].mpec) != 0) matches.push_back(&entries[i]);
    }
    // Counts every page name in loaded, which includes pages the scan already had beyond the
    // examined entries.
    pages_held_ = loaded.size();
    log(trf("{} of the {} evaluated MPECs report NEOCP/PCCP objects.", matches.size(), examined_));

    std::vector<CacheRecord> records;
    const size_t count = matches.size();
    for (size_t i = 0; i < count; ++i) {
        const RecentMpec& entry = *matches[i];
        if (cancel_requested()) {
            cancelled_ = true;
            log(trf("Stop requested during the match analysis after {}/{} matches; writing what was reached so far.",
                    records.size(), count));
            break;
        }
        // TRANSLATORS: position/count, the MPEC and its title.
        log(trf("[{}/{}] Analysing {}: {}", i + 1, count, entry.mpec, entry.title));
        const auto started = Clock::now();
        std::string page;
        try {
            page = load_mpec_page(entry);  // from the page cache
        } catch (const OrvantaError& error) {
            log(trf(SKIPPED_MPEC_LOG, entry.mpec, error.what()));
            continue;
        }
        records.push_back(build_record(entry, grouped_.at(entry.mpec), page, options_.log));
        const double seconds = seconds_since(started);
        analysis_seconds_ += seconds;
        log(trf("[{}/{}] Analysis time {}: {:.1f}s (incl. WAMO/Find_Orb cache).", i + 1, count, entry.mpec, seconds));
        // During this pass the bar stays full at bar_total_; only the match count, now the number
        // of records built, moves.
        report(static_cast<long>(examined_), static_cast<long>(records.size()), bar_total_, RefreshPhase::analysed);
    }
    return records;
}

// Collects the run's counters into the statistics. The scan report and resume files are named by
// their path relative to the program folder only when they exist, else by an empty string; without
// a stop_before option that field is set to null.
RunStatistics RefreshRun::run_statistics(size_t records_built, bool cancelled) const {
    const auto existing = [](std::string_view relative) {
        return std::filesystem::exists(at_root(relative)) ? relative_to_root(at_root(relative)) : std::string();
    };
    RunStatistics stats;
    stats.requested_mpec_limit = total_;
    if (options_.stop_before) {
        stats.scan_stop_before = iso_text(*options_.stop_before);
    } else {
        stats.scan_stop_before = nullptr;
    }
    stats.scan_report = existing(SCAN_REPORT_FILE);
    stats.scan_resume = existing(SCAN_RESUME_FILE);
    stats.recent_mpecs_scanned = static_cast<long>(examined_);
    stats.all_mpec_pages_cached = static_cast<long>(pages_held_);
    stats.matched_mpecs_cached = static_cast<long>(records_built);
    stats.current_neocp_count = neocp_count_;
    stats.current_pccp_count = pccp_count_;
    stats.previous_designation_rows = previous_rows_;
    stats.previous_designation_queries = queries_;
    stats.previous_designation_query_hits = query_hits_;
    stats.find_orbit_path = find_orbit_path_;
    stats.analysis_elapsed_seconds = round_to(analysis_seconds_, 3);
    stats.cancelled = cancelled;
    // The skipped and loaded counts are those scan_resume_summary reads at this moment.
    const ScanResumeSummary resume = scan_resume_summary();
    stats.scan_skipped_count = resume.skipped_count;
    stats.scan_resume_loaded_count = resume.loaded_count;
    return stats;
}

// Orders the records with the newest publication text first; records without a publication time
// compare as empty text and so come last. Equal times fall back to the MPEC name, descending.
CacheContents RefreshRun::finish(std::vector<CacheRecord> records) {
    std::stable_sort(records.begin(), records.end(), [](const CacheRecord& a, const CacheRecord& b) {
        const std::string_view pa = a.publication_datetime ? std::string_view(*a.publication_datetime) : "";
        const std::string_view pb = b.publication_datetime ? std::string_view(*b.publication_datetime) : "";
        return pa != pb ? pa > pb : a.mpec > b.mpec;
    });
    // A stop set after the last check point still counts, so a run stopped at its very end follows
    // the stop rules below.
    const bool cancelled = cancelled_ || cancel_requested();
    RunStatistics stats = run_statistics(records.size(), cancelled);
    const auto cache_file = at_root(CACHE_FILE);

    // The stored cache file's contents, with this run's statistics applied through take_present;
    // used wherever the file is kept rather than written.
    const auto stored_with_overlay = [&] {
        CacheContents stored = load_cache_records_with_stats();
        take_present(stored.stats, stats);
        return stored;
    };
    // On a stop with commit_on_cancel given and false, the cache file is never written. The caller
    // gets the stored contents, or, when no cache file exists, the partial records with this run's
    // statistics. kept_cache_untouched is only ever set to true here, never cleared.
    if (cancelled) {
        const bool commit = options_.commit_on_cancel == nullptr || options_.commit_on_cancel->load();
        if (!commit) {
            if (options_.kept_cache_untouched != nullptr) *options_.kept_cache_untouched = true;
            if (std::filesystem::exists(cache_file)) {
                CacheContents stored = stored_with_overlay();
                log(tr("Interrupted; the existing cache is kept."));
                return stored;
            }
            log(tr("Interrupted; no existing cache to restore, the partial result stays in the window only."));
            return CacheContents{std::move(records), std::move(stats)};
        }
        // A committed stop that built no records keeps a cache file that holds records rather than
        // overwriting it; an existing but empty cache is written like after a normal run.
        if (records.empty() && std::filesystem::exists(cache_file)) {
            CacheContents stored = stored_with_overlay();
            if (!stored.records.empty()) {
                log(tr("Stopped without a new match analysis; the existing cache is kept."));
                return stored;
            }
        }
    }
    // The elapsed time runs from the object's construction, so it includes locating Find_Orb and
    // fetching the lists.
    stats.refresh_elapsed_seconds = round_to(seconds_since(started_), 3);
    // write_cache gives back the merged contents, and these are what the caller shows. The logged
    // total counts the whole merged cache, and an absent last_run_matched_mpecs is shown as 0.
    CacheContents merged = write_cache(records, stats, options_.log);
    const std::string file = cache_file.string();
    if (cancelled) {
        log(trf("Stopped run written as a complete intermediate state: {}", file));
    } else {
        // TRANSLATORS: the cache file, all matches in it, the matches of this run.
        log(trf(
            "Cache written: {} ({} matches in total, last run {}).", file, merged.records.size(),
            merged.stats.last_run_matched_mpecs.present() ? merged.stats.last_run_matched_mpecs.json().dump() : "0"));
    }
    return merged;
}

// The passes must run in this order: designations are grouped before pages are cached. The folder
// batch is flushed and ended after caching, so the pages and search answers are handled before
// finish writes the cache file that names them.
CacheContents RefreshRun::run() {
    ensure_cache_dirs();
    // The pages and stored search answers of the run: their folders are flushed once per batch of
    // files, and the last time before the cache file that names the pages is written.
    std::optional<FolderSyncBatch> new_files;
    new_files.emplace(std::vector<std::filesystem::path>{at_root(HTML_CACHE_DIR), at_root(PREVIOUS_SEARCH_CACHE_DIR)});
    // Every fit of the run uses the Find_Orb located here.
    const LocatedFindOrb find_orb;
    // An empty path stands for Find_Orb not found, and the statistics record it as such.
    find_orbit_path_ = find_orb.program().value_or("");
    if (!find_orbit_path_.empty()) {
        log(trf("find_orbit found: {}", find_orbit_path_));
    } else {
        log(tr("find_orbit not found; residuals are read from the MPEC residual tables."));
    }
    if (cancel_requested()) {
        log(tr("Stopped before loading the NEOCP/PCCP lists."));
        // Stops before the scan return through early_return and write nothing.
        return early_return(false);
    }

    log(tr("Loading the current NEOCP list ..."));
    const std::string neocp = fetch_list(current_neocp_url(), "neocp_current.html");
    if (cancel_requested()) {
        log(tr("Download stopped after the NEOCP list."));
        return early_return(false);
    }
    neocp_count_ = count_current_confirmation_objects(neocp);
    log(trf_n("NEOCP now: {} object.", "NEOCP now: {} objects.", static_cast<unsigned long>(neocp_count_),
              neocp_count_));

    log(tr("Loading the current PCCP list ..."));
    const std::string pccp = fetch_list(current_pccp_url(), "pccp_current.html");
    if (cancel_requested()) {
        log(tr("Download stopped after the PCCP list."));
        return early_return(true);
    }
    pccp_count_ = count_current_confirmation_objects(pccp);
    log(trf_n("PCCP now: {} object.", "PCCP now: {} objects.", static_cast<unsigned long>(pccp_count_), pccp_count_));

    log(trf("Loading the last {} MPECs ...", total_));
    RecentMpecScanOptions scan_options;
    scan_options.limit = total_;
    scan_options.log = options_.log;
    // The load phase fills the first stretch of the bar: the bar position equals the entries
    // loaded so far.
    scan_options.progress = [&](long loaded, long) { report(loaded, 0, loaded, RefreshPhase::loaded); };
    scan_options.stop_before = options_.stop_before;
    scan_options.cancel = options_.cancel;
    // No page text is kept from the scan; later passes read pages from the page cache, so memory
    // does not grow with the MPEC count.
    scan_options.keep_page = [](const RecentMpec&) { return false; };
    RecentMpecScan scan = load_recent_mpecs(scan_options);
    // entries refers into scan, which lives until run returns, so the passes may keep pointers to
    // its elements.
    const std::vector<RecentMpec>& entries = scan.entries;
    log(trf_n("{} MPEC entry found.", "{} MPEC entries found.", entries.size(), entries.size()));
    // A short list is only warned about and the run goes on with what it has; for example, 200
    // asked for and 150 loaded.
    if (static_cast<long>(entries.size()) < total_) {
        log(trf(REFRESH_FEWER_MPECS, total_, entries.size()));
    }
    // Marks the load stretch complete, at bar position total_, before the designation pass begins.
    report(0, 0, total_, RefreshPhase::checking);

    // After a stop each later phase notices it at its first check point and ends at once.
    check_previous_designations(entries);
    cache_pages(entries, scan.loaded_pages);
    new_files->flush();
    // Ending the batch here keeps its work ahead of the cache file's write in finish.
    new_files.reset();
    return finish(analyse_matches(entries, scan.loaded_pages));
}

}  // namespace

const char* refresh_phase_label(RefreshPhase phase) {
    switch (phase) {
        case RefreshPhase::loaded:
            // TRANSLATORS: progress phase: the list of recent MPECs is being loaded.
            return tr_ctx("refresh phase", "Loaded");
        case RefreshPhase::checking:
            // TRANSLATORS: progress phase: the check of the loaded list begins.
            return tr_ctx("refresh phase", "Checking");
        case RefreshPhase::scanned:
            // TRANSLATORS: progress phase: MPECs compared with the earlier NEOCP/PCCP designations.
            return tr_ctx("refresh phase", "Scanned");
        case RefreshPhase::cached:
            // TRANSLATORS: progress phase: MPEC pages stored in the page cache.
            return tr_ctx("refresh phase", "Cached");
        case RefreshPhase::analysed:
            // TRANSLATORS: progress phase: matches analysed.
            return tr_ctx("refresh phase", "Analysed");
    }
    // A value outside the enum gives an empty label.
    return "";
}

// The run keeps a reference to options, which is valid because the run lives only for this call.
CacheContents refresh_cache(const RefreshOptions& options) { return RefreshRun(options).run(); }

}  // namespace orvanta
