#pragma once
// The results table with its export bar and filter row: rebuilding from the application's records
// (filters, stable sort, status labels), heading clicks, clicks and double clicks on cells, the
// hover texts of headings and cells, the exports and the copy to the clipboard.
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/records.hpp"
#include "presentation/export_rows.hpp"
#include "presentation/table_filters.hpp"

class QComboBox;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;
class QWidget;

namespace orvanta {

class CopyLogo;
class OrvantaApp;
class RecordTableModel;

// What clicks on cells open; by default the detail windows. Tests put in recorders.
struct TableActions {
    std::function<void(const CacheRecord&)> open_mpec;        // click on an MPEC cell
    std::function<void(const CacheRecord&)> open_ephemeris;   // click on an Unc. cell
    std::function<void(const CacheRecord&)> open_find_orbit;  // double click on an object cell
    std::function<void(const CacheRecord&)> open_wamo_report; // double click on a "Letzte Eins." cell
};

class ResultsTable : public QObject {
public:
    // Builds the table block (table, export bar, filter row) as a child of `parent`.
    ResultsTable(OrvantaApp& app, QWidget* parent);

    QWidget* block() const { return block_; }
    QTableView* view() const { return view_; }
    RecordTableModel* model() const { return model_; }

    QComboBox* wamo_filter = nullptr;
    QComboBox* source_filter = nullptr;
    QLineEdit* filter_uncm_min = nullptr;
    QLineEdit* filter_rms_min = nullptr;
    QLineEdit* filter_dunc_min = nullptr;
    QLineEdit* filter_span_max = nullptr;
    QPushButton* clear_filters_button = nullptr;
    CopyLogo* copy_logo = nullptr;
    std::vector<QPushButton*> export_buttons;
    TableActions actions;

    // The six steps: filter, sort, show, hit count, statistics labels, plots.
    void populate_records();
    // The filter settings as the fields and boxes read now (the day limit may reset its field).
    TableFilters current_filters();
    void clear_table_filters();
    // Heading click: flips the direction of the sort column, or sorts by another column in its
    // first direction; then rebuilds.
    void sort_by(const std::string& column_id);
    // The shown rows as export rows, in shown order.
    std::vector<ExportRow> export_rows() const;
    // Asks for a file and writes the shown rows in the format (csv, text, tab, json, xss, html,
    // ods, xls); a failure is logged and shown in a box.
    void export_table(const std::string& format);
    void copy_table_to_clipboard();
    // The hover text of a shown row's cell (kept for the last cell asked).
    QString tooltip_text(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build_export_bar(QWidget* parent);
    QWidget* build_filter_row(QWidget* parent);
    void on_click(const QModelIndex& index);
    void on_double_click(const QModelIndex& index);
    void on_cell_motion(const QPoint& position, const QPoint& global_position);
    void on_heading_motion(const QPoint& position, const QPoint& global_position);
    void on_leave();

    OrvantaApp& app_;
    QWidget* block_ = nullptr;
    QTableView* view_ = nullptr;
    RecordTableModel* model_ = nullptr;
    long generation_ = 0;  // rebuilds so far; a cached hover text belongs to one rebuild
    struct HoverCache {
        long generation = -1;
        int row = -1;
        int column = -1;
        QString text;
    } hover_cache_;
};

}  // namespace orvanta
