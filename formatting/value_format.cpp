/*
 * Turns optional numbers and timestamp texts into the short strings shown to users. Most
 * formatters first screen out absent or non-finite input with usable() and answer MISSING_TEXT.
 * The time formatters build on one another: format_diff_full calls format_hours_from_days, which
 * scales days to hours for format_hours, which rounds to whole minutes and writes both parts
 * through whole_text. format_datetime_compact falls back to format_datetime for any text not
 * shaped like an ISO minute. No state is kept between calls.
 */
#include "formatting/value_format.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "core/numbers.hpp"
#include "core/translate.hpp"
#include "formatting/text_cells.hpp"

namespace orvanta {

namespace {

bool usable(std::optional<double> value) {
    return value.has_value() && std::isfinite(*value);
}

// Quotient and remainder of a whole, non-negative number, written with `width` digits at least.
std::string whole_text(double value, int width) {
    // Below 9e18 the value fits a signed 64-bit integer, whose limit is about 9.22e18, so it is
    // printed as a zero-padded integer: value 5 with width 2 gives "05". Larger values would
    // overflow the cast, so they take the fixed-point path with no decimals instead.
    if (value < 9.0e18) return fmt::format("{:0{}d}", static_cast<std::int64_t>(value), width);
    return fmt::format("{:0{}.0f}", value, width);
}

}  // namespace

std::string format_datetime(std::optional<std::string_view> timestamp) {
    if (!timestamp || timestamp->empty()) return std::string(MISSING_TEXT);
    std::string out;
    out.reserve(timestamp->size() + 3);
    for (char c : *timestamp) {
        if (c == 'T') {
            out += ' ';
        } else if (c == 'Z') {
            out += " UT";
        } else {
            out += c;
        }
    }
    return out;
}

std::string format_datetime_compact(std::optional<std::string_view> timestamp) {
    if (!timestamp) return std::string(MISSING_TEXT);
    // YYYY-MM-DDThh:mm at the start
    const std::string_view text = *timestamp;
    constexpr std::string_view shape = "0000-00-00T00:00";
    bool compact = text.size() >= shape.size();
    for (size_t i = 0; compact && i < shape.size(); ++i) {
        // A '0' in shape stands for any ASCII digit, and every other character must match exactly;
        // the size check before the loop keeps text[i] in range.
        compact = shape[i] == '0' ? (text[i] >= '0' && text[i] <= '9') : text[i] == shape[i];
    }
    // E.g. "2026-05-25T14:03:00Z" passes and becomes "05-25 14:03", taken from the month, day,
    // hour and minute at offsets 5, 8, 11 and 14.
    if (compact)
        return fmt::format("{}-{} {}:{}", text.substr(5, 2), text.substr(8, 2), text.substr(11, 2), text.substr(14, 2));
    return truncate_cell(format_datetime(text), 11);
}

std::string format_number(std::optional<double> value) {
    if (!usable(value)) return std::string(MISSING_TEXT);
    return fmt::format("{:.2f}", *value);
}

std::string format_ephemeris_uncertainty(std::optional<double> value) {
    if (!usable(value) || *value <= 0.0) return std::string(MISSING_TEXT);
    return fmt::format("{:.2f}", *value);
}

std::string format_residual_rms(std::optional<double> value) {
    return format_ephemeris_uncertainty(value);
}

std::string format_signed_number(std::optional<double> value) {
    if (!usable(value)) return std::string(MISSING_TEXT);
    return fmt::format("{:+.2f}", *value);
}

std::string format_hours(std::optional<double> hours) {
    if (!usable(hours)) return std::string(MISSING_TEXT);
    const char* sign = *hours < 0.0 ? "-" : "";
    // The magnitude is rounded to whole minutes before it is split. So 1.5 hours gives 90 minutes,
    // which leaves 30 minutes and 1 hour, written "01:30"; -2.25 gives "-02:15".
    const double total_minutes = round_half_even(std::fabs(*hours) * 60.0);
    // A finite but huge input can overflow to infinity when multiplied by 60, and fmod would then
    // turn it into NaN.
    if (!std::isfinite(total_minutes)) return std::string(MISSING_TEXT);
    const double minutes = std::fmod(total_minutes, 60.0);
    const double whole_hours = (total_minutes - minutes) / 60.0;
    return fmt::format("{}{}:{}", sign, whole_text(whole_hours, 2), whole_text(minutes, 2));
}

std::string format_hours_from_days(std::optional<double> days) {
    if (!days) return std::string(MISSING_TEXT);
    return format_hours(*days * 24.0);
}

std::string format_diff_full(std::optional<double> days) {
    if (!usable(days)) return std::string(MISSING_TEXT);
    const std::string hours = format_hours_from_days(days);
    // days * 24 can still overflow for a finite days, and then the bare "-" is returned rather
    // than a text with a days part.
    if (hours == MISSING_TEXT) return hours;
    return fmt::format("{} ({:.3f} d)", hours, *days);
}

std::string_view yes_no(bool value) {
    return value ? tr("yes") : tr("no");
}

std::string format_duration_short(std::optional<double> seconds) {
    if (!usable(seconds) || *seconds < 0.0) return "--:--";
    const double total = round_half_even(*seconds);
    // This bound keeps the cast to int64 below in range.
    if (total >= 9.0e18) return "--:--";
    const auto whole = static_cast<std::int64_t>(total);
    const std::int64_t hours = whole / 3600;
    const std::int64_t minutes = whole % 3600 / 60;
    const std::int64_t rest = whole % 60;
    // E.g. 3725 s gives 1 hour, 2 minutes and 5 s, written "1:02:05"; 125 s has no whole hour and
    // gives "02:05".
    if (hours > 0) return fmt::format("{}:{:02d}:{:02d}", hours, minutes, rest);
    return fmt::format("{:02d}:{:02d}", minutes, rest);
}

}  // namespace orvanta
