// Starting and stopping the background runs on the window thread: the start-up load, a refresh,
// the WAMO reports run, the repair of missing WAMO and Find_Orb files, and window actions.
#include <fmt/format.h>

#include "desktop/session/background_threads.hpp"
#include "desktop/session/background_workers.hpp"
#include "desktop/session/session.hpp"
#include "formatting/value_format.hpp"
#include "record_store/record_artifacts.hpp"

namespace orvanta {

void Session::start_startup_load() {
    set_progress(5, 100, "5.0 Prozent - Start");
    emit status_text(QStringLiteral("Start: Cache prüfen"));
    log("Start: prüfe lokalen Cache ...");
    if (const std::string warning = own_stations_warning(options_.own_stations); !warning.empty()) log(warning);
    set_active(RunKind::startup, true);
    const WorkerContext context = worker_context();
    const long generation = generation_;
    try {
        start_background_thread([context, generation] { startup_worker(context, generation); });
    } catch (...) {
        set_active(RunKind::startup, false);
        throw;
    }
}

void Session::renew_own_stations() {
    if (options_.own_stations.codes.empty() || shut_down_) return;
    const long request = ++own_stations_request_;
    start_background_thread([queue = queue_, stations = options_.own_stations.codes, records = *records_, request]() mutable {
        own_stations_worker(queue, std::move(stations), std::move(records), request);
    });
}

void Session::start_refresh(long count, std::optional<Instant> stop_before) {
    if (is_active(RunKind::refresh)) return;
    refresh_signals_ = std::make_shared<RefreshSignals>();
    refresh_started_ = options_.seams.monotonic_seconds();
    set_active(RunKind::refresh, true);
    const double bar_total = std::max(1.0, 3.0 * static_cast<double>(count));
    set_progress(0, bar_total, "0.0 Prozent - Rest --:--");
    const std::string suffix =
        stop_before ? " bis " + format_datetime(iso_or_none(std::optional<Instant>(stop_before))) : std::string();
    log(fmt::format("Starte Aktualisierung fuer {} MPECs{} ...", count, suffix));
    const WorkerContext context = worker_context();
    const auto stop = refresh_signals_;
    const long generation = generation_;
    try {
        start_background_thread([context, stop, count, stop_before, generation] {
            refresh_worker(context, stop, count, stop_before, generation);
        });
    } catch (...) {
        refresh_started_.reset();
        set_active(RunKind::refresh, false);
        throw;
    }
}

void Session::cancel() {
    bool applied = false;
    if (is_active(RunKind::refresh)) {
        refresh_signals_->commit_on_cancel.store(true);
        refresh_signals_->cancel.store(true);
        log("Abbruch angefordert: Scan wird nach dem aktuellen Arbeitsschritt als vollstaendiger Zwischenstand "
            "abgeschlossen.");
        applied = true;
    }
    if (background_run_active()) {
        wamo_signals_->interrupt_mode.store(false);
        wamo_signals_->cancel.store(true);
        log("Abbruch angefordert: WAMO-Hintergrundberichte stoppen nach dem aktuellen Bericht.");
        applied = true;
    }
    if (!applied) log("Kein laufender Scan oder WAMO-Hintergrundlauf zum Abbrechen.");
}

void Session::interrupt() {
    bool applied = false;
    if (is_active(RunKind::refresh)) {
        refresh_signals_->commit_on_cancel.store(false);
        refresh_signals_->cancel.store(true);
        log("Unterbrechen angefordert: Scan stoppt nach dem aktuellen Arbeitsschritt; vorhandener Cache bleibt "
            "erhalten.");
        applied = true;
    }
    if (background_run_active()) {
        wamo_signals_->interrupt_mode.store(true);
        wamo_signals_->cancel.store(true);
        log("Unterbrechen angefordert: WAMO-Hintergrundlauf stoppt nach dem aktuellen Bericht.");
        applied = true;
    }
    if (!applied) log("Kein laufender Scan oder WAMO-Hintergrundlauf zum Unterbrechen.");
}

void Session::start_wamo_reports(const std::vector<CacheRecord>& run_records, bool only_missing, double initial_delay) {
    if (background_run_active() || run_records.empty()) return;
    std::vector<CacheRecord> pending;
    for (const CacheRecord& record : run_records) {
        if (!only_missing || !wamo_artifacts_complete(record)) pending.push_back(record);
    }
    if (pending.empty()) {
        log("WAMO-All-Berichte sind im Cache vollständig; kein Hintergrundlauf nötig.");
        return;
    }
    wamo_signals_ = std::make_shared<WamoSignals>();
    wamo_update_count_ = 0;
    set_active(RunKind::wamo, true);
    log(fmt::format("Starte WAMO-All-Berichte schonend im Hintergrund fuer {} fehlende MPECs ...", pending.size()));
    const WorkerContext context = worker_context();
    const auto stop = wamo_signals_;
    try {
        start_background_thread([context, stop, pending = std::move(pending), initial_delay]() mutable {
            wamo_reports_worker(context, stop, std::move(pending), initial_delay);
        });
    } catch (...) {
        set_active(RunKind::wamo, false);
        throw;
    }
}

void Session::start_repair() {
    if (is_active(RunKind::refresh) || background_run_active()) {
        log("Reparatur nicht gestartet: es laeuft bereits ein Scan oder Hintergrundlauf.");
        return;
    }
    if (records_->empty()) {
        log("Reparatur nicht gestartet: keine Treffer im Cache geladen.");
        return;
    }
    std::vector<CacheRecord> pending = find_missing_artifacts(*records_);
    if (pending.empty()) {
        log("Reparatur: alle WAMO-Berichte und Find_Orb-Ausgaben sind vorhanden.");
        return;
    }
    wamo_signals_ = std::make_shared<WamoSignals>();
    wamo_update_count_ = 0;
    set_active(RunKind::repair, true);
    log(fmt::format("Reparatur startet fuer {} Treffer mit fehlenden WAMO-/Find_Orb-Artefakten ...", pending.size()));
    const WorkerContext context = worker_context();
    const auto stop = wamo_signals_;
    try {
        start_background_thread([context, stop, all = *records_, pending = std::move(pending)]() mutable {
            repair_missing_artifacts_worker(context, stop, std::move(all), std::move(pending));
        });
    } catch (...) {
        set_active(RunKind::repair, false);
        throw;
    }
}

void Session::build_website() {
    // "Website bauen" exists only in a local developer installation.
    if (!options_.website_build_unlocked) {
        log("Lokaler Website-Build ist in dieser Installation nicht freigeschaltet.");
        return;
    }
    if (is_active(RunKind::website)) {
        log("Website-Build laeuft bereits.");
        return;
    }
    emit website_build_starting();
    set_active(RunKind::website, true);
    set_progress(0, 100, "0.0 Prozent");
    log("Baue lokale Website aus aktuellem Cache ...");
    try {
        start_background_thread([queue = queue_] { website_worker(queue); });
    } catch (...) {
        set_active(RunKind::website, false);
        throw;
    }
}

void Session::run_in_background(std::string action_name, std::function<WindowContinuation(const LogFn& log)> work) {
    std::shared_ptr<MessageQueue> queue = queue_;
    // The continuation of a failure reaches the session through a guarded pointer: the session may
    // be gone when it runs (it then never runs, the queue being the session's).
    start_background_thread([queue, session = this, action_name = std::move(action_name), work = std::move(work)] {
        const LogFn log = [queue](std::string_view line) { queue->post("log", std::string(line)); };
        WindowContinuation continuation;
        std::string failure_text;
        try {
            continuation = work(log);
        } catch (const std::exception& error) {
            failure_text = fmt::format("{} fehlgeschlagen: {}", action_name, error.what());
        } catch (...) {
            failure_text = fmt::format("{} fehlgeschlagen: unbekannter Fehler", action_name);
        }
        if (!failure_text.empty()) {
            continuation = [session, failure_text] {
                session->log(failure_text);
                emit session->failure(QString::fromStdString(failure_text));
            };
        }
        if (continuation) queue->post("window_call", WindowCall{std::move(continuation)});
    });
}

}  // namespace orvanta
