/*
 * Builds the results block: a table view over a RecordTableModel, an export bar and a wrapping
 * filter row, together with the sort column, filter controls and hover state that drive them.
 * Filter edits, heading clicks, own-station changes and sort restores all end in rebuild. rebuild
 * reads the controls through current_filters, has select_table_records pick and order the
 * session's shared records, resets the model, moves the header arrow and emits rows_shown. Mouse
 * and key events reach the panel through eventFilter on the view, its viewport and the header
 * viewport, which drive the hand cursor, the shared tooltip and Ctrl+C copying. A generation
 * counter, raised by rebuild and update_records, makes the one-cell hover cache stale.
 */
#include "desktop/main_window/results_panel.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QScrollBar>
#include <QTableView>
#include <fmt/format.h>

#include <algorithm>

#include "core/text.hpp"
#include "desktop/main_window/record_table_model.hpp"
#include "desktop/session/session.hpp"
#include "desktop/widgets/accessible_names.hpp"
#include "desktop/widgets/copy_logo.hpp"
#include "desktop/widgets/flow_layout.hpp"
#include "desktop/widgets/object_names.hpp"
#include "desktop/widgets/tooltip.hpp"
#include "desktop/widgets/widget_sizes.hpp"
#include "desktop/windows/text_windows.hpp"
#include "presentation/export_formats.hpp"
#include "presentation/own_station_column.hpp"
#include "presentation/shown_columns.hpp"
#include "presentation/table_clipboard.hpp"
#include "presentation/table_columns.hpp"
#include "presentation/scan_controls.hpp"
#include "presentation/table_selection.hpp"
#include "record_store/cache_stats.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// Fixed pixel height of every table row. The vertical header uses it as both default and minimum
// size, and height_for_rows multiplies it by a row count, so the two stay in step.
constexpr int ROW_HEIGHT = 23;

// Passes the length explicitly because a string_view need not end in a null character; the size is
// cast to the qsizetype that Qt expects.
QString qt_text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Columns whose cells open something when clicked: the pointer becomes a hand over them.
bool clickable_column(std::string_view id) {
    // These are the ids that on_click and on_double_click act on: mpec and ephem_unc on a single
    // click, object and ls on a double click.
    return id == "mpec" || id == "object" || id == "ls" || id == "ephem_unc";
}

// A cell text of the usual length of each column.
std::string_view sample_cell(std::string_view id) {
    // The texts serve only to measure widths in column_width. Any id not listed falls back to a
    // short decimal number.
    if (id == "mpec") return "2026-K123";
    if (id == "object" || id == "temp") return "2026 KA12 (G...";
    if (id == "eb" || id == "lb" || id == "ls" || id == "pd") return "05-25 14:03";
    if (id == "span" || id == "pd_eb" || id == "pd_ls" || id == OWN_COLUMN_ID) return "123:45";
    if (id == "obs") return "1234";
    if (id == "d_unc") return "+12.34";
    if (id == "wamo_status") return "teilweise";
    if (id == "source") return "NEOCP";
    return "12.34";
}

// The column's width: the given one, which suits "Segoe UI" 9, widened where the font in use
// (the wider DejaVu Sans that stands in for it) needs more room for the heading or the usual
// cell text.
int column_width(const TableColumn& column, const QFontMetrics& cells, const QFontMetrics& headings) {
    // The sample cell is measured in the view's font plus 10 px, and the heading in the header's
    // font plus 12 px; the largest of the three wins, so a column is never narrower than
    // column.width. Example: width 60, a cell measuring 55 gives 65, a heading measuring 40 gives
    // 52, so the result is 65.
    const int cell = cells.horizontalAdvance(qt_text(sample_cell(column.id))) + 10;
    const int heading = headings.horizontalAdvance(qt_text(column.heading)) + 12;
    return std::max({column.width, cell, heading});
}

// N_ only marks these texts for translation; each is passed through orvanta::tr when
// add_hover_text attaches it, so the language is the one in use when the bars are built.
constexpr const char* HOVER_COPY = N_("Click copies the table as tab-separated text to the clipboard.");
constexpr const char* HOVER_WAMO_FILTER =
    N_("Filters the table by WAMO report status: OK, partial, missing all-cache or recognisable errors.");
