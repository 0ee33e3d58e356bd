/*
 * Runs the main window's life cycle. The constructor builds the menu, writes the PID file, sets
 * the style and builds the UI, then binds tooltips and sets the icon; when timers are enabled it
 * schedules queue polling, the first cache load and showing the window. Every user action goes
 * through guarded, which turns exceptions into a log line and, for standard exceptions, an error
 * message. Log lines collect in a buffer and are written to the log view together, with the status
 * label showing the latest one. Closing raises the shared stop flags, waits briefly for a cache
 * write, ends child processes, removes the PID file if it is this process's, closes auxiliary
 * windows and deletes the window.
 */
#include "desktop/orvanta_app.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFont>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTextCursor>
#include <QTimer>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/child_process.hpp"
#include "core/constants.hpp"
#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "core/timestamps.hpp"
#include "desktop/child_windows.hpp"
#include "desktop/object_names.hpp"
#include "desktop/translations.hpp"
#include "desktop/window_fonts.hpp"
#include "presentation/desktop_texts.hpp"
#include "record_store/cache_stats.hpp"
#include "record_store/cache_store.hpp"

namespace orvanta {

namespace {

// A bar longer than this is drawn scaled, so that any count fits the bar's int range.
constexpr double BAR_STEPS_LIMIT = 1'000'000.0;

QString qt_text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The order of the calls matters: _bind_tooltips reads the hover specs that _build_ui registers.
// The timers start polling first, then load the cache, then show the window.
OrvantaApp::OrvantaApp(AppOptions options) : options_(std::move(options)) {
    setObjectName(object_names::MAIN_WINDOW);
    setWindowTitle(qt_text(std::string(APP_TITLE)));
    resize(1240, 820);
    setMinimumSize(980, 650);
    _build_menu();
    _write_pid();
    _configure_style();
    _build_ui();
    _bind_tooltips();
    _set_icon();
    // The close request arrives in closeEvent, which hands it to on_close.
    if (options_.start_timers) {
        // Runs without guarded, unlike the two later timers.
        QTimer::singleShot(100, this, [this] { _poll_queue(); });
        QTimer::singleShot(300, this, [this] { guarded("Start", [this] { startup_load_cache(); }); });
        QTimer::singleShot(500, this, [this] { guarded("Fensteranzeige", [this] { show_main_window(); }); });
    }
}

OrvantaApp::~OrvantaApp() {
    // Whatever still runs stops at its next step and finds the program closing.
    closing_->store(true);
    refresh_signals->cancel.store(true);
    wamo_signals->cancel.store(true);
}

int OrvantaApp::run() {
    // The loop ends when the main window is gone, also when it was closed before it was ever shown
    // (then no "last window closed" ends the application's loop).
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, [&loop] { loop.exit(0); });
    return loop.exec();
}

void OrvantaApp::_build_menu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("Info"));
    menu->setObjectName(object_names::INFO_MENU);
    menu->setTearOffEnabled(false);
    menu->addAction(QStringLiteral("Info"), this, [this] { guarded("Info", [this] { show_info(); }); });
    menu->addAction(QStringLiteral("Hilfe"), this, [this] { guarded("Hilfe", [this] { open_help(); }); });
    menu->addAction(QStringLiteral("Ueber"), this, [this] { guarded("Ueber", [this] { show_about(); }); });
    menu->addAction(QStringLiteral("Webseite"), this, [this] { guarded("Webseite", [this] { open_website(); }); });
}

// Writes this process's id atomically; on_close removes the file only while it still holds this
// id.
void OrvantaApp::_write_pid() { write_file_atomic(at_root(PID_FILE), std::to_string(::getpid())); }

