#pragma once
// The discovery rows of an MPEC: one row per WAMO submission that carried observations of the
// discovery block, each with a Find_Orb fit of all discovery observations submitted up to then.
//
// Keys of a row, in this order: "submitted_at", "hours_since_first_submission", "submission_id",
// "submission_block_id", "observation_count", "residual_rms", "find_orbit_status",
// "observations"; keys of an observation map: "obs80", "station", "observed_at", "residual",
// "status".
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_io.hpp"
#include "core/log.hpp"
#include "core/records.hpp"
#include "findorb/findorb_interface.hpp"

namespace orvanta {

inline constexpr std::string_view NO_DISCOVERY_OBSERVATIONS_STATUS =
    "Keine Entdeckungsbeobachtungen mit Sternchen gefunden.";

struct WamoResidualTable {
    Json rows = Json::array();
    std::string status;  // the WAMO status text of the discovery block
};

// The rows without the fits: WAMO's answer grouped by submission (rows in the order they were
// opened), with "submitted_at", "hours_since_first_submission" and the row's own
// "observation_count"; "residual_rms" null and "find_orbit_status" empty. Only lines of the block
// count; entries that are no maps are skipped.
Json group_wamo_submissions(const Json& answer, const std::vector<ObservationRecord>& block);

// Sorted by "submitted_at" as text, rows without a time first; equal texts keep their order.
void sort_discovery_rows(Json& rows);

// The RMS of the row's published residuals (its observation maps' non-null "residual"), rounded
// to 3 decimals; null without any.
Json published_row_rms(const Json& row);

// Asks WAMO about the block (empty scope, cached), groups the answer into rows, sorts them and
// fits them cumulatively with Find_Orb (cache tags "{mpec}_wamo_block_{nnn}"). A failing query
// gives no rows and "WAMO-Abfrage fehlgeschlagen: {error}"; a fit past the time limit gives the
// row its time-out status and the published residuals' RMS.
WamoResidualTable build_wamo_residual_table(std::string_view mpec, std::string_view object_name,
                                            const std::vector<ObservationRecord>& block, const LogFn& log = log_noop,
                                            std::chrono::milliseconds findorb_timeout = FINDORB_TIMEOUT);

}  // namespace orvanta
