#pragma once
// Running Find_Orb on the observations of one run target, with a cache of its outputs per target:
// the same observations are never run twice.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"
#include "core/json_io.hpp"
#include "core/log.hpp"
#include "core/records.hpp"
#include "core/timestamps.hpp"
#include "findorb/findorb_interface.hpp"
#include "findorb/findorb_result.hpp"

namespace orvanta {

// What a call of run_find_orbit gives: the Find_Orb result and the status text.
struct FindOrbRun {
    FindOrbResult result;
    std::string status;
};

// Find_Orb had not ended at the time-out and was killed; nothing of the run was kept. Carries the
// executable as found and the limit, so a caller can name both in a status text.
class FindOrbTimeoutError : public OrvantaError {
public:
    using OrvantaError::OrvantaError;
    FindOrbTimeoutError(const std::string& message, std::string executable, std::chrono::milliseconds timeout)
        : OrvantaError(message), executable_(std::move(executable)), timeout_(timeout) {}

    const std::string& executable() const { return executable_; }
    std::chrono::milliseconds timeout() const { return timeout_; }

private:
    std::string executable_;
    std::chrono::milliseconds timeout_{FINDORB_TIMEOUT};
};

inline constexpr std::string_view FINDORB_NOT_FOUND_STATUS =
    "find_orbit nicht gefunden; Anzeige nutzt publizierte MPEC-Residuals.";

// The text of "zobs.txt" as Latin-1 bytes: for every observation line of at least 80 characters,
// in the given order, the object name cut to 12 characters and right-aligned in 12, then
// characters 13 to 80 of the line; each line ended by a line feed. Shorter lines are left out.
// Characters outside Latin-1 become "?" (one each, so the columns stay in place), control
// characters in the name become blanks; empty when no line is long enough.
std::string findorb_input_text(std::string_view object_name, const std::vector<ObservationRecord>& observations);

// The summary key that records the EPHEM_START of a run that was asked for the ephemeris.
inline constexpr const char* FINDORB_SUMMARY_EPHEMERIS_KEY = "ephemeris_start";

// Runs Find_Orb on the observations, or reuses the outputs of an earlier run of the same input,
// in the target folder findorb_target_dir(cache_tag or mpec). Runs are serialised: they share one
// working folder. A time-out throws FindOrbTimeoutError and keeps nothing; an unreadable summary
// and errors of the file system or of the start throw OrvantaError. A non-zero exit code is only
// recorded.
//
// `publication` (given for the run on all observations of an MPEC) asks Find_Orb, where it is
// asked at all (FINDORB_ASKS_FOR_EPHEMERIS), for the hourly ephemeris of the ten days from that
// moment; the summary then records its start under FINDORB_SUMMARY_EPHEMERIS_KEY. A cached run of
// the same input whose target folder has no "ephemeri.txt" is run once more, unless it was already
// asked for that ephemeris.
FindOrbRun run_find_orbit(std::string_view mpec, std::string_view object_name,
                          const std::vector<ObservationRecord>& observations, const LogFn& log = log_noop,
                          std::chrono::milliseconds timeout = FINDORB_TIMEOUT,
                          const std::optional<std::string>& cache_tag = std::nullopt,
                          const std::optional<Instant>& publication = std::nullopt);

}  // namespace orvanta
