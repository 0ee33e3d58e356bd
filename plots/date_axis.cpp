/*
 * Converts axis values in hours to UTC moments and back, and builds month-aligned ticks from them.
 * month_index numbers months as year × 12 + month − 1, and month_start turns such a number back
 * into the first day of that month. add_months joins the two, so every tick lands on a month start
 * and stays within years 1 to 9999.
 */
#include "plots/date_axis.hpp"

#include <fmt/format.h>

#include <cmath>

namespace orvanta {

using namespace std::chrono;

namespace {

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z.
constexpr double FIRST_SECOND = -62135596800.0;
constexpr double LAST_SECOND = 253402300799.0;

long month_index(const year_month_day& date) {
    return static_cast<long>(static_cast<int>(date.year())) * 12 + static_cast<long>(static_cast<unsigned>(date.month())) - 1;
}

std::optional<Instant> month_start(long index) {
    // Floor division for negative indexes: -1 gives year -((1 + 11) / 12) = -1 and month -1 + 12 +
    // 1 = 12, which the range check then rejects; 24301 gives year 2025, month 2.
    const long year_number = index >= 0 ? index / 12 : -((-index + 11) / 12);
    const long month_number = index - year_number * 12 + 1;
    // Matches the bounds FIRST_SECOND and LAST_SECOND, so every accepted month can be turned into
    // a moment.
    if (year_number < 1 || year_number > 9999) return std::nullopt;
    return sys_days{year_month_day{year{static_cast<int>(year_number)}, month{static_cast<unsigned>(month_number)},
                                   day{1}}};
}

year_month_day date_of(Instant moment) { return year_month_day{floor<days>(moment)}; }

}  // namespace

std::optional<Instant> moment_from_hours(double hours) {
    // Flooring drops the fraction of a second; checking the range before the cast keeps the
    // conversion to long long in bounds.
    const double seconds = std::floor(hours * 3600.0);
    if (!std::isfinite(seconds) || seconds < FIRST_SECOND || seconds > LAST_SECOND) return std::nullopt;
    return Instant{std::chrono::seconds{static_cast<long long>(seconds)}};
}

double hours_from_moment(Instant moment) { return static_cast<double>(moment.time_since_epoch().count()) / 3600.0; }

std::optional<Instant> add_months(Instant moment, long months) {
    return month_start(month_index(date_of(moment)) + months);
}

std::vector<double> datetime_axis_ticks(double min_hours, double max_hours, int max_ticks) {
    const auto low = moment_from_hours(min_hours);
    const auto high = moment_from_hours(max_hours);
    if (!low || !high) return {};
    // Adding 0 months snaps the lower bound to its month's first day; the end is the first day of
    // the month after the upper bound.
    const auto start = add_months(*low, 0);
    const auto end = add_months(*high, 1);
    if (!start || !end) return {};
    // At least one month, so a range inside one month still gets a step.
    const long months = std::max(1L, month_index(date_of(*end)) - month_index(date_of(*start)));

    long step = 120;
    for (const long candidate : {1L, 2L, 3L, 6L, 12L, 24L, 60L}) {
        // Example: 30 months with max_ticks 8: 30, 15 and 10 steps are too many, 30 / 6 = 5 fits,
        // so the step is 6.
        if (static_cast<double>(months) / static_cast<double>(candidate) <= max_ticks) {
            step = candidate;
            break;
        }
    }

    // The ticks go on until one reaches the month after the upper bound, so that the last value
    // never lies beyond the last tick (with a step of several months the end month itself may be
    // skipped).
    std::vector<double> ticks;
    std::optional<Instant> tick = start;
    // Stops early if add_months leaves the representable years; the count bound caps the ticks at
    // max_ticks + 2.
    while (tick && static_cast<long>(ticks.size()) < max_ticks + 2) {
        ticks.push_back(hours_from_moment(*tick));
        if (*tick >= *end) break;
        tick = add_months(*tick, step);
    }
    return ticks;
}

std::string format_datetime_axis(double hours) {
    const auto moment = moment_from_hours(hours);
    if (!moment) return "-";
    const year_month_day date = date_of(*moment);
    // Month and year only, zero-padded, as "MM/YYYY".
    return fmt::format("{:02d}/{:04d}", static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
}

}  // namespace orvanta
