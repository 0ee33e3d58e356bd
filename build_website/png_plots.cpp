/*
 * Draws the website's three kinds of PNG plot: one value against another, values against the
 * MPEC's publication date, and monthly medians with a low–high band. Each function builds a canvas
 * and a set of fonts, draws the title, and then either the "No data" message when no point is
 * usable, or the axes, points and captions from png_parts; it always saves a file. Without cairo
 * the same functions throw OrvantaError and png_drawing_available returns false, so callers can
 * check before they draw.
 */
#include "build_website/png_plots.hpp"

#include "core/error.hpp"
#include "core/translate.hpp"

#ifdef ORVANTA_HAVE_CAIRO

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "build_website/png_plot_parts.hpp"
#include "plots/axis_ticks.hpp"
#include "plots/date_axis.hpp"
#include "formatting/value_format.hpp"

namespace orvanta {

using namespace png_parts;

namespace {

// Only the kinds "signed" and "datetime" keep values below zero; every other kind is clamped to 0
// by axis_value.
bool keeps_negatives(std::string_view kind) { return kind == "signed" || kind == "datetime"; }

// The value as the axis uses it for its range and for placing points.
double axis_value(double value, std::string_view kind) { return keeps_negatives(kind) ? value : std::max(0.0, value); }

// Needs a non-empty list, since the min and max elements are dereferenced; draw_scatter_png calls
// it only after its empty check. Unsigned {0, 10} gives 0 to 10.8 before the ticks; signed {-3, 5}
// gives -3 to 5, and the axis then spans the outermost ticks.
Axis value_axis(const std::vector<double>& values, std::string_view kind) {
    const bool signed_axis = keeps_negatives(kind);
    double minimum = signed_axis ? *std::min_element(values.begin(), values.end()) : 0.0;
    double maximum = *std::max_element(values.begin(), values.end());
    // Equal values get a span of one, so signed {4, 4} becomes 4 to 5 and an unsigned all-zero set
    // becomes 0 to 1.
    if (maximum <= minimum) maximum = minimum + 1.0;
    // Adds 8% of headroom above unsigned data, so the highest point does not sit on the top edge.
    if (!signed_axis) maximum *= 1.08;

    Axis axis;
    axis.ticks = tick_values_between(minimum, maximum, kind, DatetimeFallback::span_step);
    axis.min = minimum;
    if (signed_axis && !axis.ticks.empty()) axis.min = *std::min_element(axis.ticks.begin(), axis.ticks.end());
    // Without ticks the top is the raw maximum, but at least 1.
    axis.max = axis.ticks.empty() ? std::max(1.0, maximum) : *std::max_element(axis.ticks.begin(), axis.ticks.end());
    if (axis.max <= axis.min) axis.max = axis.min + 1.0;
    return axis;
}

// The lambda keeps the string_view itself, so the characters it points to must outlive the
// returned function; here it is used within the same draw call.
std::function<std::string(double)> axis_labels(std::string_view kind) {
    return [kind](double value) { return format_axis(value, kind); };
}

}  // namespace

bool png_drawing_available() { return true; }

void draw_scatter_png(const std::filesystem::path& path, std::string_view title, std::string_view x_caption,
                      std::string_view y_caption, const std::vector<PlotPoint>& points, Rgb colour,
                      std::string_view x_kind, std::string_view y_kind, int width, int height) {
    PngCanvas canvas(width, height);
    const Fonts fonts;
    // The bottom margin of 78 leaves room for the x tick labels and the x caption.
    const Area area = plot_area(width, height, 78);
    draw_title(canvas, fonts, title);

    struct Placed {
        double x;
        double y;
        bool is_comet;
    };
    std::vector<Placed> kept;
    for (const PlotPoint& point : points) {
        // Points that lack a coordinate or hold a non-finite one are dropped before the axes are
        // built.
        if (!point.x || !point.y || !std::isfinite(*point.x) || !std::isfinite(*point.y)) continue;
        // Clamping comes before the axis is built, so negative values on an unsigned axis sit on 0
        // and do not stretch the range.
        kept.push_back({axis_value(*point.x, x_kind), axis_value(*point.y, y_kind), point.is_comet});
    }
    // Even without data a PNG with the message is written, so the path always holds a current
    // image.
    if (kept.empty()) {
        draw_no_data(canvas, fonts);
        save(canvas, path);
        return;
    }

    std::vector<double> xs, ys;
    for (const auto& point : kept) {
        xs.push_back(point.x);
        ys.push_back(point.y);
    }
    const Axis x_axis = value_axis(xs, x_kind);
    const Axis y_axis = value_axis(ys, y_kind);

    draw_y_ticks(canvas, fonts, area, y_axis, axis_labels(y_kind));
    // The x ticks are drawn here rather than by a shared helper: a short mark under the axis with
    // a label centred below it.
    for (const double value : x_axis.ticks) {
        const double x = area.left + fraction(value, x_axis) * area.width;
        canvas.line(x, area.bottom(), x, area.bottom() + 5, AXIS_COLOUR);
        const std::string label = format_axis(value, x_kind);
        const double label_width = text_size(canvas, label, fonts.small).first;
        canvas.text(x - label_width / 2.0, area.bottom() + 12, label, fonts.small, TICK_LABEL_COLOUR);
    }
    // Points are drawn after the grid and axes, so they lie on top.
    for (const auto& point : kept) {
        draw_point(canvas, area.left + fraction(point.x, x_axis) * area.width,
                   area.bottom() - fraction(point.y, y_axis) * area.height, point.is_comet, colour);
    }
    draw_center(canvas, {area.left + area.width / 2.0, height - 24.0}, x_caption, fonts.small, CAPTION_COLOUR);
    draw_y_caption(canvas, fonts, area, y_caption);
    save(canvas, path);
}

void draw_publication_png(const std::filesystem::path& path, std::string_view title, std::string_view y_caption,
                          const std::vector<PlotPoint>& points, std::string_view y_kind, Rgb colour, int width,
                          int height) {
    using namespace std::chrono;
    PngCanvas canvas(width, height);
    const Fonts fonts;
    // Uses a bottom margin of 82 here, where the scatter plot uses 78, to make room for the
    // calendar axis with its two rows.
    const Area area = plot_area(width, height, 82);
    draw_title(canvas, fonts, title);

    struct Dated {
        Instant moment;
        double value;
        bool is_comet;
    };
    std::vector<Dated> kept;
    for (const PlotPoint& point : points) {
        // Only y is checked for finiteness here; x is turned into a moment by moment_from_hours,
        // and points it rejects are dropped.
        if (!point.x || !point.y || !std::isfinite(*point.y)) continue;
        if (const auto moment = moment_from_hours(*point.x)) kept.push_back({*moment, *point.y, point.is_comet});
    }
    if (kept.empty()) {
        draw_no_data(canvas, fonts);
        save(canvas, path);
        return;
    }

    const auto [earliest, latest] = std::minmax_element(
        kept.begin(), kept.end(), [](const Dated& a, const Dated& b) { return a.moment < b.moment; });
    const int first_year = static_cast<int>(year_month_day{floor<days>(earliest->moment)}.year());
    const int last_year = static_cast<int>(year_month_day{floor<days>(latest->moment)}.year());
    // The axis runs from 1 January of the first point's year to 1 January after the last point's
    // year, so points in two consecutive years give an axis two whole years long.
    const Instant start = year_start(first_year);
    const Instant end = year_start(last_year + 1);
    // The span is counted in Instant ticks; the lower bound of 1 guards the division in x_of.
    const double total = std::max(1.0, static_cast<double>((end - start).count()));
    const auto x_of = [&](Instant moment) {
        return area.left + static_cast<double>((moment - start).count()) / total * area.width;
    };

    // largest starts from a real value, so all-negative data gives a negative largest; the check
    // at 878 then sets the top to 1.
    double largest = kept.front().value;
    for (const auto& point : kept) largest = std::max(largest, point.value);
    Axis y_axis;
    y_axis.ticks = tick_values(1.08 * largest, y_kind);
    y_axis.min = 0.0;
    y_axis.max = y_axis.ticks.empty() ? 1.0 : *std::max_element(y_axis.ticks.begin(), y_axis.ticks.end());
    if (y_axis.max <= 0.0) y_axis.max = 1.0;

    draw_y_ticks(canvas, fonts, area, y_axis, axis_labels(y_kind));

    draw_calendar_axis(canvas, fonts, area, start, end, x_of);

    for (const auto& point : kept) {
        // The y axis starts at 0, so value divided by max gives the height; negative values are
        // clamped onto the axis.
        draw_point(canvas, x_of(point.moment), area.bottom() - std::max(0.0, point.value) / y_axis.max * area.height,
                   point.is_comet, colour);
    }
    draw_center(canvas, {area.left + area.width / 2.0, height - 24.0}, tr("Publication date of the MPEC"), fonts.small,
                CAPTION_COLOUR);
    draw_y_caption(canvas, fonts, area, y_caption);
    save(canvas, path);
}

void draw_monthly_band_png(const std::filesystem::path& path, std::string_view title, std::string_view y_caption,
                           const std::vector<MonthlyBand>& months, Rgb colour, Rgb band, int width, int height) {
    PngCanvas canvas(width, height);
    const Fonts fonts;
    const Area area = plot_area(width, height, 82);
    draw_title(canvas, fonts, title);

    struct Placed {
        Instant begin;
        Instant end;
        MonthlyBand values;
    };
    std::vector<Placed> kept;
    for (const MonthlyBand& month : months) {
        // Months without a finite median are dropped, as are months whose start or next month
        // make_utc and add_months cannot form.
        if (!month.median || !std::isfinite(*month.median)) continue;
        const auto begin = make_utc(month.year, month.month, 1);
        const auto end = begin ? add_months(*begin, 1) : std::nullopt;
        if (begin && end) kept.push_back({*begin, *end, month});
    }
    if (kept.empty()) {
        draw_no_data(canvas, fonts);
        save(canvas, path);
        return;
    }
    // Sorting by start is needed for the year range taken from front and back and for joining
    // neighbouring months.
    std::sort(kept.begin(), kept.end(), [](const Placed& a, const Placed& b) { return a.begin < b.begin; });

    const auto year_of = [](Instant moment) {
        return static_cast<int>(std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(moment)}.year());
    };
    const Instant start = year_start(year_of(kept.front().begin));
    const Instant end = year_start(year_of(kept.back().begin) + 1);
    const double total = std::max(1.0, static_cast<double>((end - start).count()));
    const auto x_of = [&](Instant moment) {
        return area.left + static_cast<double>((moment - start).count()) / total * area.width;
    };

