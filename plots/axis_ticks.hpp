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

}  // namespace orvanta
