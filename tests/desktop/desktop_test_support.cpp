/*
 * Builds the window tests' harness. RecordingSeams turns every message box, question, browser
 * launch, file dialog, clipboard use and clock read into a lambda that writes into its own public
 * fields and answers from values the test set. DesktopHarness points the server addresses at a
 * port where nothing answers and the settings folder at a private temporary one, then builds a
 * MainWindow on those seams. Its destructor stops runs, deletes the windows and waits for
 * background threads before the folders go. The free helpers find parts by object name or type,
 * and run_until and run_for pump the event loop in short slices.
 */
#include "tests/desktop/desktop_test_support.hpp"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <unistd.h>

#include <cstdint>
#include <thread>

#include "desktop/session/background_threads.hpp"
#include "desktop/widgets/tooltip.hpp"
#include "core/paths.hpp"
#include "desktop/widgets/child_windows.hpp"

namespace orvanta::testing {

RecordingSeams::RecordingSeams() {
    // 2026-05-25 12:00:00 UTC.
    now = std::chrono::system_clock::time_point(std::chrono::seconds(1779710400));
}

DesktopSeams RecordingSeams::seams() {
    DesktopSeams seams;
    // Each box seam appends its kind and text. The lambdas capture this, so the RecordingSeams
    // must outlive whatever holds these seams.
    auto box = [this](const char* kind) {
        return [this, kind](QWidget*, const QString& text) { boxes.push_back({kind, text.toStdString()}); };
    };
    seams.info = box("info");
    seams.warning = box("warning");
    seams.error = box("error");
    // Records the question, runs the test's hook while it is "open", then answers from the queue,
    // or with default_answer once the queue is empty: a queue {false} with the default true
    // answers false, then true.
    seams.ask_yes_no = [this](QWidget*, const QString& text) {
        boxes.push_back({"question", text.toStdString()});
        if (during_question) during_question();
        if (yes_no_answers.empty()) return default_answer;
        const bool answer = yes_no_answers.front();
        yes_no_answers.pop_front();
        return answer;
    };
    seams.open_url = [this](const QUrl& url) {
        opened_urls.push_back(url.toString().toStdString());
        // false makes the launch count as failed.
        return browser_starts;
    };
    seams.save_file = [this](QWidget*, const FileDialogRequest& request) {
        dialogs.push_back(request);
        return save_answer;
    };
    seams.open_file = [this](QWidget*, const FileDialogRequest& request) {
        dialogs.push_back(request);
        return open_answer;
    };
    seams.set_clipboard_text = [this](const QString& text) { clipboard_text = text.toStdString(); };
    seams.set_clipboard_image = [this](const QImage& image) { clipboard_image = image; };
    // Both clocks read the fields at each call, so a test can move time after the window is built.
    seams.now = [this] { return now; };
    seams.monotonic_seconds = [this] { return monotonic; };
    return seams;
}

// Texts of one kind, in the order the boxes were shown.
std::vector<std::string> RecordingSeams::box_texts(const std::string& kind) const {
    std::vector<std::string> texts;
    for (const RecordedBox& box : boxes) {
        if (box.kind == kind) texts.push_back(box.text);
    }
    return texts;
}

DesktopHarness::DesktopHarness(HarnessOptions options) {
    // Without its own folder the harness leaves the program folder to the test.
    if (options.own_program_folder) folder_.emplace();
    // Nothing listens on the discard port of this machine: a refresh started by accident fails at
    // once instead of reaching the real MPC.
    base_env_.emplace("ORVANTA_BASE_URL", options.base_url.empty() ? "http://127.0.0.1:9" : options.base_url);
    wamo_env_.emplace("ORVANTA_WAMO_API_URL",
                      options.wamo_url.empty() ? "http://127.0.0.1:9/api/wamo" : options.wamo_url);
    // The window remembers its layout in the user's settings folder: never the real one.
    std::filesystem::path config_home = options.config_home;
    if (config_home.empty()) {
        // The process id and this harness's address keep folders of several harnesses in one
        // process apart.
        own_config_home_ = std::filesystem::temp_directory_path() /
                           ("orvanta-config-" + std::to_string(::getpid()) + "-" +
                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        config_home = own_config_home_;
    }
    // All environment values are set before the window below is built.
    config_env_.emplace("XDG_CONFIG_HOME", config_home.string());
    AppOptions app_options;
    app_options.seams = seams_->seams();
    app_options.start_timers = options.start_timers;
    app_options.wamo_start_delay_seconds = options.wamo_start_delay_seconds;
    app_options.background_pause_seconds = options.background_pause_seconds;
    app_ = new MainWindow(std::move(app_options));
}

// Runs are stopped without writing before the window goes; then any child window still registered,
// such as a dialog a test left open, is deleted. The wait for background threads comes before the
// config folder is removed.
DesktopHarness::~DesktopHarness() {
    if (!app_.isNull()) {
        SessionProbe::stop_runs(app_->session());
        delete app_.data();
    }
    for (const auto& [window, title] : OPEN_CHILD_WINDOWS.open_windows()) delete window;
    wait_for_background_threads(std::chrono::seconds(120));
    // Lets deletions and events still queued run before the folder is removed.
    QCoreApplication::processEvents();
    if (!own_config_home_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(own_config_home_, error);
    }
}

MainWindow& DesktopHarness::app() { return *app_; }

std::filesystem::path DesktopHarness::root() const { return program_root(); }

std::string DesktopHarness::log_text() {
    // Empty once the window is gone.
    if (app_.isNull()) return {};
    const auto* log = app_->findChild<QPlainTextEdit*>(QString::fromUtf8(object_names::LOG_TEXT));
    return log != nullptr ? log->toPlainText().toStdString() : std::string();
}

bool DesktopHarness::log_contains(const std::string& text) { return log_text().find(text) != std::string::npos; }

// Splits the log at newlines: "[12:00:01] A\nweiter\n[12:00:02] B" gives {"A\nweiter", "B"}. A
// line without a stamp before any message stands alone, and a trailing newline adds no empty
// message.
std::vector<std::string> DesktopHarness::log_messages() {
    std::vector<std::string> messages;
    const std::string text = log_text();
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(begin, end - begin);
        // "[HH:MM:SS] " is 11 characters; continuation lines of a multi-line message stay whole.
        if (line.size() >= 11 && line[0] == '[' && line[9] == ']') {
            messages.push_back(line.substr(11));
        } else if (!messages.empty()) {
            messages.back() += "\n" + line;
        } else {
            messages.push_back(line);
        }
        // Skips the newline; at the text's end begin passes the size and the loop stops.
        begin = end + 1;
    }
    return messages;
}

ResultsPanel& results(MainWindow& window) { return *window.findChild<ResultsPanel*>(); }

ScanControls& scan_controls(MainWindow& window) { return *window.findChild<ScanControls*>(); }

QTableView* results_view(MainWindow& window) { return find<QTableView>(window, object_names::RESULTS_VIEW); }

std::string text_of(MainWindow& window, const char* label_name) {
    const auto* label = find<QLabel>(window, label_name);
    return label != nullptr ? label->text().toStdString() : std::string();
}

void set_records(MainWindow& window, std::vector<CacheRecord> records, RunStatistics stats) {
    // Both go to the session as one CacheContents.
    window.session().replace_records(CacheContents{std::move(records), std::move(stats)});
}

WindowHost window_host(MainWindow& window) {
    return WindowHost(window.session(), window.findChild<Tooltip*>(), &window);
}

DetailWindows& detail_windows(MainWindow& window) { return *window.findChild<DetailWindows*>(); }

void click(MainWindow& window, const char* button_name) {
    // A missing button is silently skipped.
    if (auto* button = find<QPushButton>(window, button_name)) button->click();
}

void trigger_info_menu(MainWindow& window, const QString& entry) {
    auto* menu = find<QMenu>(window, object_names::INFO_MENU);
    if (menu == nullptr) return;
    for (QAction* action : menu->actions()) {
        if (action->text() == entry) {
            action->trigger();
            return;
        }
    }
    // A missing entry fails the test but does not stop it.
    ADD_FAILURE() << "kein Eintrag " << entry.toStdString() << " im Info-Menue";
}

bool wait_for_signals(QSignalSpy& spy, int count, std::chrono::milliseconds bound) {
    // Counts every signal the spy has caught, including those before the call.
    return run_until([&] { return spy.count() >= count; }, bound);
}

void show_and_wait(QWidget& window) {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Handles events queued by showing, such as layout.
    QCoreApplication::processEvents();
}

bool run_until(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        // Past the deadline the condition is checked once more, so one that turned true during the
        // last slice still counts.
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        // At most 20 ms of events per slice, then a 5 ms pause so background threads get time.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void run_for(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace orvanta::testing
