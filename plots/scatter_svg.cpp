/*
 * Builds the scatter plot's SVG text one element at a time. The document size is the requested
 * size raised to the layout's minimum, and the plot area and both axis ranges come from the shared
 * geometry. Each element is formatted and joined to the previous one by a line feed. Axis ranges
 * use FlatRange::keep, so a flat range is not widened here as it is for the canvas. Grid lines,
 * labels and circles all take their pixel positions from the same AxisScale fractions, so they
 * agree. Every text taken from settings, layout or links goes through html_escape before it enters
 * the markup.
 */
#include "plots/scatter_svg.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "core/text.hpp"

namespace orvanta {

namespace {

// One decimal, without a "-0.0".
std::string one_decimal(double value) {
    // A small negative value such as -0.04 formats as "-0.0", so it is replaced and no coordinate
    // prints a signed zero.
    std::string text = fmt::format("{:.1f}", value);
    if (text == "-0.0") text = "0.0";
    return text;
}

// The fixed form sets width, height and a matching viewBox, giving a set pixel size. The scalable
// form drops width and height so the page sizes it, and adds role, an aria-label from the title,
// and a class attribute only when css_class is non-empty.
std::string root_element(const ScatterSettings& settings, const SvgLayout& layout, int w, int h) {
    if (!layout.scalable) {
        return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{1}" viewBox="0 0 {0} {1}">)",
                           w, h);
    }
    const std::string css_class =
        layout.css_class.empty() ? std::string() : fmt::format(R"( class="{}")", html_escape(layout.css_class));
    return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {} {}"{} role="img" aria-label="{}">)", w,
                       h, css_class, html_escape(settings.title));
}

}  // namespace

