#pragma once
// The detail windows that clicks in the results table open, and the report buttons of the log
// block. Everything is called on the window thread; the Find_Orb run and the WAMO report, which
// may take up to a minute, run on a worker with a copy of the record, and the record update and
// the window follow on the window thread.
#include <chrono>
#include <functional>

#include "core/records.hpp"
#include "findorb/findorb_interface.hpp"

namespace orvanta {

class OrvantaApp;

// Single click on an MPEC cell: the cached page's text ("Gecachtes MPEC - {mpec}").
void open_mpec_window(OrvantaApp& app, const CacheRecord& record);

// Single click on an Unc. cell: the 10-day ephemeris ("Find_Orb Ephemeride 10 Tage - {mpec} {object}").
void open_ephemeris_window(OrvantaApp& app, const CacheRecord& record);

// The Find_Orb report text ("Find_Orb Pseudo-MPEC - {mpec} {object}"), as the cache holds it.
void open_find_orbit_window(OrvantaApp& app, const CacheRecord& record);

// Runs the Find_Orb steps for a copy of the record on a worker (log lines reach the log as they
// come); then, on the window thread, applies the changed fields to the application's records of
// that MPEC and calls `on_ready` with the updated copy. An early stop has only logged; a failed
// run (time-out, start) is logged and shown in a box; `on_ready` is called in every case.
void ensure_find_orbit_for_record(OrvantaApp& app, const CacheRecord& record,
                                  std::function<void(const CacheRecord&)> on_ready,
                                  std::chrono::milliseconds timeout = FINDORB_TIMEOUT);

// Double click on an object cell: ensure_find_orbit_for_record, then open_find_orbit_window.
void open_find_orbit_result(OrvantaApp& app, const CacheRecord& record);

// Double click on a "Letzte Eins." cell: builds or reads the WAMO report on a worker, then takes
// the record's new last submission into the application's records, rebuilds the table and opens
// the HTML report in the browser (or the text in a window with "Speichern"). A failure shows
// "WAMO-Bericht konnte nicht erzeugt werden:" with the failure in a box and logs it.
void open_wamo_report_window(OrvantaApp& app, const CacheRecord& record);

}  // namespace orvanta
