#pragma once
// The scatter plot's geometry without a window: the range of an axis per axis kind, the
// logarithmic transform, the plot area inside the margins, and the lines, texts and circles that
// a canvas paints, together with where each complete point landed (for hovering).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plots/axis_ticks.hpp"
#include "plots/point_details.hpp"

namespace orvanta {

// What an axis shows: its ends (the largest tick, and for "signed" and "datetime" the smallest
// tick) and its ticks.
struct AxisRange {
    double min = 0.0;
    double max = 1.0;
    std::vector<double> ticks;
};

// Whether a range whose largest value does not exceed its smallest is widened by 1 before ticking
// (the canvas does so, the SVG text does not).
enum class FlatRange { raise_by_one, keep };

// The range over the given values: "signed" and "datetime" take the values as they are and start
// at the lowest tick; every other kind counts negatives as 0, starts at 0 and adds 8 % headroom to
// the largest value. The end is the largest tick. Values must be finite; an empty list gives 0..1.
AxisRange axis_range(const std::vector<double>& values, std::string_view kind, FlatRange flat = FlatRange::raise_by_one,
                     DatetimeFallback fallback = DatetimeFallback::day_step);

// The natural logarithm of (1 + value) on the logarithmic scale, negatives taken as 0; otherwise
// the value itself.
double transform_value(double value, bool log_scale);

// The transformed ends of an axis and the fraction of the way from one to the other a value lies.
struct AxisScale {
    double low = 0.0;
    double high = 1.0;
    bool log_scale = false;
    double fraction(double value) const { return (transform_value(value, log_scale) - low) / (high - low); }
};

// Transforms the range's ends; a transformed end equal to the start is raised by 1.
AxisScale axis_scale(const AxisRange& range, bool log_scale);

struct PlotMargins {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

inline constexpr PlotMargins CANVAS_MARGINS{70, 24, 34, 46};
inline constexpr PlotMargins SVG_MARGINS{70, 24, 42, 52};
// A canvas is drawn as if it were at least this large.
inline constexpr int CANVAS_MIN_WIDTH = 260;
inline constexpr int CANVAS_MIN_HEIGHT = 180;
inline constexpr double POINT_RADIUS = 3.0;

// The plot area inside the margins, at least 10 pixels each way.
struct PlotArea {
    int left = 0;
    int top = 0;
    int width = 10;
    int height = 10;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    double x_at(double fraction) const { return left + fraction * width; }
    double y_at(double fraction) const { return top + height - fraction * height; }
};

PlotArea plot_area(int width, int height, const PlotMargins& margins);

// Everything a plot needs besides its points.
struct ScatterSettings {
    std::string title;
    std::string x_label;
    std::string y_label;
    std::string color = "#1f77b4";  // for points without a colour of their own
    std::string x_kind = "number";
    std::string y_kind = "number";
    bool log_x = false;
    bool log_y = false;
};

// Colours are 0xRRGGBB.
using PlotRgb = std::uint32_t;

// "#rrggbb" (either case) as 0xRRGGBB; absent for any other text.
std::optional<PlotRgb> parse_plot_colour(std::string_view text);

struct PlotLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PlotRgb colour = 0;
};

enum class TextAnchor {
    centre,     // centred on the position
    right_end,  // its right end at the position, centred vertically
};

struct PlotText {
    double x = 0, y = 0;
    std::string text;
    PlotRgb colour = 0;
    int point_size = 8;
    bool bold = false;
    TextAnchor anchor = TextAnchor::centre;
    bool upward = false;  // turned by 90 degrees so that it reads upward
};

struct PlotCircle {
    double x = 0, y = 0;  // centre; radius POINT_RADIUS
    PlotRgb outline = 0;
    PlotRgb fill = 0;
};

// Where a complete point landed: its pixel position and its index in the points list.
struct PlottedPoint {
    double x = 0, y = 0;
    size_t index = 0;
};

// A canvas paints the lines, then the texts, then the circles, each in list order. `plotted`
// lists the complete points in drawing order.
struct ScatterDrawing {
    int width = CANVAS_MIN_WIDTH;
    int height = CANVAS_MIN_HEIGHT;
    std::vector<PlotLine> lines;
    std::vector<PlotText> texts;
    std::vector<PlotCircle> circles;
    std::vector<PlottedPoint> plotted;
};

inline constexpr PlotRgb TITLE_RGB = 0x17212b;
inline constexpr PlotRgb AXIS_RGB = 0x5e6b77;
inline constexpr PlotRgb GRID_RGB = 0xedf0f3;
inline constexpr PlotRgb CAPTION_RGB = 0x34404c;
inline constexpr PlotRgb TICK_LABEL_RGB = 0x51606d;
inline constexpr PlotRgb LOG_NOTE_RGB = 0x6b7280;
inline constexpr PlotRgb NO_DATA_RGB = 0x74808c;
inline constexpr PlotRgb WHITE_RGB = 0xffffff;
inline constexpr PlotRgb BORDER_RGB = 0xd5d9de;

// The drawing of a canvas of the given size (drawn as at least 260x180): title, axis lines,
// captions, the log note, grid lines with Y labels, X tick marks with labels and one circle per
// complete point, or "No data" (in the language in use) when there is none. A point is complete when both values are
// present and finite.
ScatterDrawing scatter_drawing(const ScatterSettings& settings, const std::vector<PlotPoint>& points, int width, int height);

// The plotted point within `max_distance` pixels of the position, the nearest; on equal distance
// the one drawn first. Gives its position in `plotted`.
std::optional<size_t> nearest_plotted_point(const std::vector<PlottedPoint>& plotted, double x, double y,
                                            double max_distance = 10.0);

bool is_complete_point(const PlotPoint& point);

enum class PlotAxis { x, y };

// The values on one axis of the complete points, in list order.
std::vector<double> complete_values(const std::vector<PlotPoint>& points, PlotAxis axis);

// Font sizes in points as pixels on a 96 dpi screen.
constexpr double points_to_pixels(double points) { return points * 96.0 / 72.0; }

// The labels of an axis's ticks: where each tick lies along the axis, its text, and whether it is
// drawn (visible_tick_labels with the labels' estimated widths on the X axis and heights on the Y
// axis).
struct TickLabels {
    std::vector<double> positions;
    std::vector<std::string> texts;
    std::vector<bool> visible;
};
TickLabels tick_labels(const std::vector<double>& ticks, std::string_view kind, double pixel_size,
                       const std::function<double(double)>& position_of, PlotAxis axis);

}  // namespace orvanta
