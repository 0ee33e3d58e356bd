/*
 * Builds the results block: a table view over RecordTableModel showing app_.display_records, an
 * export bar that wraps, and a filter row that wraps. Filter edits, the WAMO and source boxes and
 * heading clicks all end in populate_records, which selects rows from app_.records, copies them
 * into app_.display_records, resets the model, refreshes the count labels and hands the rows to
 * the plots. An event filter on the cell and heading viewports drives the hover texts and the hand
 * cursor. Clicks and double-clicks on certain columns call the actions callbacks. Hover texts are
 * cached per generation, which every repopulation advances.
 */
#include "desktop/results_table.hpp"

#include <QComboBox>
#include <QEnterEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <fmt/format.h>

#include <algorithm>

#include "core/text.hpp"
#include "desktop/copy_logo.hpp"
#include "desktop/detail_windows.hpp"
#include "desktop/flow_layout.hpp"
#include "desktop/orvanta_app.hpp"
#include "desktop/record_table_model.hpp"
#include "desktop/text_windows.hpp"
#include "desktop/tooltip.hpp"
#include "desktop/widget_sizes.hpp"
#include "presentation/export_formats.hpp"
#include "presentation/table_clipboard.hpp"
#include "presentation/table_columns.hpp"
#include "presentation/table_hover.hpp"
#include "presentation/table_selection.hpp"
#include "record_store/cache_stats.hpp"