    const auto usable = [](std::optional<double> value) { return value && std::isfinite(*value); };
    // Both limits start at 0, so the axis always includes 0 even when all values are positive or
    // all negative.
    double lowest = 0.0;
    double highest = 0.0;
    for (const Placed& month : kept) {
        for (const auto value : {month.values.low, month.values.median, month.values.high}) {
            if (!usable(value)) continue;
            lowest = std::min(lowest, *value);
            highest = std::max(highest, *value);
        }
    }
    if (highest <= lowest) highest = lowest + 1.0;
    Axis y_axis;
    y_axis.ticks = tick_values_between(lowest, highest, "signed");
    y_axis.min = y_axis.ticks.empty() ? lowest : y_axis.ticks.front();
    y_axis.max = y_axis.ticks.empty() ? highest : y_axis.ticks.back();
    if (y_axis.max <= y_axis.min) y_axis.max = y_axis.min + 1.0;
    const auto y_of = [&](double value) { return area.bottom() - fraction(value, y_axis) * area.height; };

    // Grid first, then the bands over it, then the calendar axis and the medians on top.
    draw_y_ticks(canvas, fonts, area, y_axis, [](double value) { return format_hours(value); });
    // A band is drawn only when both low and high are usable. Taking the min and max makes their
    // order irrelevant, and each band is at least 1 pixel tall.
    for (const Placed& month : kept) {
        if (!usable(month.values.low) || !usable(month.values.high)) continue;
        const double top = y_of(std::max(*month.values.low, *month.values.high));
        const double bottom = y_of(std::min(*month.values.low, *month.values.high));
        canvas.fill_rect(x_of(month.begin), top, x_of(month.end) - x_of(month.begin), std::max(1.0, bottom - top),
                         band);
    }
    draw_calendar_axis(canvas, fonts, area, start, end, x_of);

