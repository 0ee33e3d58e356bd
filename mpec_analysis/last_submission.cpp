/*
 * Picks the time of the last submission. The latest time in the discovery rows is taken first as a
 * fallback, and WAMO's answer about all lines replaces it when that answer names a time. A failing
 * query changes only the status text.
 */
#include "mpec_analysis/last_submission.hpp"

#include <exception>

#include "wamo/submission_times.hpp"
#include "wamo/wamo_query.hpp"

namespace orvanta {

LastSubmission determine_last_submission(std::string_view mpec, std::span<const ObservationRecord> observations,
                                         const Json& fallback_rows, const LogFn& log) {
    std::optional<PreciseInstant> latest;
    LastSubmission result;
    if (const auto from_rows = latest_submission_from_rows(fallback_rows)) {
        latest = PreciseInstant{*from_rows};
        result.is_fallback = true;
        result.status = LAST_SUBMISSION_FROM_ROWS;
    }
    // Without observations WAMO is not asked, and the fallback, or nothing, stands.
    if (!observations.empty()) {
        try {
            const Json answer = query_wamo(mpec, observations, log, WAMO_SCOPE_ALL);
            if (const auto from_all = latest_submission_from_wamo_payload(answer)) {
                latest = from_all;
                result.is_fallback = false;
                result.status = LAST_SUBMISSION_FROM_ALL;
            }
        } catch (const std::exception& error) {
            // The failure text is appended to the fallback status when one was set; otherwise it
            // becomes the whole status.
            if (!result.status.empty()) {
                result.status += " Vollabfrage fehlgeschlagen: ";
            } else {
                result.status = "WAMO-Vollabfrage fehlgeschlagen: ";
            }
            result.status += error.what();
        }
    }
    result.datetime = iso_or_none(latest);
    return result;
}

}  // namespace orvanta
