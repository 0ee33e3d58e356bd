#pragma once
// Axis rules shared by the desktop plot and the website's PNG plots: tick steps, tick values and
// tick labels per axis kind ("number", "hours", "obs", "rms", "unc", "signed", "datetime"; any
// other kind is ticked and labelled like "number").
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// What a date axis falls back to when it gets no date ticks (a bound that is no representable
// moment): the desktop plot steps by at least a day, the website's PNG plots tick it like a
// signed axis with a minimum step of 1.
enum class DatetimeFallback {
    day_step,   // nice step of max((max - min) / 5, 1), at least 24
    span_step,  // nice step of max(max - min, 1) / 4, at least 1
};

// 1, 2, 5 or 10 times the power of ten below the raw step: the first that is at least the raw
// step, but never less than the minimum. A raw step that is zero, negative or not finite gives
// the minimum.
double nice_step(double raw_step, double minimum = 1.0);

// Ticks from the axis start (0, or for "signed" and "datetime" the step multiple below the
// minimum) by the step up to the step multiple at or above the maximum, at most 12, each rounded
// to 6 decimals. A "datetime" axis takes its month ticks when there are any. Empty when a bound
// is not finite.
std::vector<double> tick_values_between(double min_value, double max_value, std::string_view kind,
                                        DatetimeFallback fallback = DatetimeFallback::day_step);

// Ticks from 0 up to the maximum.
std::vector<double> tick_values(double max_value, std::string_view kind,
                                DatetimeFallback fallback = DatetimeFallback::span_step);

// The tick label: "07:00" for "hours" (whole hours, never below 0), "12" for "obs", "05/2026" for
// "datetime", one decimal for every other kind; "-" for a value that is not finite.
std::string format_axis(double value, std::string_view kind);

// The width in pixels that a tick label takes in a sans-serif font of `pixel_size` pixels, a little
// generous: digits and most characters 0.6 of the size, ".", ":", "/" and blanks 0.3.
double tick_label_width(std::string_view label, double pixel_size);

// The height in pixels of one line of text of `pixel_size` pixels.
double tick_label_height(double pixel_size);

// Which tick labels to draw so that none runs into another: labels centred at `positions` (pixels
// along the axis, in either direction) with `extents` (their widths on a horizontal axis, their
// heights on a vertical one). From the first tick on, a label is drawn when it keeps `gap` pixels
// from the last one drawn, otherwise left out (its tick mark stays). On a linear axis the ticks
// lie far enough apart to keep every label; on a logarithmic one the upper ticks crowd together.
std::vector<bool> visible_tick_labels(const std::vector<double>& positions, const std::vector<double>& extents,
                                      double gap = 4.0);

}  // namespace orvanta
