#pragma once
// The residual analysis of one MPEC page: the RMS of all residuals, the RMS of the discovery
// block, the discovery rows, the Find_Orb and WAMO status texts and the last submission. It ties
// the page's residuals, the Find_Orb runs and the WAMO queries together.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_io.hpp"
#include "core/log.hpp"
#include "findorb/findorb_interface.hpp"
#include "mpec_page/parsed_mpec_page.hpp"

namespace orvanta {

// The eight values in the order record building takes them.
struct ResidualAnalysis {
    std::optional<double> residual_rms;          // arcseconds, 3 decimals
    long residual_count = 0;                     // residuals behind it
    std::optional<double> initial_residual_rms;  // of the discovery block
    Json discovery_residual_table = Json::array();
    std::string find_orbit_status;
    std::string wamo_status;
    std::optional<std::string> last_submission_datetime;  // timestamp text
    bool last_submission_is_fallback = false;
    bool operator==(const ResidualAnalysis&) const = default;
};

// Reads the observations and residuals of the page (the comet mean residual where no observation
// has one), fits all observations with Find_Orb (its RMS and count replace the published ones; the
// fit is also asked for the hourly ephemeris of the ten days from the page's publication time),
// builds the discovery rows and determines the last submission. WAMO failures become status
// texts; so does a Find_Orb run past the time limit, after which the published residuals stand.
// Other errors of the Find_Orb runner reach the caller.
ResidualAnalysis analyze_residuals(const ParsedMpecPage& page, std::string_view mpec, std::string_view object_name,
                                   const LogFn& log = log_noop,
                                   std::chrono::milliseconds findorb_timeout = FINDORB_TIMEOUT);
// The same on the page text, parsed here.
ResidualAnalysis analyze_residuals(std::string_view page, std::string_view mpec, std::string_view object_name,
                                   const LogFn& log = log_noop,
                                   std::chrono::milliseconds findorb_timeout = FINDORB_TIMEOUT);

}  // namespace orvanta
