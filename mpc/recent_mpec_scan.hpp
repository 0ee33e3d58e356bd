#pragma once
// The scan of the last N MPECs: the recent-MPEC index, then back from page to page along each
// page's link to its predecessor (computed where a page has none or cannot be loaded), until the
// requested number, the date limit, the end of the chain or a cancel. Its progress is kept in
// cache/scan_resume.json (and the journal beside it) after every step, and it ends with
// reports/scanbericht.html.
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/records.hpp"
#include "core/timestamps.hpp"
#include "core/translate.hpp"
#include "mpc/scan_resume.hpp"

namespace orvanta {

// Log lines of the scan that the command line counts as warnings (it compares them with the same
// translated texts): a page that could not be loaded, and one asked for again that failed again.
// TRANSLATORS: a log line: the MPEC, then the error message.
inline constexpr const char* SKIPPED_MPEC_LOG = N_("Skipping MPEC {} that could not be loaded: {}");
// TRANSLATORS: a log line: the MPEC, then the error message.
inline constexpr const char* STILL_SKIPPED_MPEC_LOG = N_("MPEC {} stays skipped: {}");

// (entries loaded so far, entries requested)
using ScanProgressFn = std::function<void(long loaded, long requested)>;

// Asked once for every page the walk loads, with the entry the page is kept under (its own
// identifier, or for the first page of the walk the last entry it starts from).
using KeepPageFn = std::function<bool(const RecentMpec& entry)>;

struct RecentMpecScanOptions {
    long limit = 200;  // the requested number of MPECs
    LogFn log = log_noop;
    ScanProgressFn progress;             // empty: no reports
    std::optional<Instant> stop_before;  // MPECs listed before this are not wanted
    // Set by another thread; read only after the index is loaded, before each step of the walk
    // and before each try to load a predecessor.
    const std::atomic<bool>* cancel = nullptr;
    // Which loaded pages the result hands over as text. Empty: all of them (up to limit + 1
    // texts). Every loaded page is in the immutable page cache (cache/mpec_html/) anyway, and
    // RecentMpecScan::loaded_pages names them all, so a caller that needs the texts of a few
    // MPECs only later (the refresh: the matches) keeps none here and reads those few back with
    // load_mpec_page; its memory then stays bounded by one page, whatever the number of MPECs.
    KeepPageFn keep_page;
};

struct RecentMpecScan {
    std::vector<RecentMpec> entries;  // at most limit, newest first
    // Identifier -> page text for the pages loaded by the walk that keep_page kept.
    std::map<std::string, std::string> pages;
    // Identifiers of the entries whose page the walk loaded, kept or not (all in the page cache).
    std::set<std::string> loaded_pages;
};

// The scan. Throws OrvantaError when the index cannot be loaded or lists no MPEC; then nothing
// is written. A cancel right after the index returns an empty result without writing. Otherwise
// the resume file is kept up to date after every added MPEC and every page that failed to load
// (ScanResumeWriter), and written whole at the end with the stop reason, followed by the scan
// report. A scan that takes up a stored one first asks again for the pages the stored scan
// skipped because the server failed, and puts those that load in their place.
RecentMpecScan load_recent_mpecs(const RecentMpecScanOptions& options);

}  // namespace orvanta
