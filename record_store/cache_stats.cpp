/*
 * Makes the statistics stored beside the cache records agree with the record list and the cache
 * folders, folds one run's statistics into the stored ones, and builds the short status, hit-rate
 * and audit texts. Loosely typed values (null, flags, blank text, numbers) are all read as counts
 * through one reader, so every step treats them alike. Normalising counts the cache folders and
 * the resume file on each call, so its result follows the disk at that moment. The audit
 * normalises before it reports.
 */
#include "record_store/cache_stats.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "core/paths.hpp"
#include "core/storage_stats.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"
#include "mpc/scan_resume.hpp"

namespace orvanta {

std::optional<long> stat_whole_number(const FieldValue& value) {
    // Missing, null and blank values count as 0 and not as no number, so a counter never stored
    // compares as 0 in the largest-ever merge instead of being overwritten.
    if (!value.present() || value.is_null()) return 0;
    if (value.is_flag()) return value.flag() ? 1 : 0;
    if (const auto text = value.text(); text && trim(*text).empty()) return 0;
    // Everything else goes to whole(). A value it cannot read gives no number: first_count turns
    // that into 0, and the merge takes the run's value over it.
    return value.whole();
}

namespace {

// The first value among them that was given, read as a whole number (0 if none, or if it is not a
// number).
long first_count(std::initializer_list<const FieldValue*> values) {
    for (const FieldValue* value : values) {
        // Only the first given value counts. If it is not a number the result is 0 and later
        // values are not tried, even when the next one holds 40.
        if (value->given()) return stat_whole_number(*value).value_or(0);
    }
    return 0;
}

}  // namespace

RunStatistics normalize_cache_stats(const std::vector<CacheRecord>& records, const RunStatistics& stats) {
    RunStatistics result = stats;
    // These are counted on disk on every call: HTML pages, WAMO JSON answers and Find_Orb
    // subfolders.
    const long pages = count_files(at_root(HTML_CACHE_DIR), "*.html");
    const long wamo = count_files(at_root(WAMO_CACHE_DIR), "*.json");
    const long findorb = count_dirs(at_root(FINDORB_CACHE_DIR));
    const ScanResumeSummary resume = scan_resume_summary();
    const long count = static_cast<long>(records.size());

    // Both totals become the record count, whatever the stored statistics said.
    result.cache_total_records = count;
    result.matched_mpecs_cached = count;
    result.cached_mpec_pages = pages;
    result.cached_wamo_files = wamo;
    result.cached_findorb_objects = findorb;
    // The skipped count never falls below the resume file's count. A stored value that is no
    // number counts as 0.
    result.scan_skipped_count =
        std::max(stat_whole_number(result.scan_skipped_count).value_or(0), resume.skipped_count);
    result.scan_resume_loaded_count = resume.loaded_count;
    const long stored_all =
        result.all_mpec_pages_cached.is_number() ? result.all_mpec_pages_cached.whole().value_or(0) : 0;
    // This is a largest-ever value: a stored 900 with 640 pages on disk stays 900, and a stored
    // value that is no number gives way to the page count.
    result.all_mpec_pages_cached = std::max(stored_all, pages);
    const bool scanned_usable =
        result.recent_mpecs_scanned.is_number() && result.recent_mpecs_scanned.real().value_or(0) > 0;
    // A scan counter that is missing, not a number or not above 0 takes the page count. For
    // example, 0 with 40 pages becomes 40 and the flag is set. With no pages it stays as it was.
    // The flag is only ever set here, so a true value carried in from stats stays true.
    if (!scanned_usable && pages > 0) {
        result.recent_mpecs_scanned = pages;
        result.scan_count_repaired_from_cache = true;
    }
    return result;
}

RunStatistics merge_cache_stats(const RunStatistics& stored, const RunStatistics& run, long incoming_count,
                                long merged_count) {
    using S = RunStatistics;
    // These counters only grow: a stored 500 scanned, merged with a run that scanned 120, keeps
    // 500.
    static constexpr std::array<FieldValue S::*, 7> largest_ever{
        &S::scan_skipped_count,    &S::recent_mpecs_scanned,      &S::requested_mpec_limit,
        &S::all_mpec_pages_cached, &S::previous_designation_rows, &S::previous_designation_queries,
        &S::previous_designation_query_hits,
    };
    RunStatistics merged = stored;
    const bool cancelled = run.cancelled.flag();
    // A cancelled run that brought no matches must not wipe the stored values with its empty or
    // zero ones.
    const bool cancelled_and_empty = cancelled && incoming_count == 0;

    for (const auto& [key, value] : present_fields(run)) {
        FieldValue& target = field_at(merged, key);
        // A field is a counter when field_at hands back the very member of merged that one of the
        // listed member pointers names, found by comparing addresses.
        const bool counter = std::any_of(largest_ever.begin(), largest_ever.end(),
                                         [&](FieldValue S::*member) { return &(merged.*member) == &target; });
        if (counter) {
            const auto old_value = stat_whole_number(target);
            const auto new_value = stat_whole_number(*value);
            // When either side is not a whole number, the run's value replaces the stored one,
            // except in a cancelled empty run.
            if (old_value && new_value) {
                target = std::max(*old_value, *new_value);
            } else if (!cancelled_and_empty) {
                target.take(*value);
            }
        } else if (!(cancelled_and_empty && value->zero_like())) {
            target.take(*value);
        }
    }

    // If the run gave no limit, the stored one (the loop left it unchanged) is reported as the
    // last run's. With neither, the value is an empty text.
    if (run.requested_mpec_limit.present()) {
        merged.last_run_requested_mpec_limit.take(run.requested_mpec_limit);
    } else if (merged.requested_mpec_limit.present()) {
        merged.last_run_requested_mpec_limit.take(merged.requested_mpec_limit);
    } else {
        merged.last_run_requested_mpec_limit = "";
    }
    if (run.recent_mpecs_scanned.present()) {
        merged.last_run_recent_mpecs_scanned.take(run.recent_mpecs_scanned);
    } else {
        merged.last_run_recent_mpecs_scanned = "";
    }
    // The last run's match count comes from incoming_count, not from the run's statistics. The
    // cached count falls back to it.
    merged.last_run_matched_mpecs = incoming_count;
    if (run.matched_mpecs_cached.present()) {
        merged.last_run_matched_mpecs_cached.take(run.matched_mpecs_cached);
    } else {
        merged.last_run_matched_mpecs_cached = incoming_count;
    }
    merged.last_run_cancelled = cancelled;
    merged.cache_total_records = merged_count;
    merged.matched_mpecs_cached = merged_count;
    // These are the records kept from earlier runs: 310 merged with 12 incoming gives 298, clamped
    // at 0 should incoming exceed merged.
    merged.cache_preserved_records = std::max(0L, merged_count - incoming_count);
    return merged;
}

std::string cache_status_label(const RunStatistics& stats) {
    // A stored value is shown as it is (its text, else its JSON form). Only a missing one makes
    // the lambda count the folder again.
    const auto value = [](const FieldValue& stat, const auto& count_now) -> std::string {
        if (stat.present()) return stat.text().value_or(stat.json().dump());
        return std::to_string(count_now());
    };
    // TRANSLATORS: the numbers of cached MPEC pages, WAMO answers and Find_Orb objects.
    return trf("Cache: MPEC pages {}, WAMO {}, Find_Orb {}",
               value(stats.cached_mpec_pages, [] { return count_files(at_root(HTML_CACHE_DIR), "*.html"); }),
               value(stats.cached_wamo_files, [] { return count_files(at_root(WAMO_CACHE_DIR), "*.json"); }),
               value(stats.cached_findorb_objects, [] { return count_dirs(at_root(FINDORB_CACHE_DIR)); }));
}

std::string hit_rate_label(const RunStatistics& stats) {
    // The first given page count wins, in this order. Hits likewise prefer matched_mpecs_cached
    // over cache_total_records.
    const long pages =
        first_count({&stats.cached_mpec_pages, &stats.all_mpec_pages_cached, &stats.recent_mpecs_scanned});
    const long hits = first_count({&stats.matched_mpecs_cached, &stats.cache_total_records});
    // Zero or negative pages would divide by zero, so no rate is shown. Otherwise, for example, 12
    // hits of 480 pages gives 2.5 percent.
    if (pages <= 0) return tr("Hit rate: -");
    // TRANSLATORS: matches/cached MPEC pages (share in percent).
    return trf("Hit rate: {}/{} ({:.1f} percent)", hits, pages,
               static_cast<double>(hits) * 100.0 / static_cast<double>(pages));
}

std::vector<std::string> cache_audit_lines(const std::vector<CacheRecord>& records, const RunStatistics& stats) {
    // The audit reports normalised values, so its page counts come from the disk and not from the
    // stored statistics.
    const RunStatistics normalized = normalize_cache_stats(records, stats);
    const long record_count = static_cast<long>(records.size());
    std::vector<std::string> lines;
    // The plural form follows the record count. The page count is printed in its JSON form.
    lines.push_back(trf_n(
        "Cache audit: {} match record, {} cached MPEC pages.", "Cache audit: {} match records, {} cached MPEC pages.",
        static_cast<unsigned long>(record_count), record_count, normalized.cached_mpec_pages.json().dump()));
    lines.push_back(hit_rate_label(normalized));
    // The counter note stands exactly when normalising had to repair the scan counter from the
    // cached pages (it was missing or not above 0).
    if (normalized.scan_count_repaired_from_cache.flag()) {
        lines.emplace_back(tr(
            "Cache audit: the scan counter was smaller than the MPEC pages present and was repaired from the cache."));
    }
    const long pages = stat_whole_number(normalized.cached_mpec_pages).value_or(0);
    // Far more pages than records is expected: 30 records with 75 pages (more than 60) add the
    // note. With no records it never shows.
    if (record_count > 0 && pages > 2 * record_count) {
        lines.emplace_back(
            tr("Cache audit: this is normal: the table holds only NEOCP/PCCP matches, not every MPEC page loaded."));
    }
    return lines;
}

}  // namespace orvanta
