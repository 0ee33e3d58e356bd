/*
 * Fills missing record fields from the cached MPEC page and resets the last-submission fields from
 * the WAMO cache or the discovery rows. Gap filling never overwrites a value already present,
 * while the day differences are recomputed each time a usable page is found, so they follow
 * whatever times the record ends up with. Optional folder listings let a cache load skip files a
 * complete listing does not show; an empty listing makes every step check its file directly.
 */
#include "record_store/record_repair.hpp"

#include <algorithm>
#include <exception>
#include <optional>
#include <system_error>

#include "core/paths.hpp"
#include "core/regular_file.hpp"
#include "core/text.hpp"
#include "core/timestamps.hpp"
#include "formatting/text_cells.hpp"
#include "mpc/html_text.hpp"
#include "mpec_page/cached_page.hpp"
#include "mpec_page/mpec_page_parser.hpp"
#include "wamo/answer_scan.hpp"
#include "wamo/submission_times.hpp"
#include "wamo/wamo_query.hpp"

namespace orvanta {

namespace {

bool has_text(const std::optional<std::string>& value) {
    return value.has_value() && !value->empty();
}

// A count of zero or less is a gap, just like an absent or empty text.
bool has_gaps(const CacheRecord& record) {
    return !has_text(record.publication_datetime) || !has_text(record.first_observation) ||
           !has_text(record.last_observation) || record.observation_count <= 0 || !record.mpec_uncertainty.has_value();
}

void fill_gaps(CacheRecord& record, const ParsedMpecPage& page) {
    if (!has_text(record.publication_datetime) && page.publication_datetime()) {
        record.publication_datetime = iso_or_none(page.publication_datetime());
    }
    const std::vector<Instant>& times = page.observation_datetimes();
    // Without observation times the page cannot fill the observation fields, and they stay as they
    // were.
    if (!times.empty()) {
        const auto [earliest, latest] = std::minmax_element(times.begin(), times.end());
        if (!has_text(record.first_observation)) record.first_observation = iso_text(PreciseInstant{*earliest});
        if (!has_text(record.last_observation)) record.last_observation = iso_text(PreciseInstant{*latest});
        if (record.observation_count <= 0) record.observation_count = static_cast<long>(times.size());
    }
    if (!record.mpec_uncertainty) record.mpec_uncertainty = page.uncertainty();
}

void recompute_publication_delays(CacheRecord& record) {
    // Without a parseable publication time both day fields keep their old values; with one, both
    // are overwritten with what days_between gives, even when an observation time is absent.
    if (const auto published = parse_iso_datetime(record.publication_datetime)) {
        record.days_pub_minus_first = days_between(published, parse_iso_datetime(record.first_observation));
        record.days_pub_minus_last = days_between(published, parse_iso_datetime(record.last_observation));
    }
}

}  // namespace

void repair_record_from_cached_mpec(CacheRecord& record) {
    repair_record_from_cached_mpec(record, FolderListing{});
}

void repair_record_from_cached_mpec(CacheRecord& record, const FolderListing& pages) {
    const fs::path path = cached_mpec_path(record);
    // A record missing only its uncertainty reads the page and takes U from it; a record without
    // gaps takes the cheaper branches below, which only check that the page can be read.
    if (has_gaps(record)) {
        // The page is read and parsed only where it can fill something.
        const std::optional<std::string> page = read_cached_page(path);
        if (!page) return;
        fill_gaps(record, ParsedMpecPage(*page));
    } else if (pages.complete() && pages.covers(path)) {
        // Known from the listing; a listed page is only asked whether it may be read.
        if (!pages.has_regular_file(path.filename().native()) || !permits_reading(path)) return;
    } else if (!cached_page_readable(path)) {
        // An unreadable page returns before the delays are recomputed, so the record stays exactly
        // as it was.
        return;
    }
    recompute_publication_delays(record);
}

void repair_record_from_mpec_page(CacheRecord& record, const ParsedMpecPage& page) {
    if (has_gaps(record)) fill_gaps(record, page);
    recompute_publication_delays(record);
}

void repair_record_submission_fields(CacheRecord& record) {
    repair_record_submission_fields(record, FolderListing{});
}

void repair_record_submission_fields(CacheRecord& record, const FolderListing& wamo_answers) {
    const bool present_before = has_text(record.last_submission_datetime);
    bool exact = false;
    // An answer the listing does not show is not looked for; an unreadable answer, or one that is
    // no JSON, is ignored.
    const bool may_exist =
        !wamo_answers.complete() || wamo_answers.contains(wamo_cache_file_name(record.mpec, WAMO_SCOPE_ALL));
    if (const std::optional<std::string> text =
            may_exist ? read_regular_file(wamo_cache_path(record.mpec, WAMO_SCOPE_ALL)) : std::nullopt) {
        if (const WamoAnswerScan scan = scan_wamo_answer_latest_submission(*text); scan.latest) {
            record.last_submission_datetime = iso_text(*scan.latest);
            exact = true;
        }
    }
    // An exact WAMO time clears the fallback flag below. A kept older value without one is marked
    // as a fallback. An empty field takes the row estimate, also marked as a fallback. With
    // neither source, the fields stay untouched.
    if (!has_text(record.last_submission_datetime)) {
        if (const auto from_rows = latest_submission_from_rows(record.discovery_residual_table)) {
            record.last_submission_datetime = iso_or_none(from_rows);
            record.last_submission_is_fallback = true;
        }
    } else if (present_before && !exact) {
        record.last_submission_is_fallback = true;
    }
    if (exact) record.last_submission_is_fallback = false;

    const auto published = parse_iso_datetime(record.publication_datetime);
    const auto submitted = parse_iso_datetime(record.last_submission_datetime);
    // The day count changes only when both times parse; otherwise its previous value stays.
    if (published && submitted) record.days_pub_minus_last_submission = days_between(published, submitted);
}

}  // namespace orvanta