namespace orvanta {

namespace {

// Pixel height of every row; it is set as both the default and the minimum section size of the
// fixed vertical header.
constexpr int ROW_HEIGHT = 23;

// Passes the explicit size, so the view need not be null-terminated.
QString qt_text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Columns whose cells open something when clicked: the pointer becomes a hand over them.
bool clickable_column(std::string_view id) {
    // These ids are exactly the columns that on_click (mpec, ephem_unc) and on_double_click
    // (object, ls) react to.
    return id == "mpec" || id == "object" || id == "ls" || id == "ephem_unc";
}

std::string_view column_id(int column) {
    // An out-of-range column yields an empty id, which matches none of the known ids: sort_by is
    // then skipped and clicks do nothing.
    if (column < 0 || column >= static_cast<int>(TABLE_COLUMN_COUNT)) return {};
    return table_columns()[static_cast<size_t>(column)].id;
}

// A cell text of the usual length of each column.
std::string_view sample_cell(std::string_view id) {
    if (id == "mpec") return "2026-K123";
    if (id == "object" || id == "temp") return "2026 KA12 (G...";
    if (id == "eb" || id == "lb" || id == "ls" || id == "pd") return "05-25 14:03";
    if (id == "span" || id == "pd_eb" || id == "pd_ls") return "123:45";
    if (id == "obs") return "1234";
    if (id == "d_unc") return "+12.34";
    if (id == "wamo_status") return "teilweise";
    if (id == "source") return "NEOCP";
    // Any other id is measured as a short number.
    return "12.34";
}

// The column's width: the given one, which suits "Segoe UI" 9, widened where the font in use
// (the wider DejaVu Sans that stands in for it) needs more room for the heading or the usual
// cell text.
int column_width(const TableColumn& column, const QFontMetrics& cells, const QFontMetrics& headings) {
    // Cells get 10 px and headings 12 px of padding, and the widest of the three wins; e.g. a
    // sample advance of 60 gives 70, a heading advance of 40 gives 52, and a given width of 55
    // yields 70.
    const int cell = cells.horizontalAdvance(qt_text(sample_cell(column.id))) + 10;
    const int heading = headings.horizontalAdvance(qt_text(column.heading)) + 12;
    return std::max({column.width, cell, heading});
}

QLabel* plain_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text, so a caption is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

ResultsTable::ResultsTable(OrvantaApp& app, QWidget* parent) : QObject(parent), app_(app) {
    // The actions are filled before any widget exists; each one passes the clicked record to a
    // window opener together with app_.
    actions.open_mpec = [this](const CacheRecord& record) { open_mpec_window(app_, record); };
    actions.open_ephemeris = [this](const CacheRecord& record) { open_ephemeris_window(app_, record); };
    actions.open_find_orbit = [this](const CacheRecord& record) { open_find_orbit_result(app_, record); };
    actions.open_wamo_report = [this](const CacheRecord& record) { open_wamo_report_window(app_, record); };

    // The grid holds the table in row 0, which takes all the stretch, then a 6 px spacer, the
    // export bar, a 4 px spacer and the filter row.
    block_ = new QWidget(parent);
    block_->setObjectName(QStringLiteral("table_block"));
    auto* grid = new QGridLayout(block_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    view_ = new QTableView(block_);
    view_->setObjectName(QStringLiteral("tree"));
    // The model is parented to the view, so it is destroyed with it, and from the start it points
    // at app_.display_records with no WAMO kinds.
    model_ = new RecordTableModel(view_);
    model_->reset_rows(&app_.display_records, {});
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setShowGrid(false);
    view_->setWordWrap(false);
    view_->setTextElideMode(Qt::ElideNone);
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->verticalHeader()->hide();
    // Rows stay at ROW_HEIGHT: the header is hidden and fixed, so the user cannot resize them.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
    view_->verticalHeader()->setMinimumSectionSize(ROW_HEIGHT);
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // A low minimum lets the computed widths below take effect even when they are small.
    header->setMinimumSectionSize(10);
    const QFontMetrics cell_metrics(view_->font());
    const QFontMetrics heading_metrics(header->font());
    for (size_t i = 0; i < TABLE_COLUMN_COUNT; ++i) {
        // Each column is fixed at the width that column_width measured with the view's cell font
        // and the header's font, so the user cannot drag it.
        header->setSectionResizeMode(static_cast<int>(i), QHeaderView::Fixed);
        header->resizeSection(static_cast<int>(i), column_width(table_columns()[i], cell_metrics, heading_metrics));
    }
    // Tracking is switched on for both viewports so that MouseMove arrives without a pressed
    // button, and the filter on both lets eventFilter tell cells from headings.
    view_->setMouseTracking(true);
    view_->viewport()->setMouseTracking(true);
    view_->viewport()->installEventFilter(this);
    header->setMouseTracking(true);
    header->viewport()->setMouseTracking(true);
    header->viewport()->installEventFilter(this);
    grid->addWidget(view_, 0, 0);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);

    // A heading click sorts by that column; a section with no column id is ignored.
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        app_.guarded("Sortierung", [this, section] {
            const auto id = column_id(section);
            if (!id.empty()) sort_by(std::string(id));
        });
    });
    connect(view_, &QTableView::clicked, this,
            [this](const QModelIndex& index) { app_.guarded("Tabellenklick", [this, index] { on_click(index); }); });
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        app_.guarded("Tabellen-Doppelklick", [this, index] { on_double_click(index); });
    });

    grid->addItem(new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
    grid->addWidget(build_export_bar(block_), 2, 0);
    grid->addItem(new QSpacerItem(0, 4, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 0);
    grid->addWidget(build_filter_row(block_), 4, 0);
}

QWidget* ResultsTable::build_export_bar(QWidget* parent) {
    // Export buttons, copy symbol and WAMO filter in a row that wraps in a narrow window.
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("export_bar"));
    auto* flow = new FlowLayout(bar, 0, 4);
    // "Export:" stays with the first button; the others wrap one by one.
    QHBoxLayout* row = add_flow_group(flow, bar, "export_label_group", 4);
    row->addWidget(plain_label(QStringLiteral("Export:"), bar));
    row->addSpacing(6);
    // Each label is lowercased into its format key and object name, e.g. "CSV" becomes "csv" and
    // "export_csv_button".
    const char* formats[] = {"CSV", "Text", "Tab", "JSON", "XSS", "HTML", "ODS", "XLS"};
    for (const char* label : formats) {
        auto* button = new QPushButton(QString::fromUtf8(label), bar);
        const std::string format = to_lower_ascii(label);
        button->setObjectName(QString::fromStdString("export_" + format + "_button"));
        set_width_in_chars(button, 6);
        connect(button, &QPushButton::clicked, this, [this, format] {
            app_.guarded("Export", [this, format] { export_table(format); });
        });
        export_buttons.push_back(button);
        // The pointer comparison skips only the first array entry, so "CSV" shares the group with
        // "Export:" and every later button gets a group of its own and wraps alone.
        if (label != formats[0]) row = add_flow_group(flow, bar, ("export_" + format + "_group").c_str(), 4);
        row->addWidget(button);
    }
    row->addSpacing(4);  // 8 px before the copy symbol
    copy_logo = new CopyLogo(bar);
    copy_logo->setObjectName(QStringLiteral("table_copy_logo"));
    // The copy symbol sits in its own group, so it can wrap away from the last export button.
    copy_logo->on_click = [this] { app_.guarded("Kopieren", [this] { copy_table_to_clipboard(); }); };
    row = add_flow_group(flow, bar, "table_copy_group", 0);
    row->addWidget(copy_logo);
    row = add_flow_group(flow, bar, "wamo_filter_group", 0);
    row->addSpacing(18);
    row->addWidget(plain_label(QStringLiteral("WAMO:"), bar));
    row->addSpacing(4);
    wamo_filter = new QComboBox(bar);
    wamo_filter->setObjectName(QStringLiteral("wamo_filter"));
    for (auto choice : WAMO_FILTER_CHOICES) wamo_filter->addItem(qt_text(choice));
    set_width_in_chars(wamo_filter, 16);
    // activated fires only on a user choice, so setting the box from code does not repopulate.
    connect(wamo_filter, &QComboBox::activated, this,
            [this](int) { app_.guarded("WAMO-Filter", [this] { populate_records(); }); });
    row->addWidget(wamo_filter);
    return bar;
}