void OrvantaApp::_configure_style() {
    // A flat, light theme; where the platform lacks it the default stays. The Windows fonts fall
    // back to the nearest installed faces (desktop/window_fonts.cpp); the standard dialogs speak
    // German.
    if (QStyle* flat = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(flat);
    use_window_fonts();
    use_german_toolkit_texts();
    setStyleSheet(QStringLiteral(
        "QPushButton { font-family: 'Segoe UI'; font-size: 9pt; }"
        "QFrame#header_band { background: #12202f; }"
        "QLabel[header=\"true\"] { color: #f5f7fa; background: #12202f; }"
        "QLabel[subheader=\"true\"] { color: #b8c4d0; background: #12202f; }"));
}

// The reporting itself is wrapped in try, so a failure while logging or showing the message cannot
// escape into Qt's event loop. Exceptions not derived from std::exception are only logged.
void OrvantaApp::guarded(const char* what, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        try {
            log(fmt::format("Fehler bei {}: {}", what, error.what()));
            seams().error(this, qt_text(error.what()));
        } catch (...) {
        }
    } catch (...) {
        try {
            log(fmt::format("Fehler bei {}: unbekannter Fehler", what));
        } catch (...) {
        }
    }
}

// ---- Log and progress ----------------------------------------------------------------------

void OrvantaApp::append_log_line(const std::string& message) {
    // Lines get an HH:MM:SS stamp and collect in the buffer; the last message becomes the pending
    // status text.
    const std::string stamp = local_time_text(seams().now(), "%H:%M:%S");
    pending_log_text_ += fmt::format("[{}] {}\n", stamp, message);
    pending_status_ = message;
}

