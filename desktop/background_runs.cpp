// Starting and stopping the background runs on the window thread: a refresh, the WAMO reports run
// and the repair of missing WAMO and Find_Orb files.
#include <QPushButton>
#include <fmt/format.h>

#include "desktop/background_threads.hpp"
#include "desktop/orvanta_app.hpp"
#include "formatting/value_format.hpp"
#include "record_store/record_artifacts.hpp"

namespace orvanta {

// Takes the count and stop date from the controls, marks the run as started, then hands copies of
// everything the worker needs to a background thread.
void OrvantaApp::start_refresh() {
    if (running) return;
    const long count = mpec_count_from_box();
    const std::optional<Instant> stop_before = scan_stop_before_date();
    move_count_slider(count);
    // A new signal object for each run, so a cancel flag set during an earlier run cannot stop
    // this one.
    refresh_signals = std::make_shared<RefreshSignals>();
    running = true;
    refresh_started_perf = seams().monotonic_seconds();
    if (refresh_button != nullptr) refresh_button->setEnabled(false);
    // Three progress steps per MPEC, never less than one: 10 MPECs give a total of 30, zero MPECs
    // give 1.
    const double bar_total = std::max(1.0, 3.0 * static_cast<double>(count));
    set_progress_display(0, bar_total, "0.0 Prozent - Rest --:--");
    const std::string suffix =
        stop_before ? " bis " + format_datetime(iso_or_none(std::optional<Instant>(stop_before))) : std::string();
    log(fmt::format("Starte Aktualisierung fuer {} MPECs{} ...", count, suffix));
    const WorkerContext context = worker_context();
    const auto stop = refresh_signals;
    // The worker receives the records generation as it is at the start, captured by value.
    const long generation = records_generation_;
    try {
        start_background_thread([context, stop, count, stop_before, generation] {
            _refresh_worker(context, stop, count, stop_before, generation);
        });
    } catch (...) {
        running = false;
        refresh_started_perf.reset();
        if (refresh_button != nullptr) refresh_button->setEnabled(true);
        throw;
    }
}

// Acts on every run in progress; a refresh and a WAMO run can both be told at once.
void OrvantaApp::cancel_current_run() {
    bool applied = false;
    if (running) {
        // The mode is stored before cancel so that a worker that sees cancel also sees which way
        // to stop, as atomic stores are sequentially consistent by default.
        refresh_signals->commit_on_cancel.store(true);
        refresh_signals->cancel.store(true);
        log("Abbruch angefordert: Scan wird nach dem aktuellen Arbeitsschritt als vollstaendiger Zwischenstand "
            "abgeschlossen.");
        applied = true;
    }
    if (wamo_running) {
        wamo_signals->interrupt_mode.store(false);
        wamo_signals->cancel.store(true);
        log("Abbruch angefordert: WAMO-Hintergrundberichte stoppen nach dem aktuellen Bericht.");
        applied = true;
    }
    if (!applied) log("Kein laufender Scan oder WAMO-Hintergrundlauf zum Abbrechen.");
}

// Works like cancel_current_run, but the refresh stops without committing and the WAMO run is
// flagged as interrupted.
void OrvantaApp::interrupt_current_run() {
    bool applied = false;
    if (running) {
        refresh_signals->commit_on_cancel.store(false);
        refresh_signals->cancel.store(true);
        log("Unterbrechen angefordert: Scan stoppt nach dem aktuellen Arbeitsschritt; vorhandener Cache bleibt "
            "erhalten.");
        applied = true;
    }
    if (wamo_running) {
        wamo_signals->interrupt_mode.store(true);
        wamo_signals->cancel.store(true);
        log("Unterbrechen angefordert: WAMO-Hintergrundlauf stoppt nach dem aktuellen Bericht.");
        applied = true;
    }
    if (!applied) log("Kein laufender Scan oder WAMO-Hintergrundlauf zum Unterbrechen.");
}

void OrvantaApp::start_wamo_reports_background(const std::vector<CacheRecord>& run_records, const RunStatistics&,
                                               bool only_missing, double initial_delay) {
    if (wamo_running || run_records.empty()) return;
    std::vector<CacheRecord> pending;
    for (const CacheRecord& record : run_records) {
        // With only_missing, records whose WAMO artifacts are already complete are skipped;
        // otherwise every record is queued.
        if (!only_missing || !wamo_artifacts_complete(record)) pending.push_back(record);
    }
    if (pending.empty()) {
        log("WAMO-All-Berichte sind im Cache vollständig; kein Hintergrundlauf nötig.");
        return;
    }
    // While wamo_running is set, a repair and a second WAMO run refuse to start.
    wamo_running = true;
    wamo_signals = std::make_shared<WamoSignals>();
    wamo_refresh_counter = 0;
    log(fmt::format("Starte WAMO-All-Berichte schonend im Hintergrund fuer {} fehlende MPECs ...", pending.size()));
    const WorkerContext context = worker_context();
    const auto stop = wamo_signals;
    try {
        // The lambda is mutable so that its own copy of pending can be moved on into the worker.
        start_background_thread([context, stop, pending = std::move(pending), initial_delay]() mutable {
            _wamo_reports_worker(context, stop, std::move(pending), initial_delay);
        });
    } catch (...) {
        // Clears the flag so a later start is not refused.
        wamo_running = false;
        throw;
    }
}

// Shares wamo_running, wamo_signals and the counter with the WAMO run, so cancel and interrupt
// reach it and the two never overlap.
void OrvantaApp::start_repair_missing_artifacts() {
    if (running || wamo_running) {
        log("Reparatur nicht gestartet: es laeuft bereits ein Scan oder Hintergrundlauf.");
        return;
    }
    if (records.empty()) {
        log("Reparatur nicht gestartet: keine Treffer im Cache geladen.");
        return;
    }
    std::vector<CacheRecord> pending = find_missing_artifacts(records);
    if (pending.empty()) {
        log("Reparatur: alle WAMO-Berichte und Find_Orb-Ausgaben sind vorhanden.");
        return;
    }
    wamo_running = true;
    wamo_signals = std::make_shared<WamoSignals>();
    wamo_refresh_counter = 0;
    if (repair_button != nullptr) repair_button->setEnabled(false);
    log(fmt::format("Reparatur startet fuer {} Treffer mit fehlenden WAMO-/Find_Orb-Artefakten ...", pending.size()));
    const WorkerContext context = worker_context();
    const auto stop = wamo_signals;
    try {
        // The worker gets its own copy of all records besides the pending ones, so later changes
        // to records on the window thread do not reach it.
        start_background_thread([context, stop, all = records, pending = std::move(pending)]() mutable {
            _repair_missing_artifacts_worker(context, stop, std::move(all), std::move(pending));
        });
    } catch (...) {
        wamo_running = false;
        if (repair_button != nullptr) repair_button->setEnabled(true);
        throw;
    }
}

}  // namespace orvanta
