#pragma once
// The application: the main window, the message queue through which background work reports, the
// records the window shows, the flags that keep runs from starting twice, the log, the progress
// display and the registry of auxiliary windows.
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json_io.hpp"
#include "core/records.hpp"
#include "core/timestamps.hpp"
#include "desktop/message_queue.hpp"
#include "desktop/run_signals.hpp"
#include "desktop/seams.hpp"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace orvanta {

struct AppOptions {
    DesktopSeams seams = real_desktop_seams();
    // The start-up timers: queue poll after 100 ms, cache load after 300 ms, showing after 500 ms.
    // Tests that drive the queue by hand leave them off.
    bool start_timers = true;
    double wamo_start_delay_seconds = 2.0;  // before the WAMO run that follows a refresh
    double background_pause_seconds = 0.2;  // after each record of a WAMO or repair run
};

class OrvantaApp : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window; raises OrvantaError when the PID file cannot be written.
    explicit OrvantaApp(AppOptions options = {});
    ~OrvantaApp() override;
    OrvantaApp(const OrvantaApp&) = delete;
    OrvantaApp& operator=(const OrvantaApp&) = delete;

    // ---- Application state: window thread only ---------------------------------------------
    std::vector<CacheRecord> records;          // as last loaded or returned by a refresh
    std::vector<CacheRecord> display_records;  // filtered and sorted, as the table shows them
    Json stats = Json::object();               // statistics that came with `records`
    bool running = false;                      // a refresh is active
    bool wamo_running = false;                 // a WAMO reports or repair run is active
    bool website_running = false;              // a local website build is active
    long wamo_refresh_counter = 0;             // "wamo_update" messages since the run started
    std::optional<double> refresh_started_perf;  // monotonic start of the current refresh
    std::string sort_column = "pd";
    bool sort_reverse = true;
    // Stop requests of the current runs (replaced when a run of their kind starts).
    std::shared_ptr<RefreshSignals> refresh_signals = std::make_shared<RefreshSignals>();
    std::shared_ptr<WamoSignals> wamo_signals = std::make_shared<WamoSignals>();

    // Widgets the shell drives; made by _build_ui. local_website_button may be null.
    QLabel* status_label = nullptr;
    QLabel* count_label = nullptr;
    QLabel* scan_label = nullptr;
    QLabel* cache_label = nullptr;
    QLabel* hit_rate_label = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* progress_label = nullptr;
    QPlainTextEdit* log_text = nullptr;
    QPushButton* refresh_button = nullptr;
    QPushButton* repair_button = nullptr;
    QPushButton* local_website_button = nullptr;

    // ---- Shell ------------------------------------------------------------------------------
    DesktopSeams& seams() { return options_.seams; }
    const AppOptions& options() const { return options_; }
    const std::shared_ptr<MessageQueue>& queue() const { return queue_; }
    void post(std::string kind, MessagePayload payload = {}) { queue_->post(std::move(kind), std::move(payload)); }

    // Runs the event loop until the main window is gone; gives the loop's exit status.
    int run();
    // The close request of the main window: stops the runs, kills running Find_Orb processes,
    // removes our PID file and lets the window go.
    void on_close();

    // "[HH:MM:SS] message" at the end of the log; the message in the status line.
    void log(const std::string& message);
    void clear_log();
    void set_progress_display(double value, double maximum = 100, std::optional<std::string> text = std::nullopt);
    std::string scan_progress_text(double done, double total) const;

    void startup_load_cache();
    void show_main_window();
    // Applies every pending message, then polls again 100 ms later.
    void _poll_queue();
    void log_cache_audit(const std::vector<CacheRecord>& audit_records, const Json& audit_stats);
    // "Cache laden": reads the cache file on the window thread and shows it.
    void load_cache_into_ui();
    void register_child_window(QWidget* window, const std::string& title);
    // "Fenster": asks, then closes every registered auxiliary window.
    void close_program_windows();

    // Runs something on the window thread so that no exception leaves it: a failure is logged and
    // shown in an error box.
    void guarded(const char* what, const std::function<void()>& action);

    // ---- Background runs --------------------------------------------------------------------
    void start_refresh();
    void cancel_current_run();
    void interrupt_current_run();
    void start_wamo_reports_background(const std::vector<CacheRecord>& run_records, const Json& run_stats,
                                       bool only_missing = true, double initial_delay = 0);
    void start_repair_missing_artifacts();

    // The workers run on their own threads and never touch the window: they get copies, report
    // through the queue and always post their closing message.
    static void _startup_worker(WorkerContext context, long generation);
    static void _refresh_worker(WorkerContext context, std::shared_ptr<RefreshSignals> stop, long count,
                                std::optional<Instant> stop_before, long generation);
    static void _wamo_reports_worker(WorkerContext context, std::shared_ptr<WamoSignals> stop,
                                     std::vector<CacheRecord> pending, double initial_delay);
    static void _repair_missing_artifacts_worker(WorkerContext context, std::shared_ptr<WamoSignals> stop,
                                                 std::vector<CacheRecord> all_records,
                                                 std::vector<CacheRecord> pending);

    // ---- Main window and table (layout and results table) ------------------------------------
    // Placeholders in desktop/shell_placeholders.cpp until the layout and the table replace them.
    void _build_ui();
    void _set_icon();
    void _bind_tooltips();
    void populate_records();
    // The count for a refresh from the count box (200, shown in the box, when it is no number).
    long mpec_count_from_box();
    // The scan date limit of the "Bis" entry; logs a warning for a text it cannot read.
    std::optional<Instant> scan_stop_before_date();
    // Puts the count slider at the count's position.
    void move_count_slider(long count);
    QLineEdit* mpec_count_box = nullptr;
    QLineEdit* scan_stop_date_entry = nullptr;

    // ---- Detail windows and cache ------------------------------------------------------------
    // Placeholders in desktop/shell_placeholders.cpp until the detail windows replace them.
    void show_info();
    void open_help();
    void show_about();
    void open_website();

    // ---- Plots -------------------------------------------------------------------------------

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void _write_pid();
    void _configure_style();
    void _build_menu();
    void apply_message(DesktopMessage& message);
    void flush_log_lines();
    void append_log_line(const std::string& message);
    void on_scan(const ScanProgress& scan);
    void on_done(LoadedRecords& loaded);
    void on_error(const FailureReport& failure);
    void on_startup_done(LoadedRecords& loaded);
    void on_startup_error(const FailureReport& failure);
    void on_wamo_update(WamoProgress& update);
    void on_wamo_done(WamoProgress& update);
    void on_website_progress(const WebsiteProgress& website);
    void on_website_done(const std::string& start_page);
    void on_website_error(const FailureReport& failure);
    void apply_record_updates(const WamoProgress& update);
    void replace_records(CacheContents contents);
    void schedule_progress_reset(int delay_ms);
    WorkerContext worker_context() const;

    AppOptions options_;
    std::shared_ptr<MessageQueue> queue_ = std::make_shared<MessageQueue>();
    std::shared_ptr<std::atomic<bool>> closing_ = std::make_shared<std::atomic<bool>>(false);
    // Number of record replacements so far; a start-up load that began before a newer result is
    // dropped when it arrives.
    long records_generation_ = 0;
    // Log lines gathered during one poll tick, appended in one go.
    std::string pending_log_text_;
    std::string pending_status_;
    bool closed_ = false;
};

}  // namespace orvanta
