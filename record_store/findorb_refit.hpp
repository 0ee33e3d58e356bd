#pragma once
// Bringing a record's Find_Orb result up to date from its cached MPEC page: the steps behind a
// double click on an object, each early stop reported by one log line.
#include <chrono>

#include "core/log.hpp"
#include "core/records.hpp"
#include "core/translate.hpp"
#include "findorb/findorb_interface.hpp"
#include "findorb/findorb_runner.hpp"

namespace orvanta {

// Takes a run into the record: its status text; the RMS rounded to 3 decimals and the residual
// count when the result has them (a value that is no number ends the taking, what was taken
// stays); then the fields derived from Find_Orb's outputs.
void take_find_orbit_run(CacheRecord& record, const FindOrbRun& run);

// The log lines of the early stops (the terminal's quiet mode keeps them as warnings).
inline constexpr const char* FINDORB_NO_CACHED_MPEC = N_("No cached MPEC found for Find_Orb: {}");
inline constexpr const char* FINDORB_MPEC_UNREADABLE = N_("MPEC could not be read for Find_Orb: {}");
inline constexpr const char* FINDORB_NO_OBSERVATIONS = N_("No MPC-80 observations found for Find_Orb: {}");

// The cached page must exist (FINDORB_NO_CACHED_MPEC with the MPEC), be readable
// (FINDORB_MPEC_UNREADABLE with the failure) and hold observations (FINDORB_NO_OBSERVATIONS);
// each stop only logs and gives false. Otherwise logs "Computing/reading the local Find_Orb
// pseudo-MPEC for {mpec} ...", runs Find_Orb (its cache reused) and takes the run into the record. Failures of the run
// (time-out, start) reach the caller with the record unchanged.
bool ensure_find_orbit_fields(CacheRecord& record, const LogFn& log = log_noop,
                              std::chrono::milliseconds timeout = FINDORB_TIMEOUT);

}  // namespace orvanta
