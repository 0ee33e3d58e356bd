#pragma once
// The results table block: the table of the shown records, the export bar (formats, copy symbol,
// WAMO filter) and the filter row with the search field. It owns the filters, the sort state (shown
// by the header's arrow), the column widths, the folder of the last export and the shown rows; a
// rebuild filters and sorts the session's records anew and announces the shown rows. Clicks on
// cells leave as cell_activated.
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/record_range.hpp"
#include "core/records.hpp"
#include "desktop/widgets/hover_texts.hpp"
#include "presentation/export_rows.hpp"
#include "presentation/table_filters.hpp"
#include "presentation/table_sort.hpp"
#include "wamo/wamo_status.hpp"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QModelIndex;
class QTableView;

namespace orvanta {

class RecordTableModel;
class Session;
class Tooltip;

// What a click on a cell asks for.
enum class CellAction {
    open_mpec,         // click on an MPEC cell
    open_ephemeris,    // click on an Unc. cell
    open_find_orbit,   // double click on an object cell
    open_wamo_report,  // double click on a "Letzte Eins." cell
};

class ResultsPanel : public QWidget {
    Q_OBJECT

public:
    ResultsPanel(Session& session, Tooltip& tooltip, QWidget* parent = nullptr);

    // Where the day limit "Max Diff Tage" is read at every rebuild (3 days without one).
    void set_day_limit_source(std::function<double()> day_limit);

    // The six steps: filter, sort, show, hit count, statistics labels (through rows_shown), plots.
    void rebuild();
    // When rows of these MPECs are shown, the rows take the session's current state of the records.
    void update_records(const QStringList& mpecs);
    // "Filter loeschen": the search, the four limits, the source and "nur eigene".
    void clear_filters();
    // Ctrl+F: the cursor into "Suche", its text selected.
    void focus_search();
    // Heading click: flips the direction of the sort column, or sorts by another column in its
    // first direction; then rebuilds.
    void sort_by(const std::string& column_id);
    // Asks for a file and writes the shown rows in the format (csv, text, tab, json, xss, html,
    // ods, xls); a failure is logged and shown in a box.
    void export_table(const std::string& format);
    void copy_table_to_clipboard();
    // Ctrl+C in the table: the selected rows (with the heading line) as the copy symbol copies all.
    void copy_selected_rows();

    // The sort as remembered and restored (an unknown column keeps the current sort); rebuilds.
    TableSort table_sort() const { return TableSort{sort_column_, sort_descending_}; }
    void set_table_sort(const TableSort& sort);
    // The column widths by column id, as the user left them; restoring takes the known ids, and
    // the default widths come back with reset_column_widths.
    std::vector<std::pair<std::string, int>> column_widths() const;
    void set_column_widths(const std::vector<std::pair<std::string, int>>& widths);
    void reset_column_widths();
    // The folder the export dialog starts in (the last export's folder).
    const std::optional<std::filesystem::path>& export_folder() const { return export_folder_; }
    void set_export_folder(std::optional<std::filesystem::path> folder) { export_folder_ = std::move(folder); }
    // The height the block needs to show this many table rows at its current width.
    int height_for_rows(int rows) const;

    // The filter settings as the fields and boxes read now (the day limit may reset its field).
    TableFilters current_filters();
    // The shown records in row order (they stay valid until the next rebuild).
    RecordRange shown_records() const;
    // The WAMO status kind of each shown record, in row order.
    const std::vector<WamoStatusKind>& shown_kinds() const;
    // The shown rows as export rows, in shown order.
    std::vector<ExportRow> export_rows() const;
    const std::string& sort_column() const { return sort_column_; }
    bool sort_descending() const { return sort_descending_; }
    // The hover text of a shown row's cell (kept for the last cell asked).
    QString tooltip_text(int row, int column);
    // The hover texts of the export bar and the filter row, for the window's shared hover window.
    const std::vector<ControlHoverText>& hover_texts() const { return hover_texts_; }

signals:
    void rows_shown(orvanta::RecordRange shown, const std::vector<orvanta::WamoStatusKind>& wamo_kinds);
    void cell_activated(orvanta::CellAction action, const orvanta::CacheRecord& record);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build_export_bar();
    QWidget* build_filter_row();
    // The default widths of the shown columns (again after the column "Eigene" comes or goes).
    void set_default_column_widths();
    // The header's arrow on the sort column, in its direction.
    void show_sort_indicator();
    // The session's new own-station figures: the column "Eigene" and the filter "nur eigene" are
    // shown while own stations are set.
    void take_own_stations();
    std::string_view column_id(int column) const;
    void on_click(const QModelIndex& index);
    void on_double_click(const QModelIndex& index);
    void on_cell_motion(const QPoint& position, const QPoint& global_position);
    void on_heading_motion(const QPoint& position, const QPoint& global_position);
    void on_leave();
    void add_hover_text(QWidget* control, std::string_view text);

    Session& session_;
    Tooltip& tooltip_;
    std::function<double()> day_limit_;
    QTableView* view_ = nullptr;
    RecordTableModel* model_ = nullptr;
    QComboBox* wamo_filter_ = nullptr;
    QComboBox* source_filter_ = nullptr;
    QCheckBox* own_filter_ = nullptr;
    QLineEdit* uncm_min_ = nullptr;
    QLineEdit* rms_min_ = nullptr;
    QLineEdit* dunc_min_ = nullptr;
    QLineEdit* span_max_ = nullptr;
    QLineEdit* search_ = nullptr;
    std::optional<std::filesystem::path> export_folder_;
    std::string sort_column_ = "pd";
    bool sort_descending_ = true;
    std::vector<ControlHoverText> hover_texts_;
    long generation_ = 0;  // rebuilds so far; a cached hover text belongs to one rebuild
    struct HoverCache {
        long generation = -1;
        int row = -1;
        int column = -1;
        QString text;
    } hover_cache_;
};

}  // namespace orvanta
