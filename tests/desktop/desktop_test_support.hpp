#pragma once
// Surroundings of the window tests: the test program's QApplication (offscreen), seams that record
// every box, dialog, browser launch and clipboard use and answer from the test, a window built in
// a temporary program folder, its parts found by object name, the session's private queue reached
// through SessionProbe, and running the event loop until a condition holds.
#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QSignalSpy>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/main_window/main_window.hpp"
#include "desktop/main_window/results_panel.hpp"
#include "desktop/main_window/scan_controls.hpp"
#include "desktop/session/session.hpp"
#include "desktop/widgets/object_names.hpp"
#include "desktop/widgets/seams.hpp"
#include "desktop/windows/detail_windows.hpp"
#include "desktop/windows/text_windows.hpp"
#include "tests/support/test_env.hpp"

class QTableView;

namespace orvanta::testing {

struct RecordedBox {
    std::string kind;  // "info", "warning", "error", "question"
    std::string text;
};

class RecordingSeams {
public:
    std::vector<RecordedBox> boxes;
    std::deque<bool> yes_no_answers;  // answers to the next questions; `default_answer` after them
    bool default_answer = true;
    // Called while a question box is "open" (to close windows behind the user's back, say).
    std::function<void()> during_question;
    std::vector<std::string> opened_urls;
    bool browser_starts = true;  // false: the launcher fails
    std::vector<FileDialogRequest> dialogs;
    std::optional<std::filesystem::path> save_answer;
    std::optional<std::filesystem::path> open_answer;
    std::string clipboard_text;
    QImage clipboard_image;
    std::chrono::system_clock::time_point now{};  // the clock; set by the test
    double monotonic = 1000.0;                   // monotonic seconds; set by the test

    RecordingSeams();
    DesktopSeams seams();
    std::vector<std::string> box_texts(const std::string& kind) const;
};

struct HarnessOptions {
    bool start_timers = false;
    // The program folder: a fresh one of the harness, or one the test made (a fake Find_Orb install).
    bool own_program_folder = true;
    // MPC and WAMO addresses; empty: an address where nothing answers.
    std::string base_url;
    std::string wamo_url;
    double wamo_start_delay_seconds = 0.05;
    double background_pause_seconds = 0.0;
    // The user's settings folder (XDG_CONFIG_HOME), where the window remembers its layout; empty:
    // a fresh temporary one of the harness. Tests that restart the window give both the same.
    std::filesystem::path config_home;
};

// The session's private side, for tests that drive its queue by hand.
class SessionProbe {
public:
    static void post(Session& session, std::string kind, MessagePayload payload = {}) {
        session.post(std::move(kind), std::move(payload));
    }
    // One poll tick (which schedules the next one 100 ms later, as the timer's does).
    static void poll(Session& session) { session.poll_queue(); }
    static MessageQueue& queue(Session& session) { return *session.queue_; }
    static void set_active(Session& session, RunKind kind, bool active) { session.set_active(kind, active); }
    static std::optional<double> refresh_started(const Session& session) { return session.refresh_started_; }
    static void set_refresh_started(Session& session, std::optional<double> started) {
        session.refresh_started_ = started;
    }
    static long wamo_update_count(const Session& session) { return session.wamo_update_count_; }
    // Stops whatever runs without writing (as closing does, without ending the window).
    static void stop_runs(Session& session) {
        session.refresh_signals_->commit_on_cancel.store(false);
        session.refresh_signals_->cancel.store(true);
        session.wamo_signals_->cancel.store(true);
    }
};

// A part of the window by its object name; null where none is.
template <class Widget = QWidget>
Widget* find(QObject& root, const char* name) {
    return root.findChild<Widget*>(QString::fromUtf8(name));
}
// The window's parts.
ResultsPanel& results(MainWindow& window);
ScanControls& scan_controls(MainWindow& window);
QTableView* results_view(MainWindow& window);
std::string text_of(MainWindow& window, const char* label_name);
// Gives the session these records and statistics (the table rebuilds).
void set_records(MainWindow& window, std::vector<CacheRecord> records, RunStatistics stats = {});
// What the window's auxiliary windows are made with, and the window's own detail windows.
WindowHost window_host(MainWindow& window);
DetailWindows& detail_windows(MainWindow& window);
// Clicks the push button of that name.
void click(MainWindow& window, const char* button_name);
// Triggers the "Info" menu's entry of that text ("Info", "Hilfe", "Über", "Webseite").
void trigger_info_menu(MainWindow& window, const QString& entry);

// A window on recording seams. On destruction the runs are stopped, the window goes and the test
// waits for its background threads, so none outlives the program folder.
class DesktopHarness {
public:
    explicit DesktopHarness(HarnessOptions options = {});
    ~DesktopHarness();
    DesktopHarness(const DesktopHarness&) = delete;
    DesktopHarness& operator=(const DesktopHarness&) = delete;

    MainWindow& app();
    Session& session() { return app().session(); }
    bool app_alive() const { return !app_.isNull(); }
    RecordingSeams& seams() { return *seams_; }
    std::filesystem::path root() const;

    // The log area's text.
    std::string log_text();
    bool log_contains(const std::string& text);
    // Lines of the log without their "[HH:MM:SS] " stamp.
    std::vector<std::string> log_messages();

private:
    std::optional<TempProgramFolder> folder_;
    std::optional<ScopedEnv> base_env_;
    std::optional<ScopedEnv> wamo_env_;
    std::filesystem::path own_config_home_;  // removed at the end; empty when the test gave one
    std::optional<ScopedEnv> config_env_;
    std::shared_ptr<RecordingSeams> seams_ = std::make_shared<RecordingSeams>();
    QPointer<MainWindow> app_;
};

// Runs the event loop until `condition` holds or `bound` passes (a guard against a hang, not a
// speed limit); gives the condition's last value.
bool run_until(const std::function<bool()>& condition,
               std::chrono::milliseconds bound = std::chrono::milliseconds(60000));
// Runs the event loop for a while.
void run_for(std::chrono::milliseconds duration);
// Runs the event loop until the spy has caught `count` signals in all (a guard as above).
bool wait_for_signals(QSignalSpy& spy, int count = 1,
                      std::chrono::milliseconds bound = std::chrono::milliseconds(60000));
// Shows the window and runs the event loop until it is exposed (laid out at its size).
void show_and_wait(QWidget& window);

}  // namespace orvanta::testing