    const auto middle_of = [&](const Placed& month) { return (x_of(month.begin) + x_of(month.end)) / 2.0; };
    // Consecutive months are joined only when one ends where the next begins.
    for (size_t i = 1; i < kept.size(); ++i) {
        if (kept[i].begin != kept[i - 1].end) continue;  // no line across a month without data
        canvas.line(middle_of(kept[i - 1]), y_of(*kept[i - 1].values.median), middle_of(kept[i]),
                    y_of(*kept[i].values.median), colour, 2.0);
    }
    // Medians are drawn as filled dots at the middle of each month, on top of the bands and lines.
    for (const Placed& month : kept) draw_point(canvas, middle_of(month), y_of(*month.values.median), false, colour);

    draw_center(canvas, {area.left + area.width / 2.0, height - 24.0}, tr("Month of publication (UT)"), fonts.small,
                CAPTION_COLOUR);
    draw_y_caption(canvas, fonts, area, y_caption);
    save(canvas, path);
}

}  // namespace orvanta

#else  // without cairo

namespace orvanta {

namespace {

// Every drawing function below ends here, so without cairo none of them returns normally.
[[noreturn]] void no_image_library() {
    throw OrvantaError(tr("The image library (cairo) is not available; PNG plots cannot be drawn."));
}

}  // namespace

// Lets callers find out before drawing that every draw function below throws.
bool png_drawing_available() { return false; }

void draw_scatter_png(const std::filesystem::path&, std::string_view, std::string_view, std::string_view,
                      const std::vector<PlotPoint>&, Rgb, std::string_view, std::string_view, int, int) {
    no_image_library();
}

void draw_publication_png(const std::filesystem::path&, std::string_view, std::string_view,
                          const std::vector<PlotPoint>&, std::string_view, Rgb, int, int) {
    no_image_library();
}

void draw_monthly_band_png(const std::filesystem::path&, std::string_view, std::string_view,
                           const std::vector<MonthlyBand>&, Rgb, Rgb, int, int) {
    no_image_library();
}

}  // namespace orvanta

#endif
