#pragma once
// Bringing a record's Find_Orb result up to date from its cached MPEC page: the steps behind a
// double click on an object, each early stop reported by one log line.
#include <chrono>

#include "core/log.hpp"
#include "core/records.hpp"
#include "findorb/findorb_interface.hpp"
#include "findorb/findorb_runner.hpp"

namespace orvanta {

// Takes a run into the record: its status text; the RMS rounded to 3 decimals and the residual
// count when the result has them (a value that is no number ends the taking, what was taken
// stays); then the fields derived from Find_Orb's outputs.
void take_find_orbit_run(CacheRecord& record, const FindOrbRun& run);

// The cached page must exist ("Kein gecachtes MPEC fuer Find_Orb gefunden: {mpec}"), be readable
// ("MPEC konnte nicht fuer Find_Orb gelesen werden: {failure}") and hold observations ("Keine
// MPC-80-Beobachtungen fuer Find_Orb gefunden: {mpec}"); each stop only logs and gives false.
// Otherwise logs "Berechne/lese lokales Find_Orb-Pseudo-MPEC fuer {mpec} ...", runs Find_Orb (its
// cache reused) and takes the run into the record. Failures of the run (time-out, start) reach
// the caller with the record unchanged.
bool ensure_find_orbit_fields(CacheRecord& record, const LogFn& log = log_noop,
                              std::chrono::milliseconds timeout = FINDORB_TIMEOUT);

}  // namespace orvanta