constexpr const char* HOVER_UNCM = N_("UncM minimum; empty means no filter.");
constexpr const char* HOVER_RMS = N_("RMS minimum; empty means no filter.");
constexpr const char* HOVER_DUNC = N_("Minimum size of the difference Unc. minus UncM; empty means no filter.");
constexpr const char* HOVER_SPAN =
    N_("Maximum span in hours between first observation and last submission; empty means no filter.");
constexpr const char* HOVER_SOURCE = N_("Filters the table by source NEOCP or PCCP.");
constexpr const char* HOVER_CLEAR_FILTERS = N_("Resets the search, UncM, RMS, dUnc, time and source filters.");
constexpr const char* HOVER_SEARCH =
    N_("Searches while typing in MPEC, object, temp designations and discovery station; case does not matter. "
       "Ctrl+F jumps here.");

// Plain text format stops Qt from reading a label as rich text, which matters for labels such as
// "UncM >=" and "Time <=" that contain angle brackets.
QLabel* plain_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// The table and header are set up first, then the default widths, event filters and click
// connections, then the export bar and filter row. The own-stations connection comes last because
// take_own_stations reads own_filter_, which build_filter_row creates.
ResultsPanel::ResultsPanel(Session& session, Tooltip& tooltip, QWidget* parent)
    : QWidget(parent), session_(session), tooltip_(tooltip) {
    setObjectName(object_names::RESULTS_PANEL);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    view_ = new QTableView(this);
    view_->setObjectName(object_names::RESULTS_VIEW);
    // The model is parented to the view, so Qt deletes it along with the view.
    model_ = new RecordTableModel(view_);
    view_->setModel(model_);
    // Whole-row selection is what copy_selected_rows relies on, since selectedRows reports only
    // rows that are selected in full.
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setAccessibleName(qt_text(orvanta::tr("Results table")));
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setShowGrid(false);
    view_->setWordWrap(false);
    // With word wrap off and no elision, over-long text is clipped at the column edge rather than
    // ending in an ellipsis; column_width sizes columns so that the usual text fits.
    view_->setTextElideMode(Qt::ElideNone);
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Keeping both scroll bars always shown stops the viewport size from changing with the row
    // count or width, which height_for_rows depends on.
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->verticalHeader()->hide();
    // Fixed resize mode, with default and minimum both at ROW_HEIGHT, keeps every row exactly
    // ROW_HEIGHT pixels tall.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(ROW_HEIGHT);
    view_->verticalHeader()->setMinimumSectionSize(ROW_HEIGHT);
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    // The last column takes what the columns leave of a wide window, so the table fills its frame.
    header->setStretchLastSection(true);
    // The user may drag a column down to 10 pixels; set_column_widths never applies a width of
    // zero or less.
    header->setMinimumSectionSize(10);
    // The header's own arrow shows the sort; the sort itself stays ours (stable, first directions).
    header->setSortIndicatorShown(true);
    // Must follow setModel, because the widths are measured for the model's shown columns.
    set_default_column_widths();
    // Tracking on both the view and its viewport makes MouseMove arrive with no button held, which
    // the hover text and hand cursor need; the viewport filter receives those moves.
    view_->setMouseTracking(true);
    view_->viewport()->setMouseTracking(true);
    view_->viewport()->installEventFilter(this);
    view_->installEventFilter(this);  // Ctrl+C
    header->setMouseTracking(true);
    header->viewport()->setMouseTracking(true);
    // This filter delivers moves over the headings to on_heading_motion and pointer leaves to
    // on_leave.
    header->viewport()->installEventFilter(this);
    grid->addWidget(view_, 0, 0);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);

    // column_id maps the clicked logical section to the model's column id; it is empty for a
    // section outside the model, and such clicks are ignored.
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        session_.guarded(N_("Sorting"), [this, section] {
            const auto id = column_id(section);
            if (!id.empty()) sort_by(std::string(id));
        });
    });
    // What a click asks for runs guarded where cell_activated is handled.
    connect(view_, &QTableView::clicked, this, &ResultsPanel::on_click);
    connect(view_, &QTableView::doubleClicked, this, &ResultsPanel::on_double_click);

    // Fixed-height spacers of 6 and 4 px separate the table, the export bar and the filter row.
    // Only grid row 0 stretches, so any extra height goes to the table.
    grid->addItem(new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
    grid->addWidget(build_export_bar(), 2, 0);
    grid->addItem(new QSpacerItem(0, 4, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 0);
    grid->addWidget(build_filter_row(), 4, 0);

    // Runs take_own_stations guarded under its own label, so a failure there is reported like the
    // panel's other actions.
    connect(&session_, &Session::own_stations_changed, this,
            [this] { session_.guarded(N_("Own stations"), [this] { take_own_stations(); }); });
}

// Every column becomes user-draggable, and each width is measured anew from the current fonts.
// This overwrites widths the user set, so take_own_stations saves them before calling it and
// restores them after.
void ResultsPanel::set_default_column_widths() {
    QHeaderView* header = view_->horizontalHeader();
    const QFontMetrics cell_metrics(view_->font());
    const QFontMetrics heading_metrics(header->font());
    for (int i = 0; i < model_->columnCount(); ++i) {
        header->setSectionResizeMode(i, QHeaderView::Interactive);
        header->resizeSection(i, column_width(*model_->shown_column(i)->column, cell_metrics, heading_metrics));
    }
}

// Discards the user's widths by measuring every shown column again.
void ResultsPanel::reset_column_widths() { set_default_column_widths(); }

// Records each shown column's current size against its id, in column order; a column that is not
// shown does not appear.
std::vector<std::pair<std::string, int>> ResultsPanel::column_widths() const {
    std::vector<std::pair<std::string, int>> widths;
    const QHeaderView* header = view_->horizontalHeader();
    for (int i = 0; i < model_->columnCount(); ++i) {
        widths.emplace_back(std::string(column_id(i)), header->sectionSize(i));
    }
    return widths;
}

// Each saved pair is matched by id against every shown column, so the order of the list does not
// matter. Ids that are not shown, and widths of zero or less, change nothing. Example: {"obs", 80}
// and {"gone", 50} resize only obs.
void ResultsPanel::set_column_widths(const std::vector<std::pair<std::string, int>>& widths) {
    QHeaderView* header = view_->horizontalHeader();
    for (const auto& [id, width] : widths) {
        for (int i = 0; i < model_->columnCount(); ++i) {
            if (column_id(i) == id && width > 0) header->resizeSection(i, width);
        }
    }
}

// When table_column_index finds nothing for the id, the current sort stays and no rebuild happens.
void ResultsPanel::set_table_sort(const TableSort& sort) {
    if (!table_column_index(sort.column)) return;
    sort_column_ = sort.column;
    sort_descending_ = sort.descending;
    rebuild();
}

// When the sort column is not among the shown columns, section stays -1, which Qt shows as no
// arrow. The header is updated only on a change, so unchanged rebuilds do not set the indicator
// again.
void ResultsPanel::show_sort_indicator() {
    QHeaderView* header = view_->horizontalHeader();
    int section = -1;
    for (int i = 0; i < model_->columnCount(); ++i) {
        if (column_id(i) == sort_column_) section = i;
    }
    const Qt::SortOrder order = sort_descending_ ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (header->sortIndicatorSection() != section || header->sortIndicatorOrder() != order)
        header->setSortIndicator(section, order);
}

// The space around the rows is the panel height minus the viewport height. Example: panel 500,
// viewport 380, so 120 px around; then 10 rows need 120 + 10 × 23 = 350. The max clamps a negative
// difference to zero.
int ResultsPanel::height_for_rows(int rows) const {
    // What the block holds besides the rows (header, scroll bar, frame, export bar, filter row), as
    // laid out at its width now.
    const int around_rows = height() - view_->viewport()->height();
    return std::max(0, around_rows) + rows * ROW_HEIGHT;
}

// Only a change in whether own stations are active adds or removes a column. When it does, widths
// are measured for the new column set and the user's widths are restored by id, the own filter's
// group is shown or hidden, and a sort on the removed own column falls back to "pd", the initial
// sort column. The rebuild always runs, because the model has taken new station figures.
void ResultsPanel::take_own_stations() {
    const bool was_active = model_->own_stations().active();
    const auto kept_widths = column_widths();
    model_->set_own_stations(session_.own_stations());
    const bool active = model_->own_stations().active();
    if (active != was_active) {
        set_default_column_widths();
        set_column_widths(kept_widths);
        // The parent is the flow group made by add_flow_group in build_filter_row, so this hides
        // the checkbox together with its spacing.
        own_filter_->parentWidget()->setVisible(active);  // the box with its gap
        if (!active && sort_column_ == OWN_COLUMN_ID) sort_column_ = "pd";
    }
    rebuild();
}

// A column outside the model yields an empty id, which matches none of the ids that callers
// compare against.
std::string_view ResultsPanel::column_id(int column) const {
    const ShownColumn* shown = model_->shown_column(column);
    return shown == nullptr ? std::string_view() : shown->column->id;
}

// Collects the control and its text for the window's shared hover window, which reads them through
// hover_texts.
void ResultsPanel::add_hover_text(QWidget* control, std::string_view text) {
    hover_texts_.push_back(fixed_hover_text(control, std::string(text)));
}

void ResultsPanel::set_day_limit_source(std::function<double()> day_limit) { day_limit_ = std::move(day_limit); }

// Each add_flow_group call opens a group that FlowLayout moves to the next line as a whole when
// the window is too narrow.
QWidget* ResultsPanel::build_export_bar() {
    // Export buttons, copy symbol and WAMO filter in a row that wraps in a narrow window.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("export_bar"));
    auto* flow = new FlowLayout(bar, 0, 4);
    // "Export:" stays with the first button; the others wrap one by one.
    QHBoxLayout* row = add_flow_group(flow, bar, "export_label_group", 4);
    row->addWidget(plain_label(qt_text(orvanta::tr("Export:")), bar));
    row->addSpacing(6);
    // Each label is lowercased into the format key used for export_table and the object names.
    // Example: "JSON" becomes "json" and the button is named "export_json_button".
    const char* formats[] = {"CSV", "Text", "Tab", "JSON", "XSS", "HTML", "ODS", "XLS"};
    for (const char* label : formats) {
        auto* button = new QPushButton(QString::fromUtf8(label), bar);
        const std::string format = to_lower_ascii(label);
        button->setObjectName(QString::fromStdString("export_" + format + "_button"));
        set_width_in_chars(button, 6);
        // The format string is captured by value, so each button keeps its own key after the loop
        // ends.
        connect(button, &QPushButton::clicked, this, [this, format] {
            session_.guarded(N_("Export"), [this, format] { export_table(format); });
        });
        // The first button joins the group that holds "Export:"; each later button opens its own
        // group. The comparison is between pointers into the same array, so only the first entry
        // matches.
        if (label != formats[0]) row = add_flow_group(flow, bar, ("export_" + format + "_group").c_str(), 4);
        row->addWidget(button);
    }
    row->addSpacing(4);  // 8 px before the copy symbol
    auto* copy_logo = new CopyLogo(bar);
    copy_logo->setObjectName(QStringLiteral("table_copy_logo"));
    copy_logo->setAccessibleName(qt_text(orvanta::tr("Copy table")));
    connect(copy_logo, &CopyLogo::clicked, this,
            [this] { session_.guarded(N_("Copy"), [this] { copy_table_to_clipboard(); }); });
    add_hover_text(copy_logo, orvanta::tr(HOVER_COPY));
    row = add_flow_group(flow, bar, "table_copy_group", 0);
    row->addWidget(copy_logo);
    row = add_flow_group(flow, bar, "wamo_filter_group", 0);
    row->addSpacing(18);
    auto* wamo_label = plain_label(QStringLiteral("WAMO:"), bar);
    row->addWidget(wamo_label);
    row->addSpacing(4);
    wamo_filter_ = new QComboBox(bar);
    wamo_filter_->setObjectName(QStringLiteral("wamo_filter"));
    name_after_label(wamo_label, wamo_filter_);
    // current_filters reads currentText, so each entry's text is itself the filter value.
    for (auto choice : WAMO_FILTER_CHOICES) wamo_filter_->addItem(qt_text(choice));
    set_width_in_chars(wamo_filter_, 16);
    // activated fires only when the user picks an entry, not on setCurrentIndex, so code that
    // changes the box must rebuild by itself.
    connect(wamo_filter_, &QComboBox::activated, this,
            [this](int) { session_.guarded(N_("WAMO filter"), [this] { rebuild(); }); });
    add_hover_text(wamo_filter_, orvanta::tr(HOVER_WAMO_FILTER));
    row->addWidget(wamo_filter_);
    return bar;
}

QWidget* ResultsPanel::build_filter_row() {
    // Each label with its field, then the source box and the clear button, in a row that wraps.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("filter_row"));
    auto* flow = new FlowLayout(bar, 0, 4);
    QHBoxLayout* row = add_flow_group(flow, bar, "filter_label_group", 0);
    row->addWidget(plain_label(qt_text(orvanta::tr("Filter:")), bar));
    row->addSpacing(6);
    // The search filters as the user types.
    row = add_flow_group(flow, bar, "search_group", 0);
    auto* search_label = plain_label(qt_text(orvanta::tr("Search")), bar);
    row->addWidget(search_label);
    row->addSpacing(2);
    search_ = new QLineEdit(bar);
    search_->setObjectName(object_names::SEARCH_FIELD);
    search_->setClearButtonEnabled(true);
    set_width_in_chars(search_, 12);
    name_after_label(search_label, search_);
    // textChanged fires on every keystroke and also on programmatic changes, which is why
    // clear_filters blocks it while clearing the field.
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString&) { session_.guarded(N_("Search"), [this] { rebuild(); }); });
    add_hover_text(search_, orvanta::tr(HOVER_SEARCH));
    row->addWidget(search_);
    // Each entry pairs a limit field's label, object name, hover text and the member that receives
    // the new field; the loop stores each QLineEdit through field.field into uncm_min_, rms_min_,
    // dunc_min_ or span_max_.
    const struct {
        const char* label;
        const char* name;
        QLineEdit** field;
        const char* hover;
    } fields[] = {
        {"UncM >=", "filter_uncm_min", &uncm_min_, HOVER_UNCM},
        {"RMS >=", "filter_rms_min", &rms_min_, HOVER_RMS},
        {"|dUnc| >=", "filter_dunc_min", &dunc_min_, HOVER_DUNC},
        // TRANSLATORS: the filter of the span between first observation and last submission
        {N_("Time <="), "filter_span_max", &span_max_, HOVER_SPAN},
    };
    for (const auto& field : fields) {
        row = add_flow_group(flow, bar, (std::string(field.name) + "_group").c_str(), 0);
        row->addSpacing(8);
        auto* label = plain_label(QString::fromUtf8(orvanta::tr(field.label)), bar);
        row->addWidget(label);
        row->addSpacing(2);
        auto* entry = new QLineEdit(bar);
        entry->setObjectName(QString::fromUtf8(field.name));
        name_after_label(label, entry);
        set_width_in_chars(entry, 6);
        // editingFinished fires on Return or when focus leaves the field, not on each keystroke,
        // so a limit rebuilds once per entry.
        connect(entry, &QLineEdit::editingFinished, this,
                [this] { session_.guarded(N_("Filter"), [this] { rebuild(); }); });
        *field.field = entry;
        add_hover_text(entry, orvanta::tr(field.hover));
        row->addWidget(entry);
    }
    row = add_flow_group(flow, bar, "source_filter_group", 0);
    row->addSpacing(10);
    auto* source_label = plain_label(qt_text(orvanta::tr("Source")), bar);
    row->addWidget(source_label);
    row->addSpacing(2);
    source_filter_ = new QComboBox(bar);
    source_filter_->setObjectName(QStringLiteral("source_filter"));
    name_after_label(source_label, source_filter_);
    // As with the WAMO box, the entry's text is the filter value that current_filters reads.
    for (auto choice : SOURCE_FILTER_CHOICES) source_filter_->addItem(qt_text(choice));
    set_width_in_chars(source_filter_, 7);
    connect(source_filter_, &QComboBox::activated, this,
            [this](int) { session_.guarded(N_("Source filter"), [this] { rebuild(); }); });
    add_hover_text(source_filter_, orvanta::tr(HOVER_SOURCE));
    row->addWidget(source_filter_);
    row = add_flow_group(flow, bar, "own_filter_group", 0);
    own_filter_ = new QCheckBox(qt_text(OWN_FILTER_LABEL), bar);
    own_filter_->setObjectName(object_names::OWN_FILTER);
    row->parentWidget()->setVisible(false);  // only while own stations are set
    // toggled fires on programmatic setChecked as well, which is why clear_filters blocks this
    // box's signals.
    connect(own_filter_, &QCheckBox::toggled, this,
            [this](bool) { session_.guarded(N_("Filter own only"), [this] { rebuild(); }); });
    add_hover_text(own_filter_, OWN_FILTER_HOVER);
    row->addSpacing(10);
    row->addWidget(own_filter_);
    row = add_flow_group(flow, bar, "clear_filters_group", 0);
    row->addSpacing(10);
    auto* clear_filters_button = new QPushButton(qt_text(orvanta::tr("Clear filters")), bar);
    clear_filters_button->setObjectName(QStringLiteral("clear_filters_button"));
    connect(clear_filters_button, &QPushButton::clicked, this,
            [this] { session_.guarded(N_("Clear filters"), [this] { clear_filters(); }); });
    add_hover_text(clear_filters_button, orvanta::tr(HOVER_CLEAR_FILTERS));
    row->addWidget(clear_filters_button);
    return bar;
}

