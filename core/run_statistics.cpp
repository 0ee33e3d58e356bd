/*
 * Maps each RunStatistics member to the JSON key it is stored under. The generic read_fields and
 * fields_json walk this one table, the first to fill the struct from a "stats" object and the
 * second to write it back. Because both use the same table, a file is written with its keys in
 * table order. A new member needs an entry here at the place it should appear. Renaming a key
 * string changes which stored key the member is read from.
 */
#include "core/run_statistics.hpp"

#include <array>

namespace orvanta {

std::span<const FieldKey<RunStatistics>> RunStatistics::fields() {
    using S = RunStatistics;
    static constexpr auto table = std::to_array<FieldKey<S>>({
        {"requested_mpec_limit", &S::requested_mpec_limit},
        {"scan_stop_before", &S::scan_stop_before},
        {"scan_report", &S::scan_report},
        {"scan_resume", &S::scan_resume},
        {"recent_mpecs_scanned", &S::recent_mpecs_scanned},
        {"all_mpec_pages_cached", &S::all_mpec_pages_cached},
        {"matched_mpecs_cached", &S::matched_mpecs_cached},
        {"current_neocp_count", &S::current_neocp_count},
        {"current_pccp_count", &S::current_pccp_count},
        {"previous_designation_rows", &S::previous_designation_rows},
        {"previous_designation_queries", &S::previous_designation_queries},
        {"previous_designation_query_hits", &S::previous_designation_query_hits},
        {"find_orbit_path", &S::find_orbit_path},
        {"analysis_elapsed_seconds", &S::analysis_elapsed_seconds},
        {"cancelled", &S::cancelled},
        {"scan_skipped_count", &S::scan_skipped_count},
        {"scan_resume_loaded_count", &S::scan_resume_loaded_count},
        {"refresh_elapsed_seconds", &S::refresh_elapsed_seconds},
        {"last_run_requested_mpec_limit", &S::last_run_requested_mpec_limit},
        {"last_run_recent_mpecs_scanned", &S::last_run_recent_mpecs_scanned},
        {"last_run_matched_mpecs", &S::last_run_matched_mpecs},
        {"last_run_matched_mpecs_cached", &S::last_run_matched_mpecs_cached},
        {"last_run_cancelled", &S::last_run_cancelled},
        {"cache_total_records", &S::cache_total_records},
        {"cache_preserved_records", &S::cache_preserved_records},
        {"cached_mpec_pages", &S::cached_mpec_pages},
        {"cached_wamo_files", &S::cached_wamo_files},
        {"cached_findorb_objects", &S::cached_findorb_objects},
        {"scan_count_repaired_from_cache", &S::scan_count_repaired_from_cache},
        {"wamo_background_elapsed_seconds", &S::wamo_background_elapsed_seconds},
        {"wamo_background_cache_hits", &S::wamo_background_cache_hits},
        {"wamo_background_generated", &S::wamo_background_generated},
        {"repair_elapsed_seconds", &S::repair_elapsed_seconds},
        {"repair_generated_wamo", &S::repair_generated_wamo},
        {"repair_generated_findorb", &S::repair_generated_findorb},
        {"repair_cache_hits", &S::repair_cache_hits},
        {"public_dataset_mpec_limit", &S::public_dataset_mpec_limit},
        {"public_dataset_note", &S::public_dataset_note},
    });
    return table;
}

// All reading goes through read_fields and the table from fields(). The header states that
// anything other than a JSON object reads as empty statistics.
RunStatistics read_run_statistics(const Json& object) {
    return read_fields<RunStatistics>(object);
}

// Writing uses the same table as reading, so a file that is read and then written keeps its known
// keys in table order.
Json run_statistics_json(const RunStatistics& stats) {
    return fields_json(stats);
}

}  // namespace orvanta
