#pragma once
// The chart area of the main window: a row of log switches with the preset buttons, and three
// panels side by side, each a scatter plot with its X, Y and colour choices and a colour legend.
// The panels always show the records the table shows, in the table's order.
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/record_range.hpp"
#include "core/records.hpp"
#include "desktop/plots/plot_services.hpp"
#include "desktop/plots/scatter_plot.hpp"
#include "plots/panel_choices.hpp"
#include "wamo/wamo_status.hpp"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace orvanta {

class PlotPanels : public QWidget {
    Q_OBJECT

public:
    // The records the table shows with their WAMO status kinds (empty: worked out anew).
    struct ShownRows {
        RecordRange records;
        std::span<const WamoStatusKind> wamo_kinds;
    };

    // `display_records` gives the rows the table shows (asked when a choice changes); without it
    // the panels keep the records of the last update_plots.
    PlotPanels(QWidget* parent, std::shared_ptr<const PlotServices> services,
               std::function<ShownRows()> display_records = {});

    // Redraws the three panels from the records (the detail rows and the WAMO status are built once
    // per record and shared by the panels).
    void update_plots(RecordRange display_records,
                      std::span<const WamoStatusKind> wamo_kinds = {});
    // Redraws the plots; their log callbacks read the switches at drawing time.
    void refresh_plot_scaling();
    // The current state of the metric's governing switch, asked when called; always false for
    // metrics without one.
    LogGetter log_getter_for_metric(const std::string& metric) const;

    PlotPreset current_plot_preset() const;
    // Writes the preset file; "Plot-Preset gespeichert: {path}" unless silent. A failure is logged
    // (and shown in a box unless silent) and gives false.
    bool write_plot_preset(bool silent = false);
    void save_plot_preset();
    void load_plot_preset();

    // The panels' choices (the texts, which may be names the boxes do not offer) and switches.
    const PanelChoices& choices() const { return choices_; }
    void set_choice(size_t panel, const PanelChoice& choice);
    const PlotSwitches& switches() const { return switches_; }
    void set_switches(const PlotSwitches& switches);

    ScatterPlot* plot(size_t panel) const { return plots_.at(panel); }
    QLabel* legend(size_t panel) const { return legends_.at(panel); }
    // The nine choice boxes in panel order, X, Y and colour each, for their hover texts.
    const std::vector<QComboBox*>& choice_boxes() const { return choice_boxes_; }
    int updates() const { return updates_; }

private:
    void build_switch_row(QGridLayout* grid);
    void add_plot_controls(QWidget* panel, QGridLayout* layout, size_t index);
    void bind_hover_text(QWidget* widget, const QString& text);
    void show_choices();
    void redraw_from_source();
    void draw(RecordRange display_records, std::span<const WamoStatusKind> wamo_kinds);
    void log(const std::string& line) const;

    std::shared_ptr<const PlotServices> services_;
    std::function<ShownRows()> display_records_;
    std::vector<CacheRecord> last_records_;  // only without a source of display records
    PanelChoices choices_ = initial_panel_choices();
    PlotSwitches switches_;
    std::array<ScatterPlot*, PLOT_PANEL_COUNT> plots_{};
    std::array<QLabel*, PLOT_PANEL_COUNT> legends_{};
    std::vector<QComboBox*> choice_boxes_;
    QCheckBox* log_time_box_ = nullptr;
    QCheckBox* log_obs_box_ = nullptr;
    QCheckBox* log_unc_box_ = nullptr;
    int updates_ = 0;
};

}  // namespace orvanta