// Without a day-limit source, DEFAULT_MAX_DIFF_DAYS applies. Each limit text goes through
// filter_float_value. only_own_stations needs own stations to be active as well as the box
// checked, so a box left checked while hidden does not filter.
TableFilters ResultsPanel::current_filters() {
    TableFilters filters;
    filters.max_diff_days = day_limit_ ? day_limit_() : DEFAULT_MAX_DIFF_DAYS;
    filters.wamo = wamo_filter_->currentText().toStdString();
    filters.source = source_filter_->currentText().toStdString();
    filters.uncm_min = filter_float_value(uncm_min_->text().toStdString());
    filters.rms_min = filter_float_value(rms_min_->text().toStdString());
    filters.dunc_min = filter_float_value(dunc_min_->text().toStdString());
    filters.span_max_hours = filter_float_value(span_max_->text().toStdString());
    filters.only_own_stations = model_->own_stations().active() && own_filter_->isChecked();
    filters.search = search_->text().toStdString();
    return filters;
}

// Reads the filters, takes the session's shared records and lets select_table_records choose and
// order the rows. It then raises the generation so cached hover text is stale, and hides the
// tooltip because the cell under the pointer may now hold another record. Only after that does it
// hand the rows to the model, move the arrow and emit rows_shown.
void ResultsPanel::rebuild() {
    const TableFilters filters = current_filters();
    auto records = session_.shared_records();
    TableContents contents =
        select_table_records(*records, filters, TableSort{sort_column_, sort_descending_}, &model_->own_stations());
    ++generation_;
    tooltip_.hide();
    model_->reset_rows(std::move(records), std::move(contents.shown), contents.wamo);
    show_sort_indicator();
    // The plots take the same WAMO status instead of listing the folder again.
    emit rows_shown(model_->shown_records(), model_->kinds());
}

