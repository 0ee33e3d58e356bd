// The chart area of the main window: the plot panels in the chart row, reaching the seams, the
// log, the registry of auxiliary windows and the shared tooltip through their services.
#include <QComboBox>
#include <QLayout>

#include "desktop/orvanta_app.hpp"
#include "desktop/plot_panels.hpp"
#include "plots/plot_metrics.hpp"

namespace orvanta {

// Wires the panels much as plot_services does, plus tooltip callbacks, but calls every seam
// without checking that it is set.
void OrvantaApp::_build_chart_area() {
    auto services = std::make_shared<PlotServices>();
    services->save_file = [this](QWidget* parent, const PlotSaveRequest& request) {
        return seams().save_file(parent, FileDialogRequest{request.title, request.proposed, request.default_suffix,
                                                           QStringList{request.filter}});
    };
    services->error_box = [this](QWidget* parent, const QString& text) { seams().error(parent, text); };
    services->warning_box = [this](QWidget* parent, const QString& text) { seams().warning(parent, text); };
    services->set_clipboard_text = [this](const QString& text) { seams().set_clipboard_text(text); };
    services->set_clipboard_image = [this](const QImage& image) { seams().set_clipboard_image(image); };
    services->register_window = [this](QWidget* window, const std::string& title) {
        register_child_window(window, title);
    };
    services->log = [this](const std::string& line) { log(line); };
    services->show_tooltip = [this](const QString& text, const QPoint& at) { tooltip_show(text, at); };
    services->hide_tooltip = [this] { tooltip_hide(); };
    // The panels read display_records through the accessor on each use rather than holding a copy.
    plot_panels = new PlotPanels(chart_row, services,
                                 [this]() -> const std::vector<CacheRecord>& { return display_records; });
    plot_panels->setObjectName(QStringLiteral("plot_panels"));
    // chart_row must already have a layout, since layout() is used here without a check.
    chart_row->layout()->addWidget(plot_panels);
    // redraw_plots and save_plot_preset_quietly let other parts of the app redraw the charts or
    // write the preset without knowing the panels; both call through plot_panels.
    redraw_plots = [this](const std::vector<CacheRecord>& shown, std::span<const WamoStatusKind> kinds) {
        plot_panels->update_plots(shown, kinds);
    };
    save_plot_preset_quietly = [this] { plot_panels->write_plot_preset(true); };
    // Each choice box is bound to plot_metric_help, whose text for a value is copied into a string
    // that the binding returns.
    for (QComboBox* box : plot_panels->choice_boxes())
        variable_combo_bindings.push_back({box, [](const std::string& value) { return std::string(plot_metric_help(value)); }});
}

}  // namespace orvanta
