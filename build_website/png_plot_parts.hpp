#pragma once
// The pieces every PNG plot of the website shares: colours, fonts, the plot area, value and
// calendar axes, title, "Keine Daten", the turned y caption and saving. Only built with cairo.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "build_website/png_canvas.hpp"
#include "core/timestamps.hpp"

namespace orvanta::png_parts {

inline constexpr Rgb TITLE_COLOUR{23, 33, 43};
inline constexpr Rgb NO_DATA_COLOUR{102, 116, 130};
inline constexpr Rgb AXIS_COLOUR{94, 107, 119};
inline constexpr Rgb GRID_COLOUR{232, 236, 240};
inline constexpr Rgb TICK_LABEL_COLOUR{81, 96, 109};
inline constexpr Rgb CAPTION_COLOUR{52, 64, 76};
inline constexpr Rgb YEAR_LINE_COLOUR{138, 148, 160};
inline constexpr Rgb WHITE{255, 255, 255};

inline constexpr double LEFT = 88;
inline constexpr double RIGHT = 34;
inline constexpr double TOP = 58;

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

// The plot area inside the margins (left 88, right 34, top 58, the given bottom margin).
Area plot_area(int width, int height, double bottom_margin);

double fraction(double value, const Axis& axis);

void draw_title(PngCanvas& canvas, const Fonts& fonts, std::string_view title);
void draw_no_data(PngCanvas& canvas, const Fonts& fonts);
void save(const PngCanvas& canvas, const std::filesystem::path& path);

// Grid lines from 5 pixels left of the axis across the plot area (the one at 0 in the axis
// colour) with their labels right-aligned 10 pixels left of the axis, then the axis lines.
void draw_y_ticks(PngCanvas& canvas, const Fonts& fonts, const Area& area, const Axis& axis,
                  const std::function<std::string(double)>& label);

// The caption reading upwards in a strip 34 pixels wide at x = 14 beside the plot area.
void draw_y_caption(PngCanvas& canvas, const Fonts& fonts, const Area& area, std::string_view caption);

void draw_point(PngCanvas& canvas, double x, double y, bool is_comet, Rgb colour);

// 1 January 00:00 UTC of the year.
Instant year_start(int year);

// The calendar axis from `start` to `end` along the bottom of the plot area: year lines with
// their numbers and a tick for every month start, labelled "{Monat}/{Jahr}" as far as the labels
// do not run into each other. `x_of` places a moment.
void draw_calendar_axis(PngCanvas& canvas, const Fonts& fonts, const Area& area, Instant start, Instant end,
                        const std::function<double(Instant)>& x_of);

}  // namespace orvanta::png_parts