// Does nothing unless at least one given MPEC is among the shown rows, found by a linear scan for
// each MPEC. Rows are not filtered or sorted again, so a changed field does not move a row.
void ResultsPanel::update_records(const QStringList& mpecs) {
    const auto shown = [this](const QString& mpec) {
        const std::string wanted = mpec.toStdString();
        for (const CacheRecord& record : model_->shown_records()) {
            if (record.mpec == wanted) return true;
        }
        return false;
    };
    if (std::none_of(mpecs.begin(), mpecs.end(), shown)) return;
    // The rows take the session's current records (the same positions, fields changed); the hover
    // texts kept so far may be out of date.
    ++generation_;
    model_->take_newer_records(session_.shared_records());
}

RecordRange ResultsPanel::shown_records() const { return model_->shown_records(); }

const std::vector<WamoStatusKind>& ResultsPanel::shown_kinds() const { return model_->kinds(); }

// Clearing the limit fields triggers no rebuild, since they listen only to editingFinished, and
// setCurrentIndex does not emit activated. The blockers stay active until the end of the function,
// covering the rebuild. The WAMO box keeps its choice.
void ResultsPanel::clear_filters() {
    for (QLineEdit* entry : {uncm_min_, rms_min_, dunc_min_, span_max_}) entry->clear();
    source_filter_->setCurrentIndex(0);
    const QSignalBlocker quiet(own_filter_);  // one rebuild, not three
    own_filter_->setChecked(false);
    const QSignalBlocker quiet_search(search_);
    search_->clear();
    rebuild();
}

