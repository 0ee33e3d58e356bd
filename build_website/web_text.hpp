#pragma once
// Small texts of the website pages: dates with the year, sort values, escaping.
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// "2026-05-25 14:03" in the time zone the text carries; "-" when absent or unreadable.
std::string format_web_datetime(const std::optional<std::string>& timestamp);

// The timestamp text itself (such texts sort correctly as text), empty when absent.
std::string sort_datetime(const std::optional<std::string>& timestamp);

// Nine decimals (12 -> 12.000000000); empty when absent or not finite.
std::string sort_number(std::optional<double> value);

// Escaped for HTML text and attribute values: & < > " and ' become character references.
std::string safe(std::string_view text);

}  // namespace orvanta
