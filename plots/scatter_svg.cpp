#include "plots/scatter_svg.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "core/text.hpp"

namespace orvanta {

namespace {

// One decimal, without a "-0.0".
std::string one_decimal(double value) {
    std::string text = fmt::format("{:.1f}", value);
    if (text == "-0.0") text = "0.0";
    return text;
}

}  // namespace

std::string scatter_svg(const ScatterSettings& settings, const std::vector<PlotPoint>& points, int width, int height) {
    const int w = std::max(width, SVG_MIN_WIDTH);
    const int h = std::max(height, SVG_MIN_HEIGHT);
    const PlotArea area = plot_area(w, h, SVG_MARGINS);
    std::string out;
    out.reserve(1024 + points.size() * 96);
    auto append = [&out](std::string_view line) {
        if (!out.empty()) out += '\n';
        out += line;
    };

    append(fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}">)", w,
                       h));
    append(R"(<rect width="100%" height="100%" fill="#ffffff"/>)");
    append(fmt::format(
        R"(<text x="{}" y="24" text-anchor="middle" font-family="Segoe UI" font-size="15" font-weight="700">{}</text>)",
        one_decimal(w / 2.0), html_escape(settings.title)));

    const std::vector<double> xs = complete_values(points, PlotAxis::x);
    if (xs.empty()) {
        append("</svg>");
        return out;
    }
    const AxisRange x_range = axis_range(xs, settings.x_kind, FlatRange::keep);
    const AxisRange y_range = axis_range(complete_values(points, PlotAxis::y), settings.y_kind, FlatRange::keep);
    const AxisScale x_scale = axis_scale(x_range, settings.log_x);
    const AxisScale y_scale = axis_scale(y_range, settings.log_y);

    append(fmt::format(R"(<line x1="{0}" y1="{1}" x2="{0}" y2="{2}" stroke="#5e6b77"/>)", area.left, area.top,
                       area.bottom()));
    append(fmt::format(R"(<line x1="{0}" y1="{1}" x2="{2}" y2="{1}" stroke="#5e6b77"/>)", area.left, area.bottom(),
                       area.right()));
    const TickLabels y_labels = tick_labels(y_range.ticks, settings.y_kind, 11.0, [&](double value) {
        return area.y_at(y_scale.fraction(value));
    }, PlotAxis::y);
    for (size_t i = 0; i < y_range.ticks.size(); ++i) {
        const double y = y_labels.positions[i];
        append(fmt::format(R"(<line x1="{0}" y1="{1}" x2="{2}" y2="{1}" stroke="#edf0f3"/>)", area.left - 4,
                           one_decimal(y), area.right()));
        if (!y_labels.visible[i]) continue;
        append(fmt::format(
            R"(<text x="{}" y="{}" text-anchor="end" font-family="Segoe UI" font-size="11" fill="#51606d">{}</text>)",
            area.left - 8, one_decimal(y + 3), html_escape(y_labels.texts[i])));
    }
    const TickLabels x_labels = tick_labels(x_range.ticks, settings.x_kind, 11.0, [&](double value) {
        return area.x_at(x_scale.fraction(value));
    }, PlotAxis::x);
    for (size_t i = 0; i < x_range.ticks.size(); ++i) {
        if (!x_labels.visible[i]) continue;
        append(fmt::format(
            R"(<text x="{}" y="{}" text-anchor="middle" font-family="Segoe UI" font-size="11" fill="#51606d">{}</text>)",
            one_decimal(x_labels.positions[i]), area.bottom() + 18, html_escape(x_labels.texts[i])));
    }
    const std::string base = html_escape(settings.color);
    for (const PlotPoint& point : points) {
        if (!is_complete_point(point)) continue;
        const std::string colour = point.color ? html_escape(*point.color) : base;
        append(fmt::format(R"(<circle cx="{}" cy="{}" r="3" fill="{}" stroke="{}" stroke-width="1"/>)",
                           one_decimal(area.x_at(x_scale.fraction(*point.x))),
                           one_decimal(area.y_at(y_scale.fraction(*point.y))), point.is_comet ? "#ffffff" : colour,
                           colour));
    }
    append(fmt::format(
        R"(<text x="{}" y="{}" text-anchor="middle" font-family="Segoe UI" font-size="12" fill="#34404c">{}</text>)",
        one_decimal(area.left + area.width / 2.0), h - 14, html_escape(settings.x_label)));
    const std::string caption_y = one_decimal(area.top + area.height / 2.0);
    append(fmt::format(
        R"svg(<text x="16" y="{0}" transform="rotate(-90 16 {0})" text-anchor="middle" font-family="Segoe UI" font-size="12" fill="#34404c">{1}</text>)svg",
        caption_y, html_escape(settings.y_label)));
    append("</svg>");
    return out;
}

}  // namespace orvanta
