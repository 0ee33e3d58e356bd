/*
 * Builds plot points in two stages. record_plot_bases works out, once per record, the WAMO status
 * and the detail rows held by a shared pointer. panel_points then combines those bases with one
 * panel's setup, so all panels share one set of details per record.
 */
#include "plots/panel_points.hpp"

#include "core/translate.hpp"
#include "plots/color_modes.hpp"
#include "plots/plot_metrics.hpp"

namespace orvanta {

std::vector<RecordPlotBase> record_plot_bases(RecordRange records,
                                              std::span<const WamoStatusKind> known_kinds) {
    // Given statuses are used only when there is one per record; otherwise they are worked out
    // again for the whole range.
    const std::vector<WamoStatusKind> kinds = known_kinds.size() == records.size()
                                                  ? std::vector<WamoStatusKind>(known_kinds.begin(), known_kinds.end())
                                                  : wamo_status_kinds(records);
    std::vector<RecordPlotBase> bases;
    bases.reserve(records.size());
    for (size_t index = 0; index < records.size(); ++index) {
        RecordPlotBase base;
        base.wamo_status = kinds[index];
        // The details are computed once here and shared by the points of every panel.
        base.details = std::make_shared<const DetailRows>(point_details_for_record(records[index], base.wamo_status));
        bases.push_back(std::move(base));
    }
    return bases;
}

std::vector<PlotPoint> panel_points(RecordRange records, const std::vector<RecordPlotBase>& bases,
                                    const PanelSetup& setup) {
    std::vector<PlotPoint> points;
    points.reserve(records.size());
    // One set of panel rows, holding the axis captions and the colour label, shared by every point
    // of this panel.
    const auto panel_rows = std::make_shared<const PanelDetailRows>(
        PanelDetailRows{setup.x_label, setup.y_label, {{tr("Colour"), setup.color_label}}});
    // Stops at the shorter of the records and the bases, so a mismatch drops the trailing records.
    for (size_t index = 0; index < records.size() && index < bases.size(); ++index) {
        const CacheRecord& record = records[index];
        PlotPoint point;
        point.x = plot_metric_value(record, setup.x_metric);
        point.y = plot_metric_value(record, setup.y_metric);
        point.label = record.mpec;
        point.is_comet = record.is_comet;
        // Passes the status worked out in the bases, so the WAMO mode needs no new lookup per
        // panel.
        point.color = plot_color_for_record(record, setup.color_mode, bases[index].wamo_status);
        point.shared_details = bases[index].details;
        point.panel_rows = panel_rows;
        point.x_text = plot_metric_display(record, setup.x_metric);
        point.y_text = plot_metric_display(record, setup.y_metric);
        points.push_back(std::move(point));
    }
    return points;
}

}  // namespace orvanta