// Writes all buffered lines in one insertion. For example, after appending "A" and "B", a single
// flush adds both lines and the status shows "B". Returns early when nothing is buffered.
void OrvantaApp::flush_log_lines() {
    if (pending_log_text_.empty()) return;
    const QString text = qt_text(pending_log_text_);
    pending_log_text_.clear();
    if (log_text != nullptr) {
        // A cursor on the document inserts at the end, regardless of where the user's cursor or
        // selection is in the view.
        QTextCursor end(log_text->document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
        log_text->verticalScrollBar()->setValue(log_text->verticalScrollBar()->maximum());
    }
    if (status_label != nullptr) status_label->setText(qt_text(pending_status_));
}

void OrvantaApp::log(const std::string& message) {
    append_log_line(message);
    flush_log_lines();
}

void OrvantaApp::clear_log() {
    // Buffered lines are dropped too, so a later flush cannot bring back text from before the
    // clear.
    pending_log_text_.clear();
    if (log_text != nullptr) log_text->clear();
    if (status_label != nullptr) status_label->setText(QStringLiteral("Ablauf geloescht."));
}

// Non-finite input falls back to a value of 0 and a maximum of 1; the top is at least 1 and the
// value is held to 0..top. Above one million steps both are scaled: a maximum of 5,000,000 and a
// value of 2,500,000 give a range of 0..1,000,000 and a value of 500,000.
void OrvantaApp::set_progress_display(double value, double maximum, std::optional<std::string> text) {
    if (!std::isfinite(maximum)) maximum = 1;
    if (!std::isfinite(value)) value = 0;
    const double top = std::max(1.0, maximum);
    const double shown = std::clamp(value, 0.0, top);
    if (progress != nullptr) {
        const double scale = top > BAR_STEPS_LIMIT ? BAR_STEPS_LIMIT / top : 1.0;
        progress->setRange(0, static_cast<int>(std::lround(top * scale)));
        progress->setValue(static_cast<int>(std::lround(shown * scale)));
    }
    if (progress_label != nullptr) {
        progress_label->setText(qt_text(text ? *text : progress_percent_text(shown, top)));
    }
}

std::string OrvantaApp::scan_progress_text(double done, double total) const {
    std::optional<double> elapsed;
    // Elapsed time is passed on only once a refresh start has been recorded.
    if (refresh_started_perf) elapsed = options_.seams.monotonic_seconds() - *refresh_started_perf;
    return orvanta::scan_progress_text(done, total, elapsed);
}

void OrvantaApp::schedule_progress_reset(int delay_ms) {
    // Passes an empty string rather than no text, so the label is cleared instead of showing "0
    // %"-style percent text.
    QTimer::singleShot(delay_ms, this, [this] { guarded("Fortschritt", [this] { set_progress_display(0, 100, ""); }); });
}

void OrvantaApp::log_cache_audit(const std::vector<CacheRecord>& audit_records, const RunStatistics& audit_stats) {
    for (const std::string& line : cache_audit_lines(audit_records, audit_stats)) log(line);
}

void OrvantaApp::replace_records(CacheContents contents) {
    records = std::move(contents.records);
    stats = std::move(contents.stats);
    // The generation counts up with each replacement, telling users of the records that the set
    // has changed.
    ++records_generation_;
    if (cache_label != nullptr) cache_label->setText(qt_text(cache_status_label(stats)));
    if (hit_rate_label != nullptr) hit_rate_label->setText(qt_text(orvanta::hit_rate_label(stats)));
    populate_records();
}

void OrvantaApp::load_cache_into_ui() {
    CacheContents loaded;
    try {
        loaded = load_cache_records_with_stats();
    } catch (const std::exception& error) {
        // The records shown stay as they were.
        log(fmt::format("Cache konnte nicht gelesen werden: {}", error.what()));
        seams().error(this, qt_text(fmt::format("Cache konnte nicht gelesen werden:\n{}", error.what())));
        return;
    }
    replace_records(std::move(loaded));
    log(fmt::format("Cache eingelesen: {} Treffer aus {}.", records.size(), at_root(CACHE_FILE).string()));
    log_cache_audit(records, stats);
    log("WAMO-Hintergrundberichte werden beim Cache-Laden nicht automatisch gestartet; fehlende Berichte entstehen "
        "nach Aktualisierungen oder per Doppelklick.");
}

// ---- Auxiliary windows -----------------------------------------------------------------------

void OrvantaApp::register_child_window(QWidget* window, const std::string& title) {
    orvanta::register_child_window(window, title);
}

// Titles and guarded pointers are taken before the question, because windows can close while the
// question is open.
void OrvantaApp::close_program_windows() {
    const auto listed = OPEN_CHILD_WINDOWS.open_windows();
    if (listed.empty()) {
        seams().info(this, QStringLiteral("Keine von Orvanta geoeffneten Zusatzfenster vorhanden."));
        return;
    }
    std::vector<std::string> titles;
    std::vector<QPointer<QWidget>> windows;
    for (const auto& [window, title] : listed) {
        titles.push_back(title);
        windows.emplace_back(window);
    }
    if (!seams().ask_yes_no(this, qt_text(child_window_list_text(titles)))) return;
    for (const QPointer<QWidget>& window : windows) {
        if (window.isNull()) continue;  // closed while the question was open
        try {
            delete window.data();
        } catch (...) {
        }
    }
}

// ---- Closing ---------------------------------------------------------------------------------

void OrvantaApp::closeEvent(QCloseEvent* event) {
    guarded("Schliessen", [this] { on_close(); });
    event->accept();
}

void OrvantaApp::on_close() {
    // Runs once only, even if several close requests arrive.
    if (closed_) return;
    closed_ = true;
    // Runs stop at their next step; a cache write in progress may finish (it replaces the file in
    // one step anyway); Find_Orb processes are ended so they leave nothing half-written behind.
    closing_->store(true);
    // commit_on_cancel is cleared before cancel is set, so a run that sees the cancel already sees
    // the cleared flag; interrupt_mode is set before the WAMO cancel in the same way.
    refresh_signals->commit_on_cancel.store(false);
    refresh_signals->cancel.store(true);
    wamo_signals->interrupt_mode.store(true);
    wamo_signals->cancel.store(true);
    // Waits at most five seconds for a running cache write.
    wait_for_cache_write(std::chrono::seconds(5));
    kill_running_child_processes();
    try {
        const fs::path pid_file = at_root(PID_FILE);
        const auto content = read_text_file_if_exists(pid_file);
        // The file is removed only when its trimmed content is this process's id, so a file
        // written by another instance is left in place.
        if (content && trim(*content) == std::to_string(::getpid())) fs::remove(pid_file);
    } catch (...) {
        // A PID file that cannot be checked or removed is left alone.
    }
    for (const auto& [window, title] : OPEN_CHILD_WINDOWS.open_windows()) {
        window->close();
    }
    // The main window goes once the close request is done with, shown or not.
    setAttribute(Qt::WA_DeleteOnClose);
    deleteLater();
}

WorkerContext OrvantaApp::worker_context() const {
    // Workers share the event queue and the closing flag with the window, and use the configured
    // background pause.
    return WorkerContext{queue_, closing_, options_.background_pause_seconds};
}

}  // namespace orvanta
