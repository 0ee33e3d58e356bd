#ifdef ORVANTA_HAVE_CAIRO

#include "build_website/png_plot_parts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

#include "build_website/website_layout.hpp"
#include "core/file_io.hpp"
#include "core/translate.hpp"
#include "plots/date_axis.hpp"

namespace orvanta::png_parts {

namespace {

constexpr double CAPTION_STRIP = 34;  // height of the y caption's strip before it is turned

void draw_axis_lines(PngCanvas& canvas, const Area& area) {
    canvas.line(area.left, area.top, area.left, area.bottom(), AXIS_COLOUR);
    canvas.line(area.left, area.bottom(), area.right(), area.bottom(), AXIS_COLOUR);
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

// The month abbreviations of the calendar axis in the language in use, January first.
std::array<std::string, 12> month_labels() {
    // TRANSLATORS: abbreviated month names on the time axis of the website's plots
    return {tr_ctx("month", "Jan"), tr_ctx("month", "Feb"), tr_ctx("month", "Mar"), tr_ctx("month", "Apr"),
            tr_ctx("month", "May"), tr_ctx("month", "Jun"), tr_ctx("month", "Jul"), tr_ctx("month", "Aug"),
            tr_ctx("month", "Sep"), tr_ctx("month", "Oct"), tr_ctx("month", "Nov"), tr_ctx("month", "Dec")};
}

int year_of(Instant moment) {
    using namespace std::chrono;
    return static_cast<int>(year_month_day{floor<days>(moment)}.year());
}

}  // namespace

Area plot_area(int width, int height, double bottom_margin) {
    Area area;
    area.width = std::max(1.0, width - LEFT - RIGHT);
    area.height = std::max(1.0, height - TOP - bottom_margin);
    return area;
}

double fraction(double value, const Axis& axis) {
    return (value - axis.min) / (axis.max - axis.min);
}

void draw_title(PngCanvas& canvas, const Fonts& fonts, std::string_view title) {
    draw_center(canvas, {canvas.width() / 2.0, 28.0}, title, fonts.title, TITLE_COLOUR);
}

void draw_no_data(PngCanvas& canvas, const Fonts& fonts) {
    draw_center(canvas, {canvas.width() / 2.0, canvas.height() / 2.0}, tr("No data"), fonts.message, NO_DATA_COLOUR);
}

void save(const PngCanvas& canvas, const std::filesystem::path& path) {
    write_file_atomic(path, canvas.png_bytes());
}

// The axis lines are drawn last, so the grid does not break them.
void draw_y_ticks(PngCanvas& canvas, const Fonts& fonts, const Area& area, const Axis& axis,
                  const std::function<std::string(double)>& label) {
    for (const double value : axis.ticks) {
        const double y = area.bottom() - fraction(value, axis) * area.height;
        canvas.line(area.left - 5, y, area.right(), y, value == 0.0 ? AXIS_COLOUR : GRID_COLOUR);
        const std::string text = label(value);
        const auto [width, height] = text_size(canvas, text, fonts.small);
        canvas.text(area.left - 10 - width, y - height / 2.0, text, fonts.small, TICK_LABEL_COLOUR);
    }
    draw_axis_lines(canvas, area);
}

// A caption longer than the plot height is cut at both ends of its strip. Only the caption's own
// pixels are drawn: a white strip would cut off wide tick labels such as "150:00" that reach into
// it.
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

Instant year_start(int year) {
    using namespace std::chrono;
    return Instant{sys_days{std::chrono::year{year} / January / 1}};
}

void draw_calendar_axis(PngCanvas& canvas, const Fonts& fonts, const Area& area, Instant start, Instant end,
                        const std::function<double(Instant)>& x_of) {
    using namespace std::chrono;
    for (int year_number = year_of(start); year_number <= year_of(end); ++year_number) {
        const Instant line_moment = year_start(year_number);
        if (line_moment < start || line_moment > end) continue;
        const double x = x_of(line_moment);
        canvas.line(x, area.top, x, area.bottom(), YEAR_LINE_COLOUR);
        const std::string label = std::to_string(year_number);
        const double label_width = text_size(canvas, label, fonts.small).first;
        // A number that would run off the image stands left of its line.
        const double label_x = x + 4 + label_width <= canvas.width() ? x + 4 : x - 4 - label_width;
        canvas.text(label_x, area.top + 6, label, fonts.small, TICK_LABEL_COLOUR);
    }

    const std::array<std::string, 12> month_names = month_labels();
    std::vector<std::pair<double, std::string>> months;
    for (std::optional<Instant> month = start; month && *month <= end; month = add_months(*month, 1)) {
        const year_month_day date{floor<days>(*month)};
        months.emplace_back(x_of(*month), fmt::format("{}/{}", month_names[static_cast<unsigned>(date.month()) - 1],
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
}

}  // namespace orvanta::png_parts

#endif  // ORVANTA_HAVE_CAIRO
