#pragma once
// The statistics stored with the records in the cache file (its "stats" object): what the last
// runs scanned and found, the largest counts ever reached, what the cache folders hold, and the
// figures of the window's background runs.
#include <span>
#include <vector>

#include "core/field_value.hpp"
#include "core/json_io.hpp"

namespace orvanta {

// Every member is a FieldValue because the file holds what older versions wrote too (a count as
// a real or a text, "" where no number was known); the comment names what this program writes.
struct RunStatistics {
    // Not an aggregate: a brace list cannot fill the first members by accident.
    RunStatistics() = default;

    // Figures of a refresh run.
    FieldValue requested_mpec_limit;             // whole: the MPECs asked for (largest ever)
    FieldValue scan_stop_before;                 // text (ISO time) of the scan date limit, or null
    FieldValue scan_report;                      // text: the scan report's path below the program folder, or ""
    FieldValue scan_resume;                      // text: the resume file's path below the program folder, or ""
    FieldValue recent_mpecs_scanned;             // whole: MPECs examined (largest ever)
    FieldValue all_mpec_pages_cached;            // whole: MPEC pages held (largest ever)
    FieldValue matched_mpecs_cached;             // whole: records of the run; after merging, in the cache
    FieldValue current_neocp_count;              // whole: objects on the NEOCP at the run
    FieldValue current_pccp_count;               // whole: objects on the PCCP at the run
    FieldValue previous_designation_rows;        // whole (largest ever)
    FieldValue previous_designation_queries;     // whole (largest ever)
    FieldValue previous_designation_query_hits;  // whole (largest ever)
    FieldValue find_orbit_path;                  // text: the Find_Orb program found, or ""
    FieldValue analysis_elapsed_seconds;         // real
    FieldValue cancelled;                        // flag: the run was cancelled
    FieldValue scan_skipped_count;               // whole: scan pages skipped (largest ever)
    FieldValue scan_resume_loaded_count;         // whole: entries the resume file held
    FieldValue refresh_elapsed_seconds;          // real

    // The last run's figures, set when a run is merged into the stored statistics.
    FieldValue last_run_requested_mpec_limit;  // whole, or "" when unknown
    FieldValue last_run_recent_mpecs_scanned;  // whole, or "" when unknown
    FieldValue last_run_matched_mpecs;         // whole
    FieldValue last_run_matched_mpecs_cached;  // whole
    FieldValue last_run_cancelled;             // flag

    // What the cache holds, set when the statistics are normalised.
    FieldValue cache_total_records;             // whole
    FieldValue cache_preserved_records;         // whole: records kept from earlier runs
    FieldValue cached_mpec_pages;               // whole
    FieldValue cached_wamo_files;               // whole
    FieldValue cached_findorb_objects;          // whole
    FieldValue scan_count_repaired_from_cache;  // flag: recent_mpecs_scanned was taken from the pages

    // The window's background runs.
    FieldValue wamo_background_elapsed_seconds;  // real
    FieldValue wamo_background_cache_hits;       // whole
    FieldValue wamo_background_generated;        // whole
    FieldValue repair_elapsed_seconds;           // real
    FieldValue repair_generated_wamo;            // whole
    FieldValue repair_generated_findorb;         // whole
    FieldValue repair_cache_hits;                // whole

    // The public website's data set.
    FieldValue public_dataset_mpec_limit;  // whole
    FieldValue public_dataset_note;        // text

    // Keys this program does not know, kept in their place.
    std::vector<KeptField> kept;

    static std::span<const FieldKey<RunStatistics>> fields();
};

// The statistics of a "stats" object (anything but an object reads as none).
RunStatistics read_run_statistics(const Json& object);

// The "stats" object: the keys in their order, unknown keys included.
Json run_statistics_json(const RunStatistics& stats);

}  // namespace orvanta