std::string scatter_svg(const ScatterSettings& settings, const std::vector<PlotPoint>& points, int width, int height,
                        const SvgLayout& layout, const SvgPointLinks& links) {
    // Each dimension is raised on its own: a 400x800 request with the export minimum of 900x600
    // gives 900x800.
    const int w = std::max(width, layout.min_width);
    const int h = std::max(height, layout.min_height);
    const PlotArea area = plot_area(w, h, layout.margins);
    const std::string font = html_escape(layout.font_family);
    std::string out;
    // The reservation is only an estimate: about 1 KB for the frame plus 96 bytes per point, or
    // 192 bytes when each circle also carries a title and a link.
    out.reserve(1024 + points.size() * (links ? 192 : 96));
    // A line feed goes before every element but the first, so the output has no leading or
    // trailing line feed.
    auto append = [&out](std::string_view line) {
        if (!out.empty()) out += '\n';
        out += line;
    };

    append(root_element(settings, layout, w, h));
    append(R"(<rect width="100%" height="100%" fill="#ffffff"/>)");
    // A title_size of 0 leaves the title out. Otherwise the title is centred on half the width at
    // y 24.
    if (layout.title_size > 0) {
        append(fmt::format(
            R"(<text x="{}" y="24" text-anchor="middle" font-family="{}" font-size="{}" font-weight="700">{}</text>)",
            one_decimal(w / 2.0), font, layout.title_size, html_escape(settings.title)));
    }

    const std::vector<double> xs = complete_values(points, PlotAxis::x);
    // With no complete point no range is computed, and the document ends after the optional empty
    // text centred on the picture.
    if (xs.empty()) {
        if (!layout.empty_text.empty()) {
            append(fmt::format(
                R"(<text x="{}" y="{}" text-anchor="middle" font-family="{}" font-size="{}" fill="#74808c">{}</text>)",
                one_decimal(w / 2.0), one_decimal(h / 2.0), font, layout.caption_size, html_escape(layout.empty_text)));
        }
        append("</svg>");
        return out;
    }
    // For a flat range, axis_scale raises a transformed end that equals the start by 1, so
    // fraction still has a nonzero span.
    const AxisRange x_range = axis_range(xs, settings.x_kind, FlatRange::keep);
    const AxisRange y_range = axis_range(complete_values(points, PlotAxis::y), settings.y_kind, FlatRange::keep);
    const AxisScale x_scale = axis_scale(x_range, settings.log_x);
    const AxisScale y_scale = axis_scale(y_range, settings.log_y);

    // The Y axis runs down the left edge of the plot area, and the X axis runs along its bottom.
    append(fmt::format(R"(<line x1="{0}" y1="{1}" x2="{0}" y2="{2}" stroke="#5e6b77"/>)", area.left, area.top,
                       area.bottom()));
    append(fmt::format(R"(<line x1="{0}" y1="{1}" x2="{2}" y2="{1}" stroke="#5e6b77"/>)", area.left, area.bottom(),
                       area.right()));
    // The callback maps a tick value through the log transform and the axis fraction to a pixel
    // row. tick_labels uses these rows for the positions and to hide labels that would overlap.
    const TickLabels y_labels = tick_labels(y_range.ticks, settings.y_kind, layout.tick_size, [&](double value) {
        return area.y_at(y_scale.fraction(value));
    }, PlotAxis::y);
    // Every tick gets a grid line that starts 4 pixels left of the axis, even when its label is
    // hidden; only the label is skipped.
    for (size_t i = 0; i < y_range.ticks.size(); ++i) {
        const double y = y_labels.positions[i];
        append(fmt::format(R"(<line x1="{0}" y1="{1}" x2="{2}" y2="{1}" stroke="#edf0f3"/>)", area.left - 4,
                           one_decimal(y), area.right()));
        if (!y_labels.visible[i]) continue;
        // Labels end 8 pixels left of the axis, with their baseline y_label_drop pixels below the
        // grid line.
        append(fmt::format(
            R"(<text x="{}" y="{}" text-anchor="end" font-family="{}" font-size="{}" fill="#51606d">{}</text>)",
            area.left - 8, one_decimal(y + layout.y_label_drop), font, layout.tick_size, html_escape(y_labels.texts[i])));
    }
    const TickLabels x_labels = tick_labels(x_range.ticks, settings.x_kind, layout.tick_size, [&](double value) {
        return area.x_at(x_scale.fraction(value));
    }, PlotAxis::x);
    // X ticks get no grid line, only labels centred under the tick, x_label_below pixels below the
    // plot area.
    for (size_t i = 0; i < x_range.ticks.size(); ++i) {
        if (!x_labels.visible[i]) continue;
        append(fmt::format(
            R"(<text x="{}" y="{}" text-anchor="middle" font-family="{}" font-size="{}" fill="#51606d">{}</text>)",
            one_decimal(x_labels.positions[i]), area.bottom() + layout.x_label_below, font, layout.tick_size,
            html_escape(x_labels.texts[i])));
    }
    // The default colour is escaped once and reused for each point without a colour of its own.
    const std::string base = html_escape(settings.color);
    // The loop runs over the full list rather than over the complete values, so index stays the
    // point's position in points. That position is what links receives.
    for (size_t index = 0; index < points.size(); ++index) {
        const PlotPoint& point = points[index];
        if (!is_complete_point(point)) continue;
        const std::string colour = point.color ? html_escape(*point.color) : base;
        const std::string cx = one_decimal(area.x_at(x_scale.fraction(*point.x)));
        const std::string cy = one_decimal(area.y_at(y_scale.fraction(*point.y)));
        // A comet is drawn as a white circle outlined in its colour; other points are filled with
        // their colour.
        const std::string_view fill = point.is_comet ? std::string_view("#ffffff") : std::string_view(colour);
        if (!links) {
            append(fmt::format(R"(<circle cx="{}" cy="{}" r="{}" fill="{}" stroke="{}" stroke-width="1"/>)", cx, cy,
                               layout.point_radius, fill, colour));
            continue;
        }
        const SvgPointLink link = links(index);
        const std::string circle =
            fmt::format(R"(<circle cx="{}" cy="{}" r="{}" fill="{}" stroke="{}" stroke-width="1"><title>{}</title></circle>)",
                        cx, cy, layout.point_radius, fill, colour, html_escape(link.title));
        // An empty href leaves the circle bare, though it keeps its hover title. Otherwise the
        // circle is wrapped in an anchor.
        append(link.href.empty() ? circle : fmt::format(R"(<a href="{}">{}</a>)", html_escape(link.href), circle));
    }
    // The captions come after the points, so they are painted over them. The X caption is centred
    // under the plot area, caption_above_bottom pixels above the bottom edge.
    append(fmt::format(
        R"(<text x="{}" y="{}" text-anchor="middle" font-family="{}" font-size="{}" fill="#34404c">{}</text>)",
        one_decimal(area.left + area.width / 2.0), h - layout.caption_above_bottom, font, layout.caption_size,
        html_escape(settings.x_label)));
    const std::string caption_y = one_decimal(area.top + area.height / 2.0);
    // The Y caption is rotated by -90 degrees about its own anchor so it reads upward. It is
    // centred on the plot area's height. The "svg" raw-string delimiter is needed because the
    // markup contains the sequence )".
    append(fmt::format(
        R"svg(<text x="{0}" y="{1}" transform="rotate(-90 {0} {1})" text-anchor="middle" font-family="{2}" font-size="{3}" fill="#34404c">{4}</text>)svg",
        layout.y_caption_x, caption_y, font, layout.caption_size, html_escape(settings.y_label)));
    append("</svg>");
    return out;
}

}  // namespace orvanta