// Selecting the existing text lets the next keystroke replace the whole search.
void ResultsPanel::focus_search() {
    search_->setFocus(Qt::ShortcutFocusReason);
    search_->selectAll();
}

// sort_after_heading_click picks the next column and direction from the current ones; the table is
// then rebuilt in that order.
void ResultsPanel::sort_by(const std::string& column_id) {
    const TableSort next = sort_after_heading_click(TableSort{sort_column_, sort_descending_}, column_id);
    sort_column_ = next.column;
    sort_descending_ = next.descending;
    rebuild();
}

// Walks the model rows in shown order and skips any row without a record, so the result can be
// shorter than rowCount.
std::vector<ExportRow> ResultsPanel::export_rows() const {
    std::vector<ExportRow> rows;
    rows.reserve(static_cast<size_t>(model_->rowCount()));
    for (int row = 0; row < model_->rowCount(); ++row) {
        const CacheRecord* record = model_->record_at(row);
        if (record != nullptr)
            rows.push_back(export_row_for_record(*record, model_->kind_at(row), &model_->own_stations()));
    }
    return rows;
}

// Example: "json" gives the title "Export table as JSON", the proposed name orvanta_export plus
// the format's extension, placed in the last export folder if there is one, and a dialog filter of
// "JSON (*.ext)". A cancelled dialog returns no path, and nothing happens. A write that throws is
// logged and shown, and it leaves export_folder_ unchanged; only a successful export moves it.
void ResultsPanel::export_table(const std::string& format) {
    const std::string extension(export_file_extension(format));
    const std::string upper = to_upper_ascii(format);
    FileDialogRequest request;
    request.title = QString::fromStdString(trf("Export table as {}", upper));
    const std::string name = "orvanta_export." + extension;
    request.proposed = QString::fromStdString(export_folder_ ? (*export_folder_ / name).string() : name);
    request.default_suffix = QString::fromStdString(extension);
    request.filters = {QString::fromStdString(fmt::format("{} (*.{})", upper, extension))};
    const auto path = session_.seams().save_file(window(), request);
    if (!path) return;
    try {
        write_table_export(*path, export_rows(), format);
    } catch (const std::exception& error) {
        const std::string message = trf("Could not export the table: {}", error.what());
        session_.log(message);
        session_.seams().error(window(), QString::fromStdString(message));
        return;
    }
    if (path->has_parent_path()) export_folder_ = path->parent_path();
    session_.log(trf("Table exported: {}", path->string()));
}

