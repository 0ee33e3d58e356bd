/*
 * Builds the row of three scatter plots beneath a row of log-scaling switches and preset buttons.
 * Each panel holds a plot, X, Y and colour choice boxes, and a legend. choices_ keeps one
 * PanelChoice per panel, and choosing in a box writes into it and redraws. The records come from
 * the display_records callback when one was given, or else from the copy that update_plots keeps
 * in last_records_. Log scaling is read through getters at draw time, so a switch change only
 * redraws the plots, while a choice change or a loaded preset recomputes their points.
 */
#include "desktop/plots/plot_panels.hpp"

#include <fmt/format.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "core/paths.hpp"
#include "desktop/plots/plot_painting.hpp"
#include "desktop/widgets/flow_layout.hpp"
#include "plots/panel_points.hpp"
#include "plots/color_modes.hpp"
#include "plots/plot_metrics.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// Marked with N_ only; the text is translated where it is used, through orvanta::tr.
constexpr const char* SAVE_HINT =
    N_("Saves the current plot choice including the log switches and hands it to the website at the website "
       "build.");
constexpr const char* LOAD_HINT = N_("Loads the last saved plot choice from the local cache.");
constexpr int PLOT_HEIGHT = 150;

// Shows a hover text through the plot services while the pointer is over a widget.
class HoverText : public QObject {
public:
    // Shares the services, so they live as long as the filter; bind_hover_text makes the watched
    // widget its parent, so it goes away with the widget.
    HoverText(QObject* parent, std::shared_ptr<const PlotServices> services, QString text)
        : QObject(parent), services_(std::move(services)), text_(std::move(text)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Enter and MouseMove both show the text at the current global pointer position, so the
        // tooltip follows the pointer; Leave hides it. The event is passed on, never consumed.
        if (event->type() == QEvent::Enter && services_->show_tooltip) {
            services_->show_tooltip(text_, static_cast<QEnterEvent*>(event)->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseMove && services_->show_tooltip) {
            services_->show_tooltip(text_, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        } else if (event->type() == QEvent::Leave && services_->hide_tooltip) {
            services_->hide_tooltip();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::shared_ptr<const PlotServices> services_;
    QString text_;
};

// A read-only choice box about `characters` wide, never narrower than its longest entry. Each entry
// shows its name in the language in use and holds the name itself as its data.
QComboBox* choice_box(QWidget* parent, const QString& name, int characters, auto names) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(false);
    // The label is only what the user sees; the item data holds the plain name, which show_choices
    // looks up and the activated handler stores.
    for (const std::string_view entry : names) {
        const std::string id(entry);
        box->addItem(QString::fromStdString(std::string(plot_choice_label(id))), QString::fromStdString(id));
    }
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Takes the larger of the content width and `characters` widths of '0' plus 22 px; with a 7 px
    // '0' and 13 characters that gives 113 px.
    box->setMinimumWidth(std::max(box->sizeHint().width(),
                                  box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters + 22));
    return box;
}

}  // namespace

// A null services pointer is replaced by a default PlotServices; the callbacks are checked before
// each call here, so empty ones are skipped.
PlotPanels::PlotPanels(QWidget* parent, std::shared_ptr<const PlotServices> services,
                       std::function<ShownRows()> display_records)
    : QWidget(parent),
      services_(services ? std::move(services) : std::make_shared<const PlotServices>()),
      display_records_(std::move(display_records)) {
    setObjectName(QStringLiteral("plot_panels"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // Three equal-width columns; row 1, the panels, takes any spare height, while row 0 is the
    // switch row.
    for (int column = 0; column < 3; ++column) grid->setColumnStretch(column, 1);
    grid->setRowStretch(1, 1);
    build_switch_row(grid);

    // Left and right margins per panel: the outer edges get none, and neighbouring panels end up 6
    // + 3 = 9 px apart.
    const std::array<std::pair<int, int>, PLOT_PANEL_COUNT> gaps{{{0, 6}, {3, 3}, {6, 0}}};
    for (size_t index = 0; index < PLOT_PANEL_COUNT; ++index) {
        auto* panel = new QFrame(this);
        panel->setObjectName(QString::fromStdString(fmt::format("plot_panel_{}", index + 1)));
        auto* layout = new QGridLayout(panel);
        layout->setContentsMargins(gaps[index].first, 0, gaps[index].second, 6);
        layout->setSpacing(0);
        layout->setRowStretch(0, 1);
        layout->setColumnStretch(0, 1);

        // The panels start from whatever choices_ holds when the widget is constructed; draw
        // resolves the same choice again on every update.
        const PanelSetup setup = resolve_panel_choice(choices_[index]);
        ScatterPlotOptions options;
        options.x_kind = std::string(setup.x_kind);
        options.y_kind = std::string(setup.y_kind);
        options.log_x_getter = log_getter_for_metric(setup.x_metric);
        options.log_y_getter = log_getter_for_metric(setup.y_metric);
        options.requested_height = PLOT_HEIGHT;
        auto* plot = new ScatterPlot(panel, setup.title, setup.x_label, setup.y_label,
                                     std::string(panel_base_colours()[index]), std::move(options), services_);
        plot->setObjectName(QString::fromStdString(fmt::format("plot_{}", index + 1)));
        // It asks for 150 px but is drawn as at least 260 x 180: never smaller, so that its captions
        // are not cut.
        plot->setMinimumSize(CANVAS_MIN_WIDTH, std::max(PLOT_HEIGHT, CANVAS_MIN_HEIGHT));
        plot->set_tooltip(true);
        plots_[index] = plot;
        layout->addWidget(plot, 0, 0);
        add_plot_controls(panel, layout, index);
        grid->addWidget(panel, 1, static_cast<int>(index));
    }
}

void PlotPanels::build_switch_row(QGridLayout* grid) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 5);
    row->setSpacing(0);
    row->addWidget(new QLabel(QString::fromUtf8(orvanta::tr("Log scaling:")), this));
    row->addSpacing(8);
    // One lambda serves all three flags through a pointer to member; a toggle to the value already
    // stored returns early without a redraw.
    const auto add_switch = [&](const char* text, const char* name, bool PlotSwitches::*flag) {
        auto* box = new QCheckBox(QString::fromUtf8(orvanta::tr(text)), this);
        box->setObjectName(QString::fromLatin1(name));
        connect(box, &QCheckBox::toggled, this, [this, flag](bool on) {
            if (switches_.*flag == on) return;
            switches_.*flag = on;
            refresh_plot_scaling();
        });
        row->addWidget(box);
        row->addSpacing(30);
        return box;
    };
    log_time_box_ = add_switch(N_("Time axes"), "plot_log_time", &PlotSwitches::log_time);
    // TRANSLATORS: short for the number of observations
    log_obs_box_ = add_switch(N_("Num."), "plot_log_obs", &PlotSwitches::log_obs);
    log_unc_box_ = add_switch("UncM", "plot_log_unc", &PlotSwitches::log_unc);

    auto* save = new QPushButton(QString::fromUtf8(orvanta::tr("Save preset")), this);
    save->setObjectName(QStringLiteral("plot_preset_save"));
    connect(save, &QPushButton::clicked, this, [this] { save_plot_preset(); });
    bind_hover_text(save, QString::fromUtf8(orvanta::tr(SAVE_HINT)));
    auto* load = new QPushButton(QString::fromUtf8(orvanta::tr("Load preset")), this);
    load->setObjectName(QStringLiteral("plot_preset_load"));
    connect(load, &QPushButton::clicked, this, [this] { load_plot_preset(); });
    bind_hover_text(load, QString::fromUtf8(orvanta::tr(LOAD_HINT)));
    row->addSpacing(8);
    row->addWidget(save);
    row->addSpacing(4);
    row->addWidget(load);
    row->addStretch(1);
    // Spans all three columns above the panels.
    grid->addLayout(row, 0, 0, 1, 3);
}

void PlotPanels::add_plot_controls(QWidget* panel, QGridLayout* layout, size_t index) {
    // X, Y and colour choice side by side, the X and Y boxes taking the spare width; a panel too
    // narrow for all three puts the colour choice on a second line.
    auto* controls = new QWidget(panel);
    controls->setObjectName(QString::fromStdString(fmt::format("plot_{}_controls", index + 1)));
    // FlowLayout lets the groups wrap to a further line when the panel is too narrow.
    auto* flow = new FlowLayout(controls, 0, 4);
    flow->setContentsMargins(0, 4, 0, 0);
    const std::string prefix = fmt::format("plot_{}_", index + 1);
    auto* x_box = choice_box(panel, QString::fromStdString(prefix + "x"), 13, plot_metric_names());
    auto* y_box = choice_box(panel, QString::fromStdString(prefix + "y"), 13, plot_metric_names());
    auto* colour_box = choice_box(panel, QString::fromStdString(prefix + "color"), 9, plot_color_names());
    const auto choice = [&](const char* name, const char* text, QComboBox* box, bool stretch, int gap_after) {
        QHBoxLayout* row = add_flow_group(flow, controls, (prefix + name).c_str(), gap_after);
        if (stretch) row->parentWidget()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* label = new QLabel(QString::fromUtf8(orvanta::tr(text)), controls);
        label->setContentsMargins(0, 0, 3, 0);
        row->addWidget(label);
        row->addWidget(box, 1);
    };
    choice("x_group", "X", x_box, true, 6);
    choice("y_group", "Y", y_box, true, 6);
    choice("color_group", N_("Colour"), colour_box, false, 0);
    layout->addWidget(controls, 1, 0);

    // Members and boxes are in the same x, y, colour order, so choice_boxes_ holds three boxes per
    // panel in panel order, which show_choices relies on (index / 3 is the panel, index % 3 the
    // member).
    std::string PanelChoice::*const members[] = {&PanelChoice::x, &PanelChoice::y, &PanelChoice::color};
    QComboBox* const boxes[] = {x_box, y_box, colour_box};
    for (size_t which = 0; which < 3; ++which) {
        QComboBox* box = boxes[which];
        std::string PanelChoice::*member = members[which];
        // QComboBox::activated fires only on a user's choice, not on setCurrentIndex, so
        // show_choices never triggers this redraw.
        connect(box, &QComboBox::activated, this, [this, box, index, member](int) {
            choices_[index].*member = box->currentData().toString().toStdString();
            redraw_from_source();
        });
        choice_boxes_.push_back(box);
    }

    auto* legend = new QLabel(panel);
    legend->setObjectName(QString::fromStdString(prefix + "legend"));
    legend->setTextFormat(Qt::PlainText);
    legend->setFont(plot_font(8));
    legend->setStyleSheet(QStringLiteral("color: #34404c;"));
    legend->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(legend, 2, 0, Qt::AlignLeft);
    legends_[index] = legend;
    // Called once per panel, each time for every box made so far; after the last panel all nine
    // boxes show choices_.
    show_choices();
}

void PlotPanels::bind_hover_text(QWidget* widget, const QString& text) {
    // Mouse tracking is needed for MouseMove to arrive without a pressed button, so the tooltip
    // can follow the pointer.
    widget->setMouseTracking(true);
    widget->installEventFilter(new HoverText(widget, services_, text));
}

void PlotPanels::show_choices() {
    for (size_t index = 0; index < choice_boxes_.size(); ++index) {
        const PanelChoice& choice = choices_[index / 3];
        const std::string& text = index % 3 == 0 ? choice.x : index % 3 == 1 ? choice.y : choice.color;
        // A name the box does not offer leaves the box without a selection.
        choice_boxes_[index]->setCurrentIndex(choice_boxes_[index]->findData(QString::fromStdString(text)));
    }
}

void PlotPanels::set_choice(size_t panel, const PanelChoice& choice) {
    // at() throws std::out_of_range for a panel index past the last panel; the boxes follow, but
    // nothing is redrawn until the next draw.
    choices_.at(panel) = choice;
    show_choices();
}

void PlotPanels::set_switches(const PlotSwitches& switches) {
    switches_ = switches;
    // The blockers stop each setChecked from emitting toggled, so the plots are redrawn once, by
    // the refresh at the end.
    const QSignalBlocker block_time(log_time_box_);
    const QSignalBlocker block_obs(log_obs_box_);
    const QSignalBlocker block_unc(log_unc_box_);
    log_time_box_->setChecked(switches.log_time);
    log_obs_box_->setChecked(switches.log_obs);
    log_unc_box_->setChecked(switches.log_unc);
    refresh_plot_scaling();
}

LogGetter PlotPanels::log_getter_for_metric(const std::string& metric) const {
    // A metric without a log switch gets a getter that is always false; any other metric reads
    // switches_ on each call, so a switch change reaches the plots with a plain redraw.
    if (!log_switch_for_metric(metric)) return [] { return false; };
    return [this, metric] { return log_scale_for_metric(switches_, metric); };
}

void PlotPanels::update_plots(RecordRange display_records, std::span<const WamoStatusKind> wamo_kinds) {
    // A copy is kept only when there is no source callback, so redraw_from_source still has
    // records after a box or preset change.
    if (!display_records_) last_records_ = display_records.to_vector();
    draw(display_records, wamo_kinds);
}

void PlotPanels::draw(RecordRange display_records, std::span<const WamoStatusKind> wamo_kinds) {
    ++updates_;
    // The per-record base values are worked out once and shared by all three panels.
    const std::vector<RecordPlotBase> bases = record_plot_bases(display_records, wamo_kinds);
    for (size_t index = 0; index < PLOT_PANEL_COUNT; ++index) {
        const PanelSetup setup = resolve_panel_choice(choices_[index]);
        ScatterPlot* plot = plots_[index];
        plot->set_axes(setup.title, setup.x_label, setup.y_label, std::string(setup.x_kind), std::string(setup.y_kind));
        plot->set_log_getters(log_getter_for_metric(setup.x_metric), log_getter_for_metric(setup.y_metric));
        legends_[index]->setText(QString::fromUtf8(std::string(color_legend_text(setup.color_mode)).c_str()));
        plot->set_points(std::make_shared<const std::vector<PlotPoint>>(panel_points(display_records, bases, setup)));
    }
}

void PlotPanels::redraw_from_source() {
    // Without a callback, the kept records are drawn with an empty list of WAMO statuses.
    const ShownRows shown = display_records_ ? display_records_() : ShownRows{last_records_, {}};
    draw(shown.records, shown.wamo_kinds);
}

void PlotPanels::refresh_plot_scaling() {
    for (ScatterPlot* plot : plots_) plot->redraw();
}

PlotPreset PlotPanels::current_plot_preset() const {
    return orvanta::current_plot_preset(choices_, switches_);
}

// With `silent`, neither the success line nor the error box appears, but a failure is still
// logged; the result tells whether the file was written.
bool PlotPanels::write_plot_preset(bool silent) {
    try {
        const std::filesystem::path path = save_plot_preset_file(current_plot_preset());
        if (!silent) log(trf("Plot preset saved: {}", path.string()));
        return true;
    } catch (const std::exception& error) {
        const std::string text = trf("Could not save the plot preset: {}", error.what());
        log(text);
        if (!silent && services_->error_box) services_->error_box(this, QString::fromStdString(text));
        return false;
    }
}

void PlotPanels::save_plot_preset() {
    write_plot_preset(false);
}

void PlotPanels::load_plot_preset() {
    // read_plot_preset throws for a file it cannot read and gives no preset when none is found;
    // both cases only log.
    const std::filesystem::path path = at_root(PLOT_PRESET_FILE);
    std::optional<PlotPreset> preset;
    try {
        preset = read_plot_preset(path);
    } catch (const std::exception& error) {
        log(trf("Could not read the plot preset: {}", error.what()));
        return;
    }
    if (!preset) {
        log(trf("No plot preset found: {}", path.string()));
        return;
    }
    // The preset is applied to copies, so choices_ and switches_ change only after
    // apply_plot_preset has returned.
    PanelChoices choices = choices_;
    PlotSwitches switches = switches_;
    apply_plot_preset(*preset, choices, switches);
    choices_ = choices;
    show_choices();
    // set_switches refreshes the plot scaling, and the redraw after the log line then recomputes
    // the points for the new choices.
    set_switches(switches);
    log(trf("Plot preset loaded: {}", path.string()));
    redraw_from_source();
}

void PlotPanels::log(const std::string& line) const {
    // Without a log service the line is dropped.
    if (services_->log) services_->log(line);
}

}  // namespace orvanta
