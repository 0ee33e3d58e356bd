#pragma once
// Instants, their ISO 8601 text (UTC, whole seconds, "Z") and day differences.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

using Instant = std::chrono::sys_seconds;
// Submission times keep their fraction (to microseconds) for comparisons.
using PreciseInstant = std::chrono::sys_time<std::chrono::microseconds>;

// 2026-05-25T14:03:59Z; the fraction of a second is dropped, not rounded.
std::string iso_text(PreciseInstant instant);
std::optional<std::string> iso_or_none(std::optional<Instant> instant);
std::optional<std::string> iso_or_none(std::optional<PreciseInstant> instant);

// Reads an ISO 8601 date-time ("Z", a numeric offset, or none for UTC; "T" or a blank between
// date and time; an optional fraction, which is dropped). Absent, empty or invalid text gives
// absent, never an error.
std::optional<Instant> parse_iso_datetime(std::string_view text);
std::optional<Instant> parse_iso_datetime(const std::optional<std::string>& text);
inline std::optional<Instant> parse_iso_datetime(const std::string& text) {
    return parse_iso_datetime(std::string_view(text));
}
inline std::optional<Instant> parse_iso_datetime(const char* text) {
    return parse_iso_datetime(std::string_view(text));
}
// The same, keeping the fraction to microseconds.
std::optional<PreciseInstant> parse_iso_datetime_precise(std::string_view text);

// Days from `earlier` to `later`, rounded to 3 decimals; negative when `later` lies before.
std::optional<double> days_between(std::optional<PreciseInstant> later, std::optional<PreciseInstant> earlier);
std::optional<double> days_between(std::optional<Instant> later, std::optional<Instant> earlier);
// The same to the second, not rounded.
std::optional<double> exact_days_between(std::optional<Instant> later, std::optional<Instant> earlier);

// A valid calendar date and time of day in UTC, or absent (2026-02-30, 25:00 ...).
std::optional<Instant> make_utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Local time of the machine as text with a strftime-like format of {fmt} ("%Y%m%d_%H%M%S").
std::string local_time_text(std::chrono::system_clock::time_point when, std::string_view format);

Instant now_utc();

}  // namespace orvanta
