// Start-up: the cache is loaded on a worker right after the window appears, and the window is
// brought to the front.
#include <QLabel>
#include <QTimer>
#include <fmt/format.h>

#include "core/storage_stats.hpp"
#include "desktop/background_threads.hpp"
#include "desktop/orvanta_app.hpp"

namespace orvanta {

void OrvantaApp::startup_load_cache() {
    set_progress_display(5, 100, "5.0 Prozent - Start");
    if (status_label != nullptr) status_label->setText(QStringLiteral("Start: Cache prüfen"));
    log("Start: prüfe lokalen Cache ...");
    startup_running = true;
    const WorkerContext context = worker_context();
    const long generation = records_generation_;
    try {
        start_background_thread([context, generation] { _startup_worker(context, generation); });
    } catch (...) {
        startup_running = false;
        throw;
    }
}

void OrvantaApp::_startup_worker(WorkerContext context, long generation) {
    MessageQueue& queue = *context.queue;
    try {
        queue.post("startup_progress", StartupProgress{15, "Cachegröße ermitteln"});
        queue.post("log", cache_storage_summary());
        queue.post("startup_progress", StartupProgress{35, "Cache-Datei lesen"});
        queue.post("startup_done", LoadedRecords{load_cache_records_with_stats(), generation, false});
    } catch (const std::exception& error) {
        queue.post("startup_error", FailureReport{error.what(), failure_details("Start: Cache lesen", error)});
    } catch (...) {
        queue.post("startup_error", FailureReport{"unbekannter Fehler", "Ablauf: Start: Cache lesen"});
    }
}

void OrvantaApp::show_main_window() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    // Briefly on top, so that the window is not hidden behind the terminal that started it.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    QTimer::singleShot(1200, this, [this] {
        guarded("Fensteranzeige", [this] {
            setWindowFlag(Qt::WindowStaysOnTopHint, false);
            show();
        });
    });
}

}  // namespace orvanta
