#pragma once
// The detail windows that clicks in the results table open. Everything is called on the window
// thread; the Find_Orb run and the WAMO report, which may take up to a minute, run on a worker
// with a copy of the record, and the session's record update and the window follow on the window
// thread.
#include <QObject>

#include <chrono>
#include <functional>

#include "core/records.hpp"
#include "desktop/windows/text_windows.hpp"
#include "findorb/findorb_interface.hpp"

namespace orvanta {

class DetailWindows : public QObject {
    Q_OBJECT

public:
    DetailWindows(const WindowHost& host, QObject* parent = nullptr);

    // Single click on an MPEC cell: the cached page's text ("Gecachtes MPEC - {mpec}").
    void open_mpec(const CacheRecord& record);
    // Single click on an Unc. cell: the 10-day ephemeris ("Find_Orb Ephemeride 10 Tage - {mpec} {object}").
    void open_ephemeris(const CacheRecord& record);
    // The Find_Orb report text ("Find_Orb Pseudo-MPEC - {mpec} {object}"), as the record holds it.
    void open_find_orbit_text(const CacheRecord& record);
    // Runs the Find_Orb steps for a copy of the record on a worker (log lines reach the log as they
    // come); then, on the window thread, hands the changed fields to the session and calls
    // `on_ready` with the updated copy. An early stop has only logged; a failed run (time-out,
    // start) is logged and shown in a box; `on_ready` is called in every case.
    void ensure_find_orbit(const CacheRecord& record, std::function<void(const CacheRecord&)> on_ready,
                           std::chrono::milliseconds timeout = FINDORB_TIMEOUT);
    // Double click on an object cell: ensure_find_orbit, then open_find_orbit_text.
    void open_find_orbit_result(const CacheRecord& record);
    // Double click on a "Letzte Eins." cell: builds or reads the WAMO report on a worker, then
    // hands the record's new last submission to the session (the table rebuilds) and opens the
    // HTML report in the browser (or the text in a window with "Speichern"). A failure shows
    // "WAMO-Bericht konnte nicht erzeugt werden:" with the failure in a box and logs it.
    void open_wamo_report(const CacheRecord& record);

private:
    WindowHost host_;
};

}  // namespace orvanta
