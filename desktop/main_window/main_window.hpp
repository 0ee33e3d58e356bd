#pragma once
// The main window: the "Info" and "Ansicht" menus, the keys, the style, the PID file and closing,
// composed of the header band with the scan controls, the status line, and the panes: the results
// table beside the log over the plot panels. It remembers its layout between starts. The session
// holds the records and runs; the parts announce through signals, and connect_parts wires who
// talks to whom.
#include <QMainWindow>

#include "core/record_range.hpp"
#include "desktop/session/session.hpp"
#include "desktop/widgets/seams.hpp"
#include "wamo/wamo_status.hpp"

class QAction;
class QCloseEvent;
class QSplitter;

namespace orvanta {

class DetailWindows;
class HoverTexts;
class InfoWindows;
class LogPanel;
class PlotPanels;
class ReportPages;
class ResultsPanel;
class ScanControls;
class StatusLine;
class Tooltip;
class WindowPanes;

struct AppOptions {
    DesktopSeams seams = real_desktop_seams();
    // The start-up timers: queue poll after 100 ms, cache load after 300 ms, showing after 500 ms.
    // Tests that drive the queue by hand leave them off.
    bool start_timers = true;
    double wamo_start_delay_seconds = 2.0;  // before the WAMO run that follows a refresh
    double background_pause_seconds = 0.2;  // after each record of a WAMO or repair run
};

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window; throws OrvantaError when the PID file cannot be written.
    explicit MainWindow(AppOptions options = {});
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    Session& session() { return *session_; }
    const DesktopSeams& seams() const { return seams_; }

    // Runs the event loop until the main window is gone; gives the loop's exit status.
    int run();
    // Shows the window, raised and briefly on top (the start-up's 500 ms step).
    void show_main_window();
    // "Fenster": asks, then closes every registered auxiliary window.
    void close_program_windows();
    // "Log speichern": asks for a file and writes the log's text.
    void save_log();
    // "Ansicht zurücksetzen": the default size, panes, column widths and sort, and nothing
    // remembered any more.
    void reset_view();
    // Writes the layout to remember (also done when the window closes); a failure is logged.
    void save_layout();

signals:
    // The close request is done with: runs stopped, Find_Orb ended, PID file removed.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build_menu();
    void build_view_menu();
    void build_keys();
    void set_tab_order();
    // The remembered layout, fitted to the screens there are now.
    void restore_layout();
    void write_pid();
    void configure_style();
    void build_parts();
    void connect_parts();
    void bind_hover_texts();
    // The close request: stops the runs, kills running Find_Orb processes, removes our PID file
    // and lets the window go.
    void on_close();
    void show_rows(RecordRange shown, const std::vector<WamoStatusKind>& kinds);
    void show_cache_counts();

    DesktopSeams seams_;
    bool start_timers_ = true;
    Session* session_ = nullptr;
    Tooltip* tooltip_ = nullptr;
    HoverTexts* hover_texts_ = nullptr;
    ScanControls* scan_controls_ = nullptr;
    StatusLine* status_line_ = nullptr;
    ResultsPanel* results_ = nullptr;
    LogPanel* log_panel_ = nullptr;
    PlotPanels* plot_panels_ = nullptr;
    DetailWindows* detail_windows_ = nullptr;
    ReportPages* report_pages_ = nullptr;
    InfoWindows* info_windows_ = nullptr;
    QSplitter* main_splitter_ = nullptr;   // the table with the log over the plots
    QSplitter* upper_splitter_ = nullptr;  // the table beside the log
    WindowPanes* panes_ = nullptr;
    QAction* show_log_action_ = nullptr;
    QAction* show_plots_action_ = nullptr;
    bool closed_ = false;
};

}  // namespace orvanta
