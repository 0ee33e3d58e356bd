// Who talks to whom in the main window: the session's announcements reach the status line, the
// table, the log and the buttons; the parts' requests reach the session and the windows. Every
// request runs guarded: a failure is logged and shown, and never leaves the slot.
#include <QPushButton>

#include "desktop/main_window/log_panel.hpp"
#include "desktop/main_window/main_window.hpp"
#include "desktop/main_window/results_panel.hpp"
#include "desktop/main_window/scan_controls.hpp"
#include "desktop/main_window/status_line.hpp"
#include "desktop/plots/plot_panels.hpp"
#include "desktop/windows/cache_clear_dialog.hpp"
#include "desktop/windows/detail_windows.hpp"
#include "desktop/windows/report_windows.hpp"
#include "presentation/table_selection.hpp"
#include "record_store/cache_stats.hpp"
#include "core/translate.hpp"

namespace orvanta {

// Must run after build_parts, because each connect uses the part pointers that build_parts fills
// in.
void MainWindow::connect_parts() {
    Session* session = session_;
    // A part's request as a slot that runs guarded under the action's name.
    const auto guarded = [session](const char* what, std::function<void()> action) {
        // The action is moved into the slot, so every emit of the signal runs it again under the
        // same name through Session::guarded.
        return [session, what, action = std::move(action)] { session->guarded(what, action); };
    };

    // The session's announcements.
    connect(session, &Session::log_appended, log_panel_, &LogPanel::append);
    connect(session, &Session::status_text, status_line_, &StatusLine::set_status);
    connect(session, &Session::progress, status_line_, &StatusLine::show_progress);
    connect(session, &Session::scan_counts, status_line_, &StatusLine::set_scan_counts);
    // New records first refresh the cache figures, then rebuild the table from the new records.
    connect(session, &Session::records_replaced, this, [this] {
        show_cache_counts();
        results_->rebuild();
    });
    connect(session, &Session::records_changed, results_, &ResultsPanel::update_records);
    // Each run kind maps to its own button. Refresh and website lock their button while active,
    // and repair only unlocks when a wamo or repair run reports inactive.
    connect(session, &Session::run_state_changed, this, [this](RunKind kind, bool active) {
        if (kind == RunKind::refresh) scan_controls_->set_refresh_enabled(!active);
        // "Repair" is locked while a repair runs and free again when any WAMO or repair run ends.
        if (kind == RunKind::repair && active) log_panel_->set_repair_enabled(false);
        if ((kind == RunKind::wamo || kind == RunKind::repair) && !active) log_panel_->set_repair_enabled(true);
        if (kind == RunKind::website) scan_controls_->set_website_enabled(!active);
    });
    connect(session, &Session::refresh_wanted, scan_controls_, &ScanControls::request_refresh);
    connect(session, &Session::website_build_starting, this, [this] { plot_panels_->write_plot_preset(true); });
    connect(session, &Session::failure, this, [this](const QString& text) { seams_.error(this, text); });

    // The scan controls.
    connect(scan_controls_, &ScanControls::refresh_requested, this,
            [session](long count, std::optional<Instant> stop_before) {
                // The signal carries arguments, so this slot calls guarded itself instead of using
                // the helper, which wraps only actions without arguments.
                session->guarded(N_("Refresh"), [&] { session->start_refresh(count, stop_before); });
            });
    connect(scan_controls_, &ScanControls::load_cache_requested, this,
            guarded(N_("Load cache"), [session] { session->load_cache(); }));
    connect(scan_controls_, &ScanControls::close_windows_requested, this,
            guarded(N_("Windows"), [this] { close_program_windows(); }));
    connect(scan_controls_, &ScanControls::website_requested, this,
            guarded(N_("Build website"), [session] { session->build_website(); }));
    connect(scan_controls_, &ScanControls::day_limit_entered, this,
            guarded(N_("Max diff days"), [this] { results_->rebuild(); }));
    connect(scan_controls_, &ScanControls::date_warning, this,
            [session](const QString& text) { session->log(text.toStdString()); });

    // The table.
    results_->set_day_limit_source([controls = scan_controls_] { return controls->max_diff_days(); });
    connect(results_, &ResultsPanel::rows_shown, this, &MainWindow::show_rows);
    connect(results_, &ResultsPanel::cell_activated, this, [this](CellAction action, const CacheRecord& record) {
        const bool double_click = action == CellAction::open_find_orbit || action == CellAction::open_wamo_report;
        // Only the Find_Orb and WAMO report actions count as a double click, and the guard's name
        // in the log depends on that.
        session_->guarded(double_click ? N_("Table double click") : N_("Table click"), [&] {
            switch (action) {
                case CellAction::open_mpec:
                    detail_windows_->open_mpec(record);
                    break;
                case CellAction::open_ephemeris:
                    detail_windows_->open_ephemeris(record);
                    break;
                case CellAction::open_find_orbit:
                    detail_windows_->open_find_orbit_result(record);
                    break;
                case CellAction::open_wamo_report:
                    detail_windows_->open_wamo_report(record);
                    break;
            }
        });
    });

    // The log block.
    connect(log_panel_, &LogPanel::interrupt_requested, this, guarded(N_("Interr."), [session] { session->interrupt(); }));
    connect(log_panel_, &LogPanel::cancel_requested, this, guarded(N_("Cancel"), [session] { session->cancel(); }));
    connect(log_panel_, &LogPanel::wamo_overview_requested, this, guarded("WAMO", [this] {
                // Both overview and inspector get the records currently shown in the table, in row
                // order, not every record of the session.
                report_pages_->open_wamo_reports_overview(results_->shown_records());
            }));
    connect(log_panel_, &LogPanel::cache_inspector_requested, this,
            guarded("Cache", [this] { report_pages_->open_cache_inspector(results_->shown_records()); }));
    connect(log_panel_, &LogPanel::clear_cache_requested, this,
            guarded(N_("Clear cache"), [this] { CacheClearDialog::ask(*session_, this); }));
    connect(log_panel_, &LogPanel::validation_report_requested, this,
            guarded(N_("Valid."), [this] { report_pages_->open_validation_report(); }));
    connect(log_panel_, &LogPanel::scan_report_requested, this,
            guarded("Scan", [this] { report_pages_->open_scan_report(); }));
    connect(log_panel_, &LogPanel::save_requested, this, guarded(N_("Save log"), [this] { save_log(); }));
    connect(log_panel_, &LogPanel::repair_requested, this, guarded(N_("Repair"), [session] { session->start_repair(); }));
    // The status line is the context object, so this connection ends when the status line is
    // destroyed.
    connect(log_panel_, &LogPanel::cleared, status_line_,
            [status = status_line_] { status->set_status(QString::fromUtf8(orvanta::tr("Log cleared."))); });
}

// Both labels come from the same session statistics.
void MainWindow::show_cache_counts() {
    status_line_->set_cache_text(QString::fromStdString(cache_status_label(session_->stats())));
    status_line_->set_hit_rate_text(QString::fromStdString(hit_rate_label(session_->stats())));
}

// The hit count sets shown rows against all records of the session, for example 12 shown out of
// 340.
void MainWindow::show_rows(RecordRange shown, const std::vector<WamoStatusKind>& kinds) {
    const RunStatistics& stats = session_->stats();
    status_line_->set_hit_count(QString::fromStdString(hit_count_label(shown.size(), session_->records().size())));
    // With statistics present, both the scan text and the cache figures are refreshed.
    if (!no_fields(stats)) {
        status_line_->set_scan_text(QString::fromStdString(scan_count_label(stats)));
        show_cache_counts();
    } else {
        // Without statistics, only the hit rate is reset to the label of an empty RunStatistics,
        // and the scan and cache texts keep their last values.
        status_line_->set_hit_rate_text(QString::fromStdString(hit_rate_label(RunStatistics{})));
    }
    // The plots always follow the rows that are shown, together with their WAMO kinds.
    plot_panels_->update_plots(shown, kinds);
}

}  // namespace orvanta
