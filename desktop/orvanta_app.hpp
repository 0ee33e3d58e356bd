#pragma once
// The application: the main window, the message queue through which background work reports, the
// records the window shows, the flags that keep runs from starting twice, the log, the progress
// display and the registry of auxiliary windows.
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/json_io.hpp"
#include "core/records.hpp"
#include "core/run_statistics.hpp"
#include "core/timestamps.hpp"
#include "desktop/hover_texts.hpp"
#include "desktop/message_queue.hpp"
#include "desktop/run_signals.hpp"
#include "desktop/seams.hpp"
#include "wamo/wamo_status.hpp"

class QCloseEvent;
class QComboBox;
class QSlider;
class QTableView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace orvanta {

class CountSpinBox;
class PlotPanels;
class HoverTexts;
class ResultsTable;
class Tooltip;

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
    // Builds the window; throws OrvantaError when the PID file cannot be written.
    explicit OrvantaApp(AppOptions options = {});
    ~OrvantaApp() override;
    OrvantaApp(const OrvantaApp&) = delete;
    OrvantaApp& operator=(const OrvantaApp&) = delete;

    // ---- Application state: window thread only ---------------------------------------------
    std::vector<CacheRecord> records;          // as last loaded or returned by a refresh
    std::vector<CacheRecord> display_records;  // filtered and sorted, as the table shows them
    RunStatistics stats;                       // statistics that came with `records`
    bool running = false;                      // a refresh is active
    bool wamo_running = false;                 // a WAMO reports or repair run is active
    bool website_running = false;              // a local website build is active
    bool startup_running = false;              // the start-up load of the cache is active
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
    void log_cache_audit(const std::vector<CacheRecord>& audit_records, const RunStatistics& audit_stats);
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
    void start_wamo_reports_background(const std::vector<CacheRecord>& run_records, const RunStatistics& run_stats,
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
    // desktop/main_window_layout.cpp, desktop/scan_controls_ui.cpp, desktop/results_table.cpp.
    void _build_ui();
    void _set_icon();
    // Creates the shared tooltip and binds control_tooltip_specs and variable_combo_bindings.
    void _bind_tooltips();
    // Filters, sorts and shows `records`, sets the status labels and calls redraw_plots.
    void populate_records();
    // Takes a new set of records and statistics (a load or a run's result) and shows them; a load
    // started before it is then out of date.
    void replace_records(CacheContents contents);
    // The count for a refresh from the count box (200, shown in the box, when it is no number).
    long mpec_count_from_box();
    // The scan date limit of the "Bis" entry; logs a warning for a text it cannot read.
    std::optional<Instant> scan_stop_before_date();
    // Puts the count slider at the count's position (the end for counts above its range).
    void move_count_slider(long count);
    // Slider moved: its count into the count box. Count box left or Return: slider to the count.
    void on_count_scale(int slider_value);
    void on_count_spin();
    // The table's day limit "Max Diff Tage"; an unreadable text is reset to "3".
    double max_diff_days();
    // "Log speichern": asks for a file and writes the log's text.
    void save_log();
    bool is_local_dev_installation() const;
    // The shared hover window (made by _bind_tooltips), for the table, the plots and the windows.
    void tooltip_show(const QString& text, const QPoint& global_position);
    void tooltip_hide();
    QLineEdit* mpec_count_box = nullptr;  // the edit field of mpec_count_spin
    QLineEdit* scan_stop_date_entry = nullptr;
    CountSpinBox* mpec_count_spin = nullptr;
    QSlider* count_slider = nullptr;  // 0 ... COUNT_SLIDER_STEPS for the positions 0.0 ... 1.0
    static constexpr int COUNT_SLIDER_STEPS = 10000;
    QLineEdit* max_diff_entry = nullptr;
    ResultsTable* table = nullptr;  // the results table with its export bar and filter row
    QTableView* tree = nullptr;     // the table's view
    QComboBox* wamo_filter = nullptr;
    QComboBox* source_filter = nullptr;
    Tooltip* tooltip = nullptr;
    // Hover texts bound by _bind_tooltips: the layout's controls, and what the plot panels add
    // (their preset buttons, their metric and colour boxes) before that call.
    std::vector<ControlHoverText> control_tooltip_specs;
    std::vector<ChoiceBoxTooltip> variable_combo_bindings;
    // The chart row (objectName "chart_row", an empty vertical layout) that the plot panels fill,
    // and what redraws them with the shown records at the end of every rebuild.
    QWidget* chart_row = nullptr;
    // Given the shown records and their WAMO status (one each), as the table worked them out.
    std::function<void(const std::vector<CacheRecord>& display_records, std::span<const WamoStatusKind> wamo_kinds)>
        redraw_plots;

    // ---- Detail windows and cache ------------------------------------------------------------
    // The "Info" menu (desktop/info_menu.cpp): small windows; help and websites open in the browser.
    void show_info();
    void open_help();
    void show_about();
    void open_website();
    // Report buttons of the log block (desktop/report_windows.cpp): "WAMO", "Valid.", "Scan",
    // "Cache". Each writes its page, logs it and opens it in the browser.
    void open_wamo_reports_overview();
    void open_validation_report();
    void open_scan_report();
    void open_cache_inspector();
    // "Cache löschen" (desktop/cache_clear_dialog.cpp): refused while anything may write into the
    // cache, else the modal clearing dialog.
    void confirm_clear_cache();
    // "Website bauen" (desktop/website_run.cpp): the website builder, linked into the program, on a
    // background thread; progress, done and error come back through the queue.
    void build_local_website();
    static void _website_worker(const std::shared_ptr<MessageQueue>& queue);
    // Saves the current plot choices without a log line before a website build, so that the
    // website's plots use them; set by the plot panels.
    std::function<void()> save_plot_preset_quietly;
    // The detail windows of the table are free functions in desktop/detail_windows.hpp.

    // ---- Plots -------------------------------------------------------------------------------
    // The three plot panels in the chart row (desktop/chart_area.cpp), redrawn by populate_records.
    void _build_chart_area();
    PlotPanels* plot_panels = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Main window and table: parts of the layout.
    QWidget* build_header(QWidget* parent);
    QWidget* build_status_line(QWidget* parent);
    QWidget* build_log_block(QWidget* parent);
    void add_hover_text(QWidget* control, std::string_view text);
    HoverTexts* hover_texts_ = nullptr;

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
