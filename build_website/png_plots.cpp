#include "build_website/png_plots.hpp"

#include "core/error.hpp"

#ifdef ORVANTA_HAVE_CAIRO

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "build_website/png_canvas.hpp"
#include "build_website/website_layout.hpp"
#include "core/file_io.hpp"
#include "plots/axis_ticks.hpp"
#include "plots/date_axis.hpp"

namespace orvanta {

namespace {

constexpr Rgb TITLE_COLOUR{23, 33, 43};
constexpr Rgb NO_DATA_COLOUR{102, 116, 130};
constexpr Rgb AXIS_COLOUR{94, 107, 119};
constexpr Rgb GRID_COLOUR{232, 236, 240};
constexpr Rgb TICK_LABEL_COLOUR{81, 96, 109};
constexpr Rgb CAPTION_COLOUR{52, 64, 76};
constexpr Rgb YEAR_LINE_COLOUR{138, 148, 160};
constexpr Rgb WHITE{255, 255, 255};

constexpr double LEFT = 88;
constexpr double RIGHT = 34;
constexpr double TOP = 58;
constexpr double CAPTION_STRIP = 34;  // height of the y caption's strip before it is turned

struct Fonts {
    PngFont message = load_font(16);
    PngFont small = load_font(13);
    PngFont title = load_font(19, true);
};

struct Area {
    double left = LEFT;
    double top = TOP;
    double width = 0;
    double height = 0;
    double bottom() const { return top + height; }
    double right() const { return left + width; }
};

struct Axis {
    double min = 0;
    double max = 1;
    std::vector<double> ticks;
};

bool keeps_negatives(std::string_view kind) { return kind == "signed" || kind == "datetime"; }

// The value as the axis uses it for its range and for placing points.
double axis_value(double value, std::string_view kind) { return keeps_negatives(kind) ? value : std::max(0.0, value); }

Axis value_axis(const std::vector<double>& values, std::string_view kind) {
    const bool signed_axis = keeps_negatives(kind);
    double minimum = signed_axis ? *std::min_element(values.begin(), values.end()) : 0.0;
    double maximum = *std::max_element(values.begin(), values.end());
    if (maximum <= minimum) maximum = minimum + 1.0;
    if (!signed_axis) maximum *= 1.08;

    Axis axis;
    axis.ticks = tick_values_between(minimum, maximum, kind, DatetimeFallback::span_step);
    axis.min = minimum;
    if (signed_axis && !axis.ticks.empty()) axis.min = *std::min_element(axis.ticks.begin(), axis.ticks.end());
    axis.max = axis.ticks.empty() ? std::max(1.0, maximum) : *std::max_element(axis.ticks.begin(), axis.ticks.end());
    if (axis.max <= axis.min) axis.max = axis.min + 1.0;
    return axis;
}

double fraction(double value, const Axis& axis) { return (value - axis.min) / (axis.max - axis.min); }

void draw_title(PngCanvas& canvas, const Fonts& fonts, std::string_view title) {
    draw_center(canvas, {canvas.width() / 2.0, 28.0}, title, fonts.title, TITLE_COLOUR);
}

void draw_no_data(PngCanvas& canvas, const Fonts& fonts) {
    draw_center(canvas, {canvas.width() / 2.0, canvas.height() / 2.0}, "Keine Daten", fonts.message, NO_DATA_COLOUR);
}

void save(const PngCanvas& canvas, const std::filesystem::path& path) { write_file_atomic(path, canvas.png_bytes()); }

void draw_axis_lines(PngCanvas& canvas, const Area& area) {
    canvas.line(area.left, area.top, area.left, area.bottom(), AXIS_COLOUR);
    canvas.line(area.left, area.bottom(), area.right(), area.bottom(), AXIS_COLOUR);
}

// Grid lines from 5 pixels left of the axis across the plot area (the one at 0 in the axis
// colour) with their labels right-aligned 10 pixels left of the axis. The axis lines are drawn
// last, so the grid does not break them.
void draw_y_ticks(PngCanvas& canvas, const Fonts& fonts, const Area& area, const Axis& axis, std::string_view kind) {
    for (const double value : axis.ticks) {
        const double y = area.bottom() - fraction(value, axis) * area.height;
        canvas.line(area.left - 5, y, area.right(), y, value == 0.0 ? AXIS_COLOUR : GRID_COLOUR);
        const std::string label = format_axis(value, kind);
        const auto [width, height] = text_size(canvas, label, fonts.small);
        canvas.text(area.left - 10 - width, y - height / 2.0, label, fonts.small, TICK_LABEL_COLOUR);
    }
    draw_axis_lines(canvas, area);
}

// The caption reads upwards in a strip 34 pixels wide at x = 14 beside the plot area, which cuts
// a caption longer than the plot height at both ends. Only the caption's own pixels are drawn:
// a white strip would cut off wide tick labels such as "150:00" that reach into it.
void draw_y_caption(PngCanvas& canvas, const Fonts& fonts, const Area& area, std::string_view caption) {
    cairo_t* cr = canvas.context();
    cairo_save(cr);
    cairo_rectangle(cr, 14, area.top, CAPTION_STRIP, area.height);
    cairo_clip(cr);
    cairo_translate(cr, 14 + CAPTION_STRIP / 2.0, area.top + area.height / 2.0);
    cairo_rotate(cr, -M_PI / 2.0);
    draw_center(canvas, {0.0, 0.0}, caption, fonts.small, CAPTION_COLOUR);
    cairo_restore(cr);
}

void draw_point(PngCanvas& canvas, double x, double y, bool is_comet, Rgb colour) {
    canvas.dot(x, y, colour, is_comet ? WHITE : colour);
}

Area plot_area(int width, int height, double bottom_margin) {
    Area area;
    area.width = std::max(1.0, width - LEFT - RIGHT);
    area.height = std::max(1.0, height - TOP - bottom_margin);
    return area;
}

// Labels every k-th month from the first January (k of 1, 2, 3, 6, 12, 24, 60, 120), the smallest
// k whose labels do not run into each other.
size_t month_label_step(const std::vector<double>& xs, double label_width) {
    for (const size_t step : {1, 2, 3, 6, 12, 24, 60, 120}) {
        bool fits = true;
        for (size_t i = step; i < xs.size() && fits; i += step) fits = xs[i] - xs[i - step] >= label_width + 6.0;
        if (fits) return step;
    }
    return 120;
}

}  // namespace

bool png_drawing_available() { return true; }

void draw_scatter_png(const std::filesystem::path& path, std::string_view title, std::string_view x_caption,
                      std::string_view y_caption, const std::vector<PlotPoint>& points, Rgb colour,
                      std::string_view x_kind, std::string_view y_kind, int width, int height) {
    PngCanvas canvas(width, height);
    const Fonts fonts;
    const Area area = plot_area(width, height, 78);
    draw_title(canvas, fonts, title);

    struct Placed {
        double x;
        double y;
        bool is_comet;
    };
    std::vector<Placed> kept;
    for (const PlotPoint& point : points) {
        if (!point.x || !point.y || !std::isfinite(*point.x) || !std::isfinite(*point.y)) continue;
        kept.push_back({axis_value(*point.x, x_kind), axis_value(*point.y, y_kind), point.is_comet});
    }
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

    draw_y_ticks(canvas, fonts, area, y_axis, y_kind);
    for (const double value : x_axis.ticks) {
        const double x = area.left + fraction(value, x_axis) * area.width;
        canvas.line(x, area.bottom(), x, area.bottom() + 5, AXIS_COLOUR);
        const std::string label = format_axis(value, x_kind);
        const double label_width = text_size(canvas, label, fonts.small).first;
        canvas.text(x - label_width / 2.0, area.bottom() + 12, label, fonts.small, TICK_LABEL_COLOUR);
    }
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
    const Area area = plot_area(width, height, 82);
    draw_title(canvas, fonts, title);

    struct Dated {
        Instant moment;
        double value;
        bool is_comet;
    };
    std::vector<Dated> kept;
    for (const PlotPoint& point : points) {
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
    const auto january = [](int year_number) {
        return Instant{sys_days{year{year_number} / January / 1}};
    };
    const Instant start = january(first_year);
    const Instant end = january(last_year + 1);
    const double total = std::max(1.0, static_cast<double>((end - start).count()));
    const auto x_of = [&](Instant moment) {
        return area.left + static_cast<double>((moment - start).count()) / total * area.width;
    };

    double largest = kept.front().value;
    for (const auto& point : kept) largest = std::max(largest, point.value);
    Axis y_axis;
    y_axis.ticks = tick_values(1.08 * largest, y_kind);
    y_axis.min = 0.0;
    y_axis.max = y_axis.ticks.empty() ? 1.0 : *std::max_element(y_axis.ticks.begin(), y_axis.ticks.end());
    if (y_axis.max <= 0.0) y_axis.max = 1.0;

    draw_y_ticks(canvas, fonts, area, y_axis, y_kind);

    for (int year_number = first_year; year_number <= last_year + 1; ++year_number) {
        const Instant line_moment = january(year_number);
        if (line_moment < start || line_moment > end) continue;
        const double x = x_of(line_moment);
        canvas.line(x, area.top, x, area.bottom(), YEAR_LINE_COLOUR);
        const std::string label = std::to_string(year_number);
        const double label_width = text_size(canvas, label, fonts.small).first;
        // A number that would run off the image stands left of its line.
        const double label_x = x + 4 + label_width <= width ? x + 4 : x - 4 - label_width;
        canvas.text(label_x, area.top + 6, label, fonts.small, TICK_LABEL_COLOUR);
    }

    std::vector<std::pair<double, std::string>> months;
    for (std::optional<Instant> month = start; month && *month <= end; month = add_months(*month, 1)) {
        const year_month_day date{floor<days>(*month)};
        months.emplace_back(x_of(*month), fmt::format("{}/{}", MONTH_LABELS[static_cast<unsigned>(date.month()) - 1],
                                                      static_cast<int>(date.year())));
    }
    double widest = 0.0;
    std::vector<double> xs;
    for (const auto& [x, label] : months) {
        widest = std::max(widest, text_size(canvas, label, fonts.small).first);
        xs.push_back(x);
    }
    const size_t label_step = month_label_step(xs, widest);
    for (size_t i = 0; i < months.size(); ++i) {
        const auto& [x, label] = months[i];
        canvas.line(x, area.bottom(), x, area.bottom() + 6, AXIS_COLOUR);
        if (i % label_step == 0) draw_center(canvas, {x, area.bottom() + 22}, label, fonts.small, TICK_LABEL_COLOUR);
    }

    for (const auto& point : kept) {
        draw_point(canvas, x_of(point.moment), area.bottom() - std::max(0.0, point.value) / y_axis.max * area.height,
                   point.is_comet, colour);
    }
    draw_center(canvas, {area.left + area.width / 2.0, height - 24.0}, "Publikationsdatum des MPEC", fonts.small,
                CAPTION_COLOUR);
    draw_y_caption(canvas, fonts, area, y_caption);
    save(canvas, path);
}

}  // namespace orvanta

#else  // without cairo

namespace orvanta {

namespace {

[[noreturn]] void no_image_library() {
    throw OrvantaError("Die Bildbibliothek (cairo) ist nicht verfügbar; PNG-Grafiken können nicht gezeichnet werden.");
}

}  // namespace

bool png_drawing_available() { return false; }

void draw_scatter_png(const std::filesystem::path&, std::string_view, std::string_view, std::string_view,
                      const std::vector<PlotPoint>&, Rgb, std::string_view, std::string_view, int, int) {
    no_image_library();
}

void draw_publication_png(const std::filesystem::path&, std::string_view, std::string_view,
                          const std::vector<PlotPoint>&, std::string_view, Rgb, int, int) {
    no_image_library();
}

}  // namespace orvanta

#endif
