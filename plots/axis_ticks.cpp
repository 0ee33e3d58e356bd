/*
 * Turns a value range and an axis kind into rounded tick values and labels, then picks which
 * labels have room. tick_values_between gets its step from nice_step, or takes month ticks from
 * the date axis for "datetime". visible_tick_labels then thins the labels drawn at the pixel
 * positions of those ticks.
 */
#include "plots/axis_ticks.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/numbers.hpp"
#include "plots/date_axis.hpp"

namespace orvanta {

namespace {

// Caps the tick loop in tick_values_between, whatever the step and range.
constexpr size_t MAX_TICKS = 12;

bool starts_below_zero(std::string_view kind) { return kind == "signed" || kind == "datetime"; }

}  // namespace

double nice_step(double raw_step, double minimum) {
    // The negated comparison also sends NaN to the minimum.
    if (!(raw_step > 0.0) || !std::isfinite(raw_step)) return minimum;
    // Example: raw step 0.07 gives power 0.01; 0.01, 0.02 and 0.05 are all below 0.07, so the step
    // stays 10 × power = 0.1.
    const double power = std::pow(10.0, std::floor(std::log10(raw_step)));
    double step = 10.0 * power;
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw_step) {
            step = factor * power;
            break;
        }
    }
    return std::max(step, minimum);
}

std::vector<double> tick_values_between(double min_value, double max_value, std::string_view kind,
                                        DatetimeFallback fallback) {
    if (!std::isfinite(min_value) || !std::isfinite(max_value)) return {};
    // A span of at least 1 keeps the step above zero when both bounds are equal.
    const double span = std::max(max_value - min_value, 1.0);
    double step = 0.0;
    if (kind == "datetime") {
        std::vector<double> dates = datetime_axis_ticks(min_value, max_value);
        if (!dates.empty()) return dates;
        step = fallback == DatetimeFallback::day_step ? nice_step(std::max((max_value - min_value) / 5.0, 1.0), 24.0)
                                                       : nice_step(span / 4.0, 1.0);
    } else if (kind == "signed") {
        step = nice_step(span / 4.0, 0.1);
    } else if (kind == "rms" || kind == "unc") {
        // These kinds start at 0, so the step comes from the maximum alone.
        step = nice_step(max_value / 4.0, 0.1);
    } else {
        step = nice_step(max_value / 4.0, 1.0);
    }

    // Example: signed axis from -0.7 to 2.3: span 3.0, raw step 0.75, step 1; start floor(-0.7) =
    // -1, end ceil(2.3) = 3, giving ticks -1, 0, 1, 2, 3.
    const double start = starts_below_zero(kind) ? step * std::floor(min_value / step) : 0.0;
    // At least one step above the start, so there are two ticks even when the maximum is 0 or
    // below the start.
    const double end = std::max(start + step, step * std::ceil(max_value / step));
    std::vector<double> ticks;
    // A thousandth of a step of slack lets the end tick through despite rounding error building up
    // in the repeated additions.
    for (double value = start; value <= end + step * 0.001 && ticks.size() < MAX_TICKS; value += step) {
        ticks.push_back(round_to(value, 6));
    }
    return ticks;
}

std::vector<double> tick_values(double max_value, std::string_view kind, DatetimeFallback fallback) {
    return tick_values_between(0.0, max_value, kind, fallback);
}

std::string format_axis(double value, std::string_view kind) {
    if (!std::isfinite(value)) return "-";
    // -0.0 compares equal to 0.0, so this assignment stores +0 in its place.
    if (value == 0.0) value = 0.0;  // no "-0.0"
    if (kind == "datetime") return format_datetime_axis(value);
    if (kind == "hours") return fmt::format("{:02.0f}:00", std::max(0.0, std::nearbyint(value)));
    if (kind == "obs") return fmt::format("{:.0f}", value);
    return fmt::format("{:.1f}", value);
}

double tick_label_width(std::string_view label, double pixel_size) {
    double ems = 0.0;
    for (const char c : label) ems += (c == '.' || c == ':' || c == '/' || c == ' ') ? 0.3 : 0.6;
    return ems * pixel_size;
}

double tick_label_height(double pixel_size) { return 1.25 * pixel_size; }

std::vector<bool> visible_tick_labels(const std::vector<double>& positions, const std::vector<double>& extents,
                                      double gap) {
    std::vector<bool> visible(positions.size(), false);
    std::optional<size_t> last;
    for (size_t i = 0; i < positions.size(); ++i) {
        const double extent = i < extents.size() ? extents[i] : 0.0;
        if (last) {
            const double last_extent = *last < extents.size() ? extents[*last] : 0.0;
            // The distance is measured to the last label drawn, not to the previous tick, so a run
            // of crowded ticks keeps every other label that fits.
            if (std::abs(positions[i] - positions[*last]) < (extent + last_extent) / 2.0 + gap) continue;
        }
        visible[i] = true;
        last = i;
    }
    return visible;
}

}  // namespace orvanta
