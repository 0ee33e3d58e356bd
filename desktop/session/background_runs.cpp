// Starting and stopping the background runs on the window thread: the start-up load, a refresh,
// the WAMO reports run, the repair of missing WAMO and Find_Orb files, and window actions.
#include <fmt/format.h>

#include "desktop/session/background_threads.hpp"
#include "desktop/session/background_workers.hpp"
#include "desktop/session/session.hpp"
#include "formatting/value_format.hpp"
#include "record_store/record_artifacts.hpp"
#include "core/translate.hpp"

namespace orvanta {

void Session::start_startup_load() {
    // The bar opens at 5 of 100, so the start-up shows progress before the worker posts its own
    // steps at 15 and 35.
    set_progress(5, 100, trf("{:.1f} percent - {}", 5.0, orvanta::tr("Start")));
    emit status_text(QString::fromUtf8(orvanta::tr("Start: checking cache")));
    log(orvanta::tr("Start: checking local cache ..."));
    if (const std::string warning = own_stations_warning(options_.own_stations); !warning.empty()) log(warning);
    set_active(RunKind::startup, true);
    // Context and generation are copied by value, so the worker reports with the generation that
    // was current when it started.
    const WorkerContext context = worker_context();
    const long generation = generation_;
    // The run is marked active before the thread exists; if starting the thread throws, the mark
    // is taken back and the error passed on, so the run is never left marked as running.
    try {
        start_background_thread([context, generation] { startup_worker(context, generation); });
    } catch (...) {
        set_active(RunKind::startup, false);
        throw;
    }
}

void Session::renew_own_stations() {
    // Nothing happens without own station codes or after shutdown.
    if (options_.own_stations.codes.empty() || shut_down_) return;
    // Each request gets the next number, and the worker's result carries it back with its table.
    const long request = ++own_stations_request_;
    // The codes and all records are copied into the thread, so the worker never reads the
    // session's own containers.
    start_background_thread([queue = queue_, stations = options_.own_stations.codes, records = *records_, request]() mutable {
        own_stations_worker(queue, std::move(stations), std::move(records), request);
    });
}

void Session::start_refresh(long count, std::optional<Instant> stop_before) {
    // A second refresh while one runs is ignored without a log line.
    if (is_active(RunKind::refresh)) return;
    // Fresh signals for each run, so a cancel flag left set by an earlier run cannot stop this
    // one.
    refresh_signals_ = std::make_shared<RefreshSignals>();
    refresh_started_ = options_.seams.monotonic_seconds();
    set_active(RunKind::refresh, true);
    // Three bar steps per MPEC, at least 1 so that a count of 0 gives no zero total; for example a
    // count of 50 gives a bar total of 150.
    const double bar_total = std::max(1.0, 3.0 * static_cast<double>(count));
    set_progress(0, bar_total, trf("{:.1f} percent - remaining {}", 0.0, "--:--"));
    const auto counted = static_cast<unsigned long>(count);
    log(stop_before ? trf_n("Starting refresh for {} MPEC up to {} ...", "Starting refresh for {} MPECs up to {} ...",
                            counted, count, format_datetime(iso_or_none(std::optional<Instant>(stop_before))))
                    : trf_n("Starting refresh for {} MPEC ...", "Starting refresh for {} MPECs ...", counted, count));
    const WorkerContext context = worker_context();
    const auto stop = refresh_signals_;
    const long generation = generation_;
    try {
        start_background_thread([context, stop, count, stop_before, generation] {
            refresh_worker(context, stop, count, stop_before, generation);
        });
    } catch (...) {
        // A thread that could not start undoes the start time and the active mark before the error
        // is passed on.
        refresh_started_.reset();
        set_active(RunKind::refresh, false);
        throw;
    }
}

void Session::cancel() {
    bool applied = false;
    if (is_active(RunKind::refresh)) {
        // Cancel keeps the scan's state so far (commit_on_cancel true); interrupt below stores
        // false so the existing cache is kept. The mode is stored before the cancel flag, so a
        // worker that sees the flag reads the matching mode.
        refresh_signals_->commit_on_cancel.store(true);
        refresh_signals_->cancel.store(true);
        log(orvanta::tr("Cancel requested: the scan ends after the current step as a complete intermediate state."));
        applied = true;
    }
    // One call can stop both a scan and a background run; the log names each that was asked to
    // stop.
    if (background_run_active()) {
        // For WAMO and repair, interrupt_mode false means cancel: the WAMO worker then still
        // writes its records at the end.
        wamo_signals_->interrupt_mode.store(false);
        wamo_signals_->cancel.store(true);
        log(orvanta::tr("Cancel requested: WAMO background reports stop after the current report."));
        applied = true;
    }
    if (!applied) log(orvanta::tr("No running scan or WAMO background run to cancel."));
}

void Session::interrupt() {
    bool applied = false;
    if (is_active(RunKind::refresh)) {
        refresh_signals_->commit_on_cancel.store(false);
        refresh_signals_->cancel.store(true);
        log(orvanta::tr("Interrupt requested: the scan stops after the current step; the existing cache is kept."));
        applied = true;
    }
    if (background_run_active()) {
        // interrupt_mode true makes the WAMO worker skip its closing write.
        wamo_signals_->interrupt_mode.store(true);
        wamo_signals_->cancel.store(true);
        log(orvanta::tr("Interrupt requested: the WAMO background run stops after the current report."));
        applied = true;
    }
    if (!applied) log(orvanta::tr("No running scan or WAMO background run to interrupt."));
}

void Session::start_wamo_reports(const std::vector<CacheRecord>& run_records, bool only_missing, double initial_delay) {
    // Does nothing while another background run is active or when no records are given.
    if (background_run_active() || run_records.empty()) return;
    std::vector<CacheRecord> pending;
    for (const CacheRecord& record : run_records) {
        // With only_missing, records whose WAMO artefacts are already complete are dropped; for
        // example 10 records with 7 complete leave 3 pending.
        if (!only_missing || !wamo_artifacts_complete(record)) pending.push_back(record);
    }
    if (pending.empty()) {
        log(orvanta::tr("WAMO all-reports are complete in the cache; no background run needed."));
        return;
    }
    // New signals and a zeroed update count for each run, as in start_repair.
    wamo_signals_ = std::make_shared<WamoSignals>();
    wamo_update_count_ = 0;
    set_active(RunKind::wamo, true);
    log(trf_n("Starting WAMO all-reports gently in the background for {} missing MPEC ...",
              "Starting WAMO all-reports gently in the background for {} missing MPECs ...", pending.size(),
              pending.size()));
    const WorkerContext context = worker_context();
    const auto stop = wamo_signals_;
    try {
        // The pending list is moved into the thread; the worker then owns it.
        start_background_thread([context, stop, pending = std::move(pending), initial_delay]() mutable {
            wamo_reports_worker(context, stop, std::move(pending), initial_delay);
        });
    } catch (...) {
        set_active(RunKind::wamo, false);
        throw;
    }
}

void Session::start_repair() {
    // Repair refuses to start beside a scan or another background run and logs the reason.
    if (is_active(RunKind::refresh) || background_run_active()) {
        log(orvanta::tr("Repair not started: a scan or background run is already running."));
        return;
    }
    if (records_->empty()) {
        log(orvanta::tr("Repair not started: no matches loaded in the cache."));
        return;
    }
    // Only records lacking WAMO or Find_Orb artefacts are pending; none means no run.
    std::vector<CacheRecord> pending = find_missing_artifacts(*records_);
    if (pending.empty()) {
        log(orvanta::tr("Repair: all WAMO reports and Find_Orb outputs are present."));
        return;
    }
    wamo_signals_ = std::make_shared<WamoSignals>();
    wamo_update_count_ = 0;
    set_active(RunKind::repair, true);
    log(trf_n("Repair starts for {} match with missing WAMO/Find_Orb artefacts ...",
              "Repair starts for {} matches with missing WAMO/Find_Orb artefacts ...", pending.size(), pending.size()));
    const WorkerContext context = worker_context();
    const auto stop = wamo_signals_;
    try {
        // The worker gets a copy of every record as well as the pending ones, because the repair
        // writes all records back.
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
        log(orvanta::tr("The local website build is not enabled in this installation."));
        return;
    }
    // A second build while one runs is refused with a log line.
    if (is_active(RunKind::website)) {
        log(orvanta::tr("Website build is already running."));
        return;
    }
    // website_build_starting is emitted before the run is marked active and the bar is reset.
    emit website_build_starting();
    set_active(RunKind::website, true);
    set_progress(0, 100, trf("{:.1f} percent", 0.0));
    log(orvanta::tr("Building local website from the current cache ..."));
    try {
        start_background_thread([queue = queue_] { website_worker(queue); });
    } catch (...) {
        set_active(RunKind::website, false);
        throw;
    }
}

// Runs `work` on a background thread with a log that posts to the queue; the window continuation
// it returns is posted as "window_call". An empty continuation posts nothing.
void Session::run_in_background(std::string action_name, std::function<WindowContinuation(const LogFn& log)> work) {
    std::shared_ptr<MessageQueue> queue = queue_;
    // The continuation of a failure reaches the session through a guarded pointer: the session may
    // be gone when it runs (it then never runs, the queue being the session's).
    start_background_thread([queue, session = this, action_name = std::move(action_name), work = std::move(work)] {
        // Log lines go through the queue rather than the session, since this runs off the window
        // thread.
        const LogFn log = [queue](std::string_view line) { queue->post("log", std::string(line)); };
        WindowContinuation continuation;
        std::string failure_text;
        try {
            continuation = work(log);
        } catch (const std::exception& error) {
            failure_text = trf("{} failed: {}", action_name, error.what());
        } catch (...) {
            failure_text = trf("{} failed: {}", action_name, orvanta::tr("unknown error"));
        }
        // A failure replaces any continuation with one that logs the text and emits `failure` on
        // the session.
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