QWidget* ResultsTable::build_filter_row(QWidget* parent) {
    // Each label with its field, then the source box and the clear button, in a row that wraps.
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("filter_row"));
    auto* flow = new FlowLayout(bar, 0, 4);
    QHBoxLayout* row = add_flow_group(flow, bar, "filter_label_group", 0);
    row->addWidget(plain_label(QStringLiteral("Filter:"), bar));
    row->addSpacing(6);
    // Each entry names a label, an object name and the member to fill, so the loop below creates
    // the line edits and stores each in its member.
    const struct {
        const char* label;
        const char* name;
        QLineEdit** field;
    } fields[] = {
        {"UncM >=", "filter_uncm_min", &filter_uncm_min},
        {"RMS >=", "filter_rms_min", &filter_rms_min},
        {"|dUnc| >=", "filter_dunc_min", &filter_dunc_min},
        {"Zeit <=", "filter_span_max", &filter_span_max},
    };
    for (const auto& field : fields) {
        row = add_flow_group(flow, bar, (std::string(field.name) + "_group").c_str(), 0);
        row->addSpacing(8);
        row->addWidget(plain_label(QString::fromUtf8(field.label), bar));
        row->addSpacing(2);
        auto* entry = new QLineEdit(bar);
        entry->setObjectName(QString::fromUtf8(field.name));
        set_width_in_chars(entry, 6);
        // editingFinished fires on Enter or when focus leaves the field, and each time the table
        // is rebuilt with all filters.
        connect(entry, &QLineEdit::editingFinished, this,
                [this] { app_.guarded("Filter", [this] { populate_records(); }); });
        *field.field = entry;
        row->addWidget(entry);
    }
    row = add_flow_group(flow, bar, "source_filter_group", 0);
    row->addSpacing(10);
    row->addWidget(plain_label(QStringLiteral("Quelle"), bar));
    row->addSpacing(2);
    source_filter = new QComboBox(bar);
    source_filter->setObjectName(QStringLiteral("source_filter"));
    for (auto choice : SOURCE_FILTER_CHOICES) source_filter->addItem(qt_text(choice));
    set_width_in_chars(source_filter, 7);
    connect(source_filter, &QComboBox::activated, this,
            [this](int) { app_.guarded("Quellenfilter", [this] { populate_records(); }); });
    row->addWidget(source_filter);
    row = add_flow_group(flow, bar, "clear_filters_group", 0);
    row->addSpacing(10);
    clear_filters_button = new QPushButton(QStringLiteral("Filter loeschen"), bar);
    clear_filters_button->setObjectName(QStringLiteral("clear_filters_button"));
    // Clears the four number fields and resets the source box, but keeps the WAMO choice.
    connect(clear_filters_button, &QPushButton::clicked, this,
            [this] { app_.guarded("Filter loeschen", [this] { clear_table_filters(); }); });
    row->addWidget(clear_filters_button);
    return bar;
}

// Reads the widgets made by build_export_bar and build_filter_row, so it must not run before the
// constructor finishes; the day limit comes from the app.
TableFilters ResultsTable::current_filters() {
    TableFilters filters;
    filters.max_diff_days = app_.max_diff_days();
    filters.wamo = wamo_filter->currentText().toStdString();
    filters.source = source_filter->currentText().toStdString();
    filters.uncm_min = filter_float_value(filter_uncm_min->text().toStdString());
    filters.rms_min = filter_float_value(filter_rms_min->text().toStdString());
    filters.dunc_min = filter_float_value(filter_dunc_min->text().toStdString());
    filters.span_max_hours = filter_float_value(filter_span_max->text().toStdString());
    return filters;
}