void ResultsPanel::copy_table_to_clipboard() {
    copy_text_to_clipboard(session_, table_clipboard_text(export_rows()));
}

// selectedRows returns rows in selection order; sorting by row number puts the copied lines in
// table order. Example: selecting row 5 and then row 2 copies row 2 first. Rows without a record
// are left out.
void ResultsPanel::copy_selected_rows() {
    QModelIndexList selected = view_->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<ExportRow> rows;
    rows.reserve(static_cast<size_t>(selected.size()));
    for (const QModelIndex& index : selected) {
        const CacheRecord* record = model_->record_at(index.row());
        if (record != nullptr)
            rows.push_back(export_row_for_record(*record, model_->kind_at(index.row()), &model_->own_stations()));
    }
    copy_text_to_clipboard(session_, table_clipboard_text(rows));
}

// A one-entry cache keyed by generation, row and column, so moving within the same cell reuses the
// text instead of building it again. An unknown row or column returns an empty text and leaves the
// cache untouched.
QString ResultsPanel::tooltip_text(int row, int column) {
    if (hover_cache_.generation == generation_ && hover_cache_.row == row && hover_cache_.column == column)
        return hover_cache_.text;
    const CacheRecord* record = model_->record_at(row);
    const ShownColumn* shown = model_->shown_column(column);
    if (record == nullptr || shown == nullptr) return {};
    hover_cache_ = {generation_, row, column,
                    QString::fromStdString(
                        shown_cell_hover(*record, *shown, model_->kind_at(row), &model_->own_stations()))};
    return hover_cache_.text;
}

