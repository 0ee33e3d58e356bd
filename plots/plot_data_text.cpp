/*
 * Builds a plot's clipboard text: a heading from the title and both axis captions, then the
 * aligned detail block of each complete point.
 */
#include "plots/plot_data_text.hpp"

#include "core/text.hpp"

namespace orvanta {

std::string plot_data_text(const ScatterSettings& settings, const std::vector<PlotPoint>& points) {
    std::string text = settings.title + "\nX: " + settings.x_label + "\nY: " + settings.y_label + "\n\n";
    for (const PlotPoint& point : points) {
        if (!is_complete_point(point)) continue;
        text += format_point_details(point);
        text += "\n\n";
    }
    // Trimming removes the two line feeds left after the last point's block.
    return std::string(trim(text));
}

}  // namespace orvanta