void ResultsTable::populate_records() {
    const TableFilters filters = current_filters();
    // contents.shown holds indices into app_.records in display order, and contents.wamo is
    // indexed by the same record index, not by display position.
    const TableContents contents =
        select_table_records(app_.records, filters, TableSort{app_.sort_column, app_.sort_reverse});
    // Advancing the generation invalidates the cached hover text, since row numbers now point at
    // other records.
    ++generation_;
    app_.tooltip_hide();
    std::vector<CacheRecord> shown;
    std::vector<WamoStatusKind> kinds;
    shown.reserve(contents.shown.size());
    kinds.reserve(contents.shown.size());
    for (size_t i : contents.shown) {
        shown.push_back(app_.records[i]);
        kinds.push_back(contents.wamo[i]);
    }
    // The model is detached before app_.display_records is replaced, so it never refers to the
    // vector while its contents change, then it is attached again with the new kinds.
    model_->reset_rows(nullptr, {});
    app_.display_records = std::move(shown);
    // The plots take the same WAMO status instead of listing the folder again.
    const std::vector<WamoStatusKind> shown_kinds = kinds;
    model_->reset_rows(&app_.display_records, std::move(kinds));

    const auto set = [](QLabel* label, const std::string& text) {
        if (label != nullptr) label->setText(QString::fromStdString(text));
    };
    set(app_.count_label, hit_count_label(app_.display_records.size(), app_.records.size()));
    // The scan, cache and hit-rate labels come from the stats only when those have fields;
    // otherwise only the hit rate is shown, computed from empty statistics.
    if (!no_fields(app_.stats)) {
        set(app_.scan_label, scan_count_label(app_.stats));
        set(app_.cache_label, cache_status_label(app_.stats));
        set(app_.hit_rate_label, hit_rate_label(app_.stats));
    } else {
        set(app_.hit_rate_label, hit_rate_label(RunStatistics{}));
    }
    // The plot callback is optional and gets the same rows and kinds as the table.
    if (app_.redraw_plots) app_.redraw_plots(app_.display_records, shown_kinds);
}

void ResultsTable::clear_table_filters() {
    // All four fields are cleared before the single repopulation, so no partial filter set is ever
    // applied.
    for (QLineEdit* entry : {filter_uncm_min, filter_rms_min, filter_dunc_min, filter_span_max}) entry->clear();
    source_filter->setCurrentIndex(0);
    populate_records();
}

void ResultsTable::sort_by(const std::string& column_id) {
    // sort_after_heading_click works out the next column and direction from the current ones, and
    // both are kept on the app so they last across repopulations.
    const TableSort next = sort_after_heading_click(TableSort{app_.sort_column, app_.sort_reverse}, column_id);
    app_.sort_column = next.column;
    app_.sort_reverse = next.descending;
    populate_records();
}

std::vector<ExportRow> ResultsTable::export_rows() const {
    std::vector<ExportRow> rows;
    rows.reserve(app_.display_records.size());
    // Walking the model's rows makes exports and the clipboard follow the shown filter and order;
    // rows without a record are skipped.
    for (int row = 0; row < model_->rowCount(); ++row) {
        const CacheRecord* record = model_->record_at(row);
        if (record != nullptr) rows.push_back(export_row_for_record(*record, model_->kind_at(row)));
    }
    return rows;
}

void ResultsTable::export_table(const std::string& format) {
    // The format key gives the file suffix and, in upper case, the dialog title and filter, e.g.
    // "csv" gives "Tabelle als CSV exportieren".
    const std::string extension(export_file_extension(format));
    const std::string upper = to_upper_ascii(format);
    FileDialogRequest request;
    request.title = QString::fromStdString(fmt::format("Tabelle als {} exportieren", upper));
    request.proposed = QString::fromStdString("orvanta_export." + extension);
    request.default_suffix = QString::fromStdString(extension);
    request.filters = {QString::fromStdString(fmt::format("{} (*.{})", upper, extension))};
    const auto path = app_.seams().save_file(&app_, request);
    // A cancelled dialog ends the export silently.
    if (!path) return;
    try {
        write_table_export(*path, export_rows(), format);
    } catch (const std::exception& error) {
        const std::string message = fmt::format("Tabelle konnte nicht exportiert werden: {}", error.what());
        app_.log(message);
        app_.seams().error(&app_, QString::fromStdString(message));
        return;
    }
    app_.log(fmt::format("Tabelle exportiert: {}", path->string()));
}

void ResultsTable::copy_table_to_clipboard() {
    copy_text_to_clipboard(app_, table_clipboard_text(export_rows()));
}

