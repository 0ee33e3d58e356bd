#pragma once
// How every value is shown: in the table, hover texts, reports, exports, on the command line and
// the website. No formatter throws; an absent or unusable value is shown as "-". Texts are taken
// as optional views, so a text, a view and an optional text all serve.
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

inline constexpr std::string_view MISSING_TEXT = "-";

// "T" becomes a blank and "Z" " UT": 2026-05-25T14:03:00Z -> 2026-05-25 14:03:00 UT.
std::string format_datetime(std::optional<std::string_view> timestamp);

// A text that begins YYYY-MM-DDThh:mm as "MM-DD hh:mm"; any other text as format_datetime cut to
// 11 characters.
std::string format_datetime_compact(std::optional<std::string_view> timestamp);

// Two decimals.
std::string format_number(std::optional<double> value);
// Two decimals when greater than 0.
std::string format_ephemeris_uncertainty(std::optional<double> value);
std::string format_residual_rms(std::optional<double> value);
// Sign always written, two decimals: +1.25, -0.50, +0.00.
std::string format_signed_number(std::optional<double> value);

// "HH:MM": "-" when below 0 (decided before rounding, so -0.001 gives -00:00), the minutes
// rounded half to even, hours with at least two digits (123:05).
std::string format_hours(std::optional<double> hours);
std::string format_hours_from_days(std::optional<double> days);
// "{HH:MM} ({days} d)" with three decimals: 1.5 -> 36:00 (1.500 d).
std::string format_diff_full(std::optional<double> days);

std::string_view yes_no(bool value);

// Remaining time of the progress display: "--:--" for absent or negative, else the seconds
// rounded half to even as MM:SS, or H:MM:SS from one hour on.
std::string format_duration_short(std::optional<double> seconds);

}  // namespace orvanta
