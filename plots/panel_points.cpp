#include "plots/panel_points.hpp"

#include "presentation/color_modes.hpp"
#include "presentation/plot_metrics.hpp"

namespace orvanta {

std::vector<RecordPlotBase> record_plot_bases(const std::vector<CacheRecord>& records) {
    std::vector<RecordPlotBase> bases;
    bases.reserve(records.size());
    for (const CacheRecord& record : records) {
        RecordPlotBase base;
        base.wamo_status = wamo_status_kind_for_record(record);
        base.details = std::make_shared<const DetailRows>(point_details_for_record(record, base.wamo_status));
        bases.push_back(std::move(base));
    }
    return bases;
}

std::vector<PlotPoint> panel_points(const std::vector<CacheRecord>& records, const std::vector<RecordPlotBase>& bases,
                                    const PanelSetup& setup) {
    std::vector<PlotPoint> points;
    points.reserve(records.size());
    for (size_t index = 0; index < records.size() && index < bases.size(); ++index) {
        const CacheRecord& record = records[index];
        PlotPoint point;
        point.x = plot_metric_value(record, setup.x_metric);
        point.y = plot_metric_value(record, setup.y_metric);
        point.label = record.mpec;
        point.is_comet = record.is_comet;
        point.color = plot_color_for_record(record, setup.color_mode, bases[index].wamo_status);
        point.shared_details = bases[index].details;
        point.details = {{setup.x_metric, plot_metric_display(record, setup.x_metric)},
                         {setup.y_metric, plot_metric_display(record, setup.y_metric)},
                         {"Farbe", setup.color_mode}};
        points.push_back(std::move(point));
    }
    return points;
}

}  // namespace orvanta