QString ResultsTable::tooltip_text(int row, int column) {
    // Repeated moves inside the same cell reuse the text; after a repopulation the generation
    // differs, so the text is built again.
    if (hover_cache_.generation == generation_ && hover_cache_.row == row && hover_cache_.column == column)
        return hover_cache_.text;
    const CacheRecord* record = model_->record_at(row);
    // An empty text makes on_cell_motion hide the tooltip.
    if (record == nullptr || column < 0 || column >= static_cast<int>(TABLE_COLUMN_COUNT)) return {};
    hover_cache_ = {generation_, row, column,
                    QString::fromStdString(table_cell_hover(*record, static_cast<size_t>(column), model_->kind_at(row)))};
    return hover_cache_.text;
}

void ResultsTable::on_click(const QModelIndex& index) {
    const CacheRecord* record = model_->record_at(index.row());
    // A row outside the model yields a null record, so such clicks are ignored.
    if (!index.isValid() || record == nullptr) return;
    const auto id = column_id(index.column());
    // The action gets its own copy: it may rebuild the table.
    const CacheRecord copy = *record;
    if (id == "mpec" && actions.open_mpec) actions.open_mpec(copy);
    // A single click acts only on the MPEC and ephemeris columns; other columns do nothing.
    if (id == "ephem_unc" && actions.open_ephemeris) actions.open_ephemeris(copy);
}

void ResultsTable::on_double_click(const QModelIndex& index) {
    const CacheRecord* record = model_->record_at(index.row());
    if (!index.isValid() || record == nullptr) return;
    const auto id = column_id(index.column());
    const CacheRecord copy = *record;
    // A double click acts only on the object and LS columns.
    if (id == "object" && actions.open_find_orbit) actions.open_find_orbit(copy);
    if (id == "ls" && actions.open_wamo_report) actions.open_wamo_report(copy);
}

void ResultsTable::on_cell_motion(const QPoint& position, const QPoint& global_position) {
    const QModelIndex index = view_->indexAt(position);
    // The column is taken from x alone, so it can be valid below the last row while the index is
    // not; the two checks below handle these cases separately.
    const int column = view_->columnAt(position.x());
    if (column < 0 || column >= static_cast<int>(TABLE_COLUMN_COUNT)) {
        view_->viewport()->unsetCursor();
        app_.tooltip_hide();
        return;
    }
    if (!index.isValid()) {
        // Below the last row: no cell.
        view_->viewport()->unsetCursor();
        app_.tooltip_hide();
        return;
    }
    if (clickable_column(column_id(column))) {
        view_->viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        view_->viewport()->unsetCursor();
    }
    const QString text = tooltip_text(index.row(), column);
    if (text.isEmpty()) {
        app_.tooltip_hide();
        return;
    }
    // The hover text is shown at the pointer's global position, so it follows the pointer from
    // cell to cell.
    app_.tooltip_show(text, global_position);
}

void ResultsTable::on_heading_motion(const QPoint& position, const QPoint& global_position) {
    // Over the headings the hand cursor is always reset, and each column shows its heading hover
    // text.
    const int column = view_->horizontalHeader()->logicalIndexAt(position);
    view_->viewport()->unsetCursor();
    if (column < 0 || column >= static_cast<int>(TABLE_COLUMN_COUNT)) {
        app_.tooltip_hide();
        return;
    }
    app_.tooltip_show(qt_text(table_heading_hover(static_cast<size_t>(column))), global_position);
}

void ResultsTable::on_leave() {
    app_.tooltip_hide();
    view_->viewport()->unsetCursor();
}

bool ResultsTable::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed on both viewports; events from any other object pass through
    // untouched.
    const bool cells = watched == view_->viewport();
    const bool heading = watched == view_->horizontalHeader()->viewport();
    if (!cells && !heading) return false;
    switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The lambda captures by reference because it runs at once, inside the filter call.
            app_.guarded("Tabellen-Hover", [&] {
                if (cells) on_cell_motion(mouse->position().toPoint(), mouse->globalPosition().toPoint());
                if (heading) on_heading_motion(mouse->position().toPoint(), mouse->globalPosition().toPoint());
            });
            // Returning false lets the view still handle the move itself.
            return false;
        }
        case QEvent::Leave:
            app_.guarded("Tabellen-Hover", [this] { on_leave(); });
            return false;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // Only the left button clicks and double-clicks cells.
            return cells && static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton;
        default:
            return false;
    }
}

}  // namespace orvanta