// A single click acts only on mpec and ephem_unc cells; clicks on other columns emit nothing.
void ResultsPanel::on_click(const QModelIndex& index) {
    const CacheRecord* record = model_->record_at(index.row());
    if (!index.isValid() || record == nullptr) return;
    const auto id = column_id(index.column());
    // The action gets its own copy: it may rebuild the table.
    const CacheRecord copy = *record;
    if (id == "mpec") emit cell_activated(CellAction::open_mpec, copy);
    if (id == "ephem_unc") emit cell_activated(CellAction::open_ephemeris, copy);
}

// A double click acts only on object and ls cells, and again emits a copy of the record.
void ResultsPanel::on_double_click(const QModelIndex& index) {
    const CacheRecord* record = model_->record_at(index.row());
    if (!index.isValid() || record == nullptr) return;
    const auto id = column_id(index.column());
    const CacheRecord copy = *record;
    if (id == "object") emit cell_activated(CellAction::open_find_orbit, copy);
    if (id == "ls") emit cell_activated(CellAction::open_wamo_report, copy);
}

// columnAt gives -1 right of the last column, where shown_column is null. The cursor is set before
// the hover text is looked up, so a clickable cell shows the hand even when it has no hover text.
// An empty text hides the tooltip.
void ResultsPanel::on_cell_motion(const QPoint& position, const QPoint& global_position) {
    const QModelIndex index = view_->indexAt(position);
    const int column = view_->columnAt(position.x());
    if (model_->shown_column(column) == nullptr) {
        view_->viewport()->unsetCursor();
        tooltip_.hide();
        return;
    }
    if (!index.isValid()) {
        // Below the last row: no cell.
        view_->viewport()->unsetCursor();
        tooltip_.hide();
        return;
    }
    if (clickable_column(column_id(column))) {
        view_->viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        view_->viewport()->unsetCursor();
    }
    const QString text = tooltip_text(index.row(), column);
    if (text.isEmpty()) {
        tooltip_.hide();
        return;
    }
    tooltip_.show(text, global_position);
}

