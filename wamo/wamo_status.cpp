/*
 * Sorts a cache record's WAMO state into one of four kinds and renders each kind as an English
 * key, a fixed German label or a translated display label. The single-record classifier checks the
 * file system for the "all" cache file itself. wamo_status_kinds lists the cache folder once and
 * passes each record's file presence to the two-argument classifier. Both classifiers test for a
 * failure text first, so an error status wins whatever files exist.
 */
#include "wamo/wamo_status.hpp"

#include <filesystem>
#include <string>
#include <system_error>

#include "core/folder_listing.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"
#include "wamo/wamo_query.hpp"

namespace orvanta {

namespace {

bool names_failure(const CacheRecord& record) {
    // "fehlgeschlagen" contains no "fehler", so both are looked for.
    return contains_ignoring_ascii_case(record.wamo_status, "fehler") ||
           contains_ignoring_ascii_case(record.wamo_status, "fehlgeschlagen");
}

}  // namespace

WamoStatusKind wamo_status_kind_for_record(const CacheRecord& record) {
    if (names_failure(record)) return WamoStatusKind::error;
    // A failed existence check is not thrown; exists then yields false, so the record can only
    // come out partial or missing.
    std::error_code ignored;
    return wamo_status_kind_for_record(
        record, std::filesystem::exists(wamo_cache_path(record.mpec, WAMO_SCOPE_ALL), ignored));
}

WamoStatusKind wamo_status_kind_for_record(const CacheRecord& record, bool all_file) {
    if (names_failure(record)) return WamoStatusKind::error;
    // An empty string counts as no last submission: with the "all" file present, "" gives partial,
    // not complete.
    const bool has_last = record.last_submission_datetime.has_value() && !record.last_submission_datetime->empty();
    // A fallback last submission never gives complete, even with the "all" file present; the next
    // test turns it into partial.
    if (all_file && has_last && !record.last_submission_is_fallback) return WamoStatusKind::complete;
    // Rows count only when the table is a non-empty JSON array; an empty array, an object or null
    // gives no rows.
    const bool has_rows = record.discovery_residual_table.is_array() && !record.discovery_residual_table.empty();
    if (all_file || has_rows || record.last_submission_is_fallback) return WamoStatusKind::partial;
    return WamoStatusKind::missing;
}

std::vector<WamoStatusKind> wamo_status_kinds(RecordRange records) {
    // Presence is then tested by bare file name against this one listing, not by a path look-up
    // per record.
    const FolderListing present(at_root(WAMO_CACHE_DIR));
    std::vector<WamoStatusKind> kinds;
    kinds.reserve(records.size());
    for (const auto& record : records) {
        kinds.push_back(
            wamo_status_kind_for_record(record, present.contains(wamo_cache_file_name(record.mpec, WAMO_SCOPE_ALL))));
    }
    return kinds;
}

std::string_view wamo_status_kind_text(WamoStatusKind kind) {
    switch (kind) {
        case WamoStatusKind::complete:
            return "complete";
        case WamoStatusKind::partial:
            return "partial";
        case WamoStatusKind::missing:
            return "missing";
        case WamoStatusKind::error:
            return "error";
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer; it
    // falls back to the missing text.
    return "missing";
}

std::string_view wamo_status_kind_label(WamoStatusKind kind) {
    switch (kind) {
        case WamoStatusKind::complete:
            return "OK";
        case WamoStatusKind::partial:
            return "teilweise";
        case WamoStatusKind::missing:
            return "fehlt";
        case WamoStatusKind::error:
            return "Fehler";
    }
    return "fehlt";
}

// "OK" stays untranslated; the other three go through tr_ctx under the "WAMO status" context.
const char* wamo_status_kind_shown_label(WamoStatusKind kind) {
    switch (kind) {
        case WamoStatusKind::complete:
            return "OK";
        case WamoStatusKind::partial:
            // TRANSLATORS: WAMO status of a record: WAMO knows some of its observations.
            return tr_ctx("WAMO status", "partial");
        case WamoStatusKind::missing:
            // TRANSLATORS: WAMO status of a record: no WAMO answer yet.
            return tr_ctx("WAMO status", "missing");
        case WamoStatusKind::error:
            // TRANSLATORS: WAMO status of a record: the query failed.
            return tr_ctx("WAMO status", "error");
    }
    return tr_ctx("WAMO status", "missing");
}

// Uses the one-argument classifier, so every call checks the file system again.
std::string_view wamo_status_label(const CacheRecord& record) {
    return wamo_status_kind_label(wamo_status_kind_for_record(record));
}

}  // namespace orvanta
