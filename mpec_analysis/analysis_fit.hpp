#pragma once
// A Find_Orb run inside the residual analysis. A fit that passes the time limit must not end the
// analysis (the next refresh would try the same MPEC again and fail again, for good): it becomes
// the run's status text, and the analysis goes on with the published residuals.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.hpp"
#include "core/records.hpp"
#include "core/timestamps.hpp"
#include "findorb/findorb_runner.hpp"

namespace orvanta {

// "find_orbit {exe} Zeitlimit 60 s ueberschritten".
std::string findorb_timeout_status(const FindOrbTimeoutError& error);

// run_find_orbit, except that a time-out gives an empty result map with findorb_timeout_status as
// its status (and logs that line). Every other error of the runner reaches the caller.
FindOrbRun run_find_orbit_in_analysis(std::string_view mpec, std::string_view object_name,
                                      const std::vector<ObservationRecord>& observations, const LogFn& log,
                                      std::chrono::milliseconds timeout,
                                      const std::optional<std::string>& cache_tag = std::nullopt,
                                      const std::optional<Instant>& publication = std::nullopt);

}  // namespace orvanta
