#pragma once
// Surroundings of the window tests: the test program's QApplication (offscreen), seams that record
// every box, dialog, browser launch and clipboard use and answer from the test, a window built in
// a temporary program folder, and running the event loop until a condition holds.
#include <QImage>
#include <QPointer>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/orvanta_app.hpp"
#include "desktop/seams.hpp"
#include "tests/support/test_env.hpp"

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
};

// A window on recording seams. On destruction the runs are stopped, the window goes and the test
// waits for its background threads, so none outlives the program folder.
class DesktopHarness {
public:
    explicit DesktopHarness(HarnessOptions options = {});
    ~DesktopHarness();
    DesktopHarness(const DesktopHarness&) = delete;
    DesktopHarness& operator=(const DesktopHarness&) = delete;

    OrvantaApp& app();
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
    std::shared_ptr<RecordingSeams> seams_ = std::make_shared<RecordingSeams>();
    QPointer<OrvantaApp> app_;
};

// Runs the event loop until `condition` holds or `bound` passes (a guard against a hang, not a
// speed limit); gives the condition's last value.
bool run_until(const std::function<bool()>& condition,
               std::chrono::milliseconds bound = std::chrono::milliseconds(60000));
// Runs the event loop for a while.
void run_for(std::chrono::milliseconds duration);

}  // namespace orvanta::testing
