/*
 * Wraps the Find_Orb runner so that a time-out inside the residual analysis becomes a status text
 * instead of an exception. The status is built in German and logged through the stored-text
 * lookup, and every other exception of run_find_orbit passes through unchanged.
 */
#include "mpec_analysis/analysis_fit.hpp"

#include <fmt/format.h>

#include "findorb/stored_texts.hpp"

namespace orvanta {

std::string findorb_timeout_status(const FindOrbTimeoutError& error) {
    // The time limit is held in milliseconds, so dividing by 1000 gives seconds; {:g} drops a zero
    // fraction, so 60000 ms prints "60" and 1500 ms prints "1.5".
    return fmt::format("find_orbit {} Zeitlimit {:g} s ueberschritten", error.executable(),
                       static_cast<double>(error.timeout().count()) / 1000.0);
}

FindOrbRun run_find_orbit_in_analysis(std::string_view mpec, std::string_view object_name,
                                      const std::vector<ObservationRecord>& observations, const LogFn& log,
                                      std::chrono::milliseconds timeout, const std::optional<std::string>& cache_tag,
                                      const std::optional<Instant>& publication) {
    try {
        return run_find_orbit(mpec, object_name, observations, log, timeout, cache_tag, publication);
    } catch (const FindOrbTimeoutError& error) {
        FindOrbRun run{FindOrbResult{}, findorb_timeout_status(error)};
        log(shown_stored_text(run.status));  // stored in German, logged in the language in use
        return run;
    }
}

}  // namespace orvanta
