/*
 * Turns plot points and settings into drawing primitives (texts, lines and circles) plus the pixel
 * positions of the drawn points. scatter_drawing gathers the complete points' values and derives
 * each axis's range and ticks with axis_range. It maps values into the plot area through
 * axis_scale, labels the ticks while dropping labels that would collide, then draws one circle per
 * complete point. nearest_plotted_point then picks a drawn point near a given position. Incomplete
 * points are skipped throughout, but PlottedPoint keeps their index in the caller's vector.
 */
#include "plots/scatter_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/translate.hpp"

namespace orvanta {

namespace {

bool keeps_negatives(std::string_view kind) {
    // Only these kinds may go below zero; any other kind, including "number", has its axis start
    // at 0.
    return kind == "signed" || kind == "datetime";
}

// Any non-hex character gives -1, which makes parse_plot_colour reject the whole text.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

TickLabels tick_labels(const std::vector<double>& ticks, std::string_view kind, double pixel_size,
                       const std::function<double(double)>& position_of, PlotAxis axis) {
    TickLabels labels;
    std::vector<double> extents;
    for (const double value : ticks) {
        // Positions, texts and extents are pushed together, so all three share their indices with
        // `ticks`.
        labels.positions.push_back(position_of(value));
        labels.texts.push_back(format_axis(value, kind));
        // X labels collide by their text width, Y labels by a height that is the same for every
        // label.
        extents.push_back(axis == PlotAxis::x ? tick_label_width(labels.texts.back(), pixel_size)
                                              : tick_label_height(pixel_size));
    }
    labels.visible = visible_tick_labels(labels.positions, extents);
    return labels;
}

bool is_complete_point(const PlotPoint& point) {
    // Both coordinates must be present and finite; NaN or infinity leaves the point out of the
    // ranges, the drawing and the clipboard text alike.
    return point.x && point.y && std::isfinite(*point.x) && std::isfinite(*point.y);
}

std::vector<double> complete_values(const std::vector<PlotPoint>& points, PlotAxis axis) {
    std::vector<double> values;
    values.reserve(points.size());
    for (const PlotPoint& point : points) {
        if (is_complete_point(point)) values.push_back(axis == PlotAxis::x ? *point.x : *point.y);
    }
    return values;
}

AxisRange axis_range(const std::vector<double>& values, std::string_view kind, FlatRange flat,
                     DatetimeFallback fallback) {
    AxisRange range;
    // With no values, the default AxisRange is returned unchanged.
    if (values.empty()) return range;
    const bool keeps = keeps_negatives(kind);
    // For kinds kept at zero or above, negative values are lifted to 0 and the low end is fixed at
    // 0.
    double low = keeps ? std::numeric_limits<double>::infinity() : 0.0;
    double high = keeps ? -std::numeric_limits<double>::infinity() : 0.0;
    for (const double value : values) {
        const double used = keeps ? value : std::max(0.0, value);
        low = std::min(low, used);
        high = std::max(high, used);
    }
    if (!keeps) low = 0.0;
    // Example: all values 0 for "hours" give low 0 and high 0; raising gives high 1, and the
    // headroom below makes it 1.08 before the ticks are chosen.
    if (flat == FlatRange::raise_by_one && high <= low) high = low + 1.0;
    // Adds 8% headroom above the highest value for non-negative kinds.
    if (!keeps) high *= 1.08;

    range.ticks = tick_values_between(low, high, kind, fallback);
    if (!range.ticks.empty()) {
        // The range snaps to the outer ticks; the low end moves only for kinds that keep
        // negatives, since the others stay at 0.
        if (keeps) low = range.ticks.front();
        high = range.ticks.back();
    }
    range.min = low;
    range.max = high;
    return range;
}

double transform_value(double value, bool log_scale) {
    // Values are clamped at 0 before log1p, so 0 and any negative value map to 0, and 9 maps to
    // about 2.30.
    return log_scale ? std::log1p(std::max(0.0, value)) : value;
}

AxisScale axis_scale(const AxisRange& range, bool log_scale) {
    AxisScale scale;
    scale.log_scale = log_scale;
    scale.low = transform_value(range.min, log_scale);
    scale.high = transform_value(range.max, log_scale);
    // Keeps the span non-zero, for example when both ends are 0 or, on a log axis, both ends are
    // negative.
    if (scale.high == scale.low) scale.high = scale.low + 1.0;
    return scale;
}

PlotArea plot_area(int width, int height, const PlotMargins& margins) {
    PlotArea area;
    area.left = margins.left;
    area.top = margins.top;
    // Never narrower or lower than 10 pixels, even when the margins exceed the canvas.
    area.width = std::max(10, width - margins.left - margins.right);
    area.height = std::max(10, height - margins.top - margins.bottom);
    return area;
}

std::optional<PlotRgb> parse_plot_colour(std::string_view text) {
    // Only the form "#rrggbb" is accepted, with hex letters in either case.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    PlotRgb rgb = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const int digit = hex_digit(text[i]);
        if (digit < 0) return std::nullopt;
        // Each digit shifts in four bits: "#ff8000" gives 0xff8000.
        rgb = (rgb << 4) | static_cast<PlotRgb>(digit);
    }
    return rgb;
}

ScatterDrawing scatter_drawing(const ScatterSettings& settings, const std::vector<PlotPoint>& points, int width, int height) {
    ScatterDrawing drawing;
    drawing.width = std::max(width, CANVAS_MIN_WIDTH);
    drawing.height = std::max(height, CANVAS_MIN_HEIGHT);
    const PlotArea area = plot_area(drawing.width, drawing.height, CANVAS_MARGINS);
    const bool log_x = settings.log_x;
    const bool log_y = settings.log_y;

    auto text = [&](double x, double y, std::string content, PlotRgb colour, int size, bool bold = false,
                    TextAnchor anchor = TextAnchor::centre, bool upward = false) {
        drawing.texts.push_back(PlotText{x, y, std::move(content), colour, size, bold, anchor, upward});
    };
    auto line = [&](double x1, double y1, double x2, double y2, PlotRgb colour) {
        drawing.lines.push_back(PlotLine{x1, y1, x2, y2, colour});
    };

    text(drawing.width / 2, 16, settings.title, TITLE_RGB, 10, true);
    line(area.left, area.top, area.left, area.bottom(), AXIS_RGB);
    line(area.left, area.bottom(), area.right(), area.bottom(), AXIS_RGB);
    text(16, area.top + area.height / 2, settings.y_label, CAPTION_RGB, 8, false, TextAnchor::centre, true);
    text(area.left + area.width / 2, drawing.height - 14, settings.x_label, CAPTION_RGB, 8);
    // Names the log axes in the top-right corner, for example "log X, log Y" when both are on.
    if (log_x || log_y) {
        std::string note = log_x ? "log X" : "";
        if (log_y) note += log_x ? ", log Y" : "log Y";
        text(drawing.width - 8, 16, std::move(note), LOG_NOTE_RGB, 8, false, TextAnchor::right_end);
    }

    const std::vector<double> xs = complete_values(points, PlotAxis::x);
    // With no complete point there are no ranges, so only the title, the axes, the captions, any
    // log note and the "No data" text are drawn.
    if (xs.empty()) {
        text(drawing.width / 2, drawing.height / 2, tr("No data"), NO_DATA_RGB, 10);
        return drawing;
    }
    // xs and ys come from the same complete points in the same order, so they have equal length.
    const std::vector<double> ys = complete_values(points, PlotAxis::y);
    const AxisRange x_range = axis_range(xs, settings.x_kind);
    const AxisRange y_range = axis_range(ys, settings.y_kind);
    const AxisScale x_scale = axis_scale(x_range, log_x);
    const AxisScale y_scale = axis_scale(y_range, log_y);

    // Every tick keeps its grid line or mark; labels that would run into the previous one are left out.
    const double label_pixels = points_to_pixels(8);
    const TickLabels y_labels = tick_labels(y_range.ticks, settings.y_kind, label_pixels, [&](double value) {
        return area.y_at(y_scale.fraction(value));
    }, PlotAxis::y);
    for (size_t i = 0; i < y_range.ticks.size(); ++i) {
        const double value = y_range.ticks[i];
        const double y = y_labels.positions[i];
        // A tick at exactly 0 is drawn in the axis colour instead of the grid colour.
        line(area.left - 4, y, area.right(), y, value == 0.0 ? AXIS_RGB : GRID_RGB);
        if (y_labels.visible[i]) text(area.left - 8, y, y_labels.texts[i], TICK_LABEL_RGB, 8, false, TextAnchor::right_end);
    }
    const TickLabels x_labels = tick_labels(x_range.ticks, settings.x_kind, label_pixels, [&](double value) {
        return area.x_at(x_scale.fraction(value));
    }, PlotAxis::x);
    for (size_t i = 0; i < x_range.ticks.size(); ++i) {
        const double x = x_labels.positions[i];
        line(x, area.bottom(), x, area.bottom() + 4, AXIS_RGB);
        if (x_labels.visible[i]) text(x, area.bottom() + 12, x_labels.texts[i], TICK_LABEL_RGB, 8);
    }

    // An unparsable base colour falls back to 0; an unparsable point colour falls back to the base
    // colour.
    const PlotRgb base = parse_plot_colour(settings.color).value_or(0);
    drawing.circles.reserve(xs.size());
    drawing.plotted.reserve(xs.size());
    for (size_t index = 0; index < points.size(); ++index) {
        const PlotPoint& point = points[index];
        if (!is_complete_point(point)) continue;
        const double x = area.x_at(x_scale.fraction(*point.x));
        const double y = area.y_at(y_scale.fraction(*point.y));
        const PlotRgb colour = point.color ? parse_plot_colour(*point.color).value_or(base) : base;
        // For a comet the second colour is white; for any other point it repeats the point colour.
        drawing.circles.push_back(PlotCircle{x, y, colour, point.is_comet ? WHITE_RGB : colour});
        // `index` is the position in `points`, counting incomplete points as well, so a hit maps
        // straight back to the caller's vector.
        drawing.plotted.push_back(PlottedPoint{x, y, index});
    }
    return drawing;
}

std::optional<size_t> nearest_plotted_point(const std::vector<PlottedPoint>& plotted, double x, double y,
                                            double max_distance) {
    std::optional<size_t> best;
    // Starting at the squared limit means only points within max_distance count, and squared
    // distances need no square root.
    double best_distance = max_distance * max_distance;
    for (size_t i = 0; i < plotted.size(); ++i) {
        const double dx = plotted[i].x - x;
        const double dy = plotted[i].y - y;
        const double distance = dx * dx + dy * dy;
        // The strict comparison keeps the first of equally near points; the equality case accepts
        // a point exactly at the limit when none has been found yet, for example (3, 4) away with
        // a limit of 5.
        if (distance < best_distance || (!best && distance == best_distance)) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

}  // namespace orvanta
