#pragma once
// Calendar ticks for date axes. Values on a date axis are hours since 1970-01-01 00:00 UTC; all
// calendar work is done in UTC.
#include <optional>
#include <string>
#include <vector>

#include "core/timestamps.hpp"

namespace orvanta {

// The first day, 00:00 UTC, of the month that lies `months` months after the moment's month
// (negative counts go back); absent when that month lies outside the years 1 to 9999.
std::optional<Instant> add_months(Instant moment, long months);

// Month ticks from the first day of the lower bound's month: a step of 1, 2, 3, 6, 12, 24 or 60
// months (the first that gives at most `max_ticks` steps up to the month after the upper bound,
// else 120), continued until a tick reaches that month, at most `max_ticks` + 2 ticks. Empty when
// a bound is no representable moment.
std::vector<double> datetime_axis_ticks(double min_hours, double max_hours, int max_ticks = 8);

// "05/2026"; "-" when the value is no representable moment.
std::string format_datetime_axis(double hours);

// Hours since the epoch as a moment, when it lies in the years 1 to 9999; the fraction of a
// second is dropped.
std::optional<Instant> moment_from_hours(double hours);
double hours_from_moment(Instant moment);

}  // namespace orvanta