// The cursor is reset here because the pointer has moved from the cells onto the headings.
// logicalIndexAt gives -1 past the last section, and that hides the tooltip.
void ResultsPanel::on_heading_motion(const QPoint& position, const QPoint& global_position) {
    const int column = view_->horizontalHeader()->logicalIndexAt(position);
    view_->viewport()->unsetCursor();
    const ShownColumn* shown = model_->shown_column(column);
    if (shown == nullptr) {
        tooltip_.hide();
        return;
    }
    tooltip_.show(qt_text(shown_heading_hover(*shown)), global_position);
}

// Runs when the pointer leaves either the cells or the headings, so neither the tooltip nor the
// hand cursor outlives the pointer.
void ResultsPanel::on_leave() {
    tooltip_.hide();
    view_->viewport()->unsetCursor();
}

bool ResultsPanel::eventFilter(QObject* watched, QEvent* event) {
    // Accepting ShortcutOverride keeps Ctrl+C from firing as a window shortcut, so it arrives as a
    // KeyPress. Copying happens only on the KeyPress, once per press, and returning true keeps the
    // view's own copy from running. Other keys pass on unchanged.
    if (watched == view_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        // Ctrl+C copies the selected rows through the clipboard seam, not the view's single cell.
        if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) return false;
        event->accept();
        if (event->type() == QEvent::KeyPress) session_.guarded(N_("Copy"), [this] { copy_selected_rows(); });
        return true;
    }
    const bool cells = watched == view_->viewport();
    const bool heading = watched == view_->horizontalHeader()->viewport();
    if (!cells && !heading) return false;
    switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            session_.guarded(N_("Table hover"), [&] {
                if (cells) on_cell_motion(mouse->position().toPoint(), mouse->globalPosition().toPoint());
                if (heading) on_heading_motion(mouse->position().toPoint(), mouse->globalPosition().toPoint());
            });
            // Returning false lets the view still handle the move, so hover does not interfere
            // with drag selection.
            return false;
        }
        case QEvent::Leave:
            session_.guarded(N_("Table hover"), [this] { on_leave(); });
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
