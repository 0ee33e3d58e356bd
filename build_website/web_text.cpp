#include "build_website/web_text.hpp"

#include <fmt/format.h>

#include <cmath>

#include "core/text.hpp"
#include "core/timestamps.hpp"

namespace orvanta {

std::string format_web_datetime(const std::optional<std::string>& timestamp) {
    if (!timestamp || !parse_iso_datetime(*timestamp)) return "-";
    // The text is a valid date-time, so its wall-clock fields stand at fixed places: the date,
    // then after "T" or a blank the hour and, after a colon, the minutes (both 00 when left out).
    const std::string_view text = trim(*timestamp);
    const std::string_view hour = text.size() >= 13 ? text.substr(11, 2) : "00";
    const std::string_view minute = text.size() >= 16 && text[13] == ':' ? text.substr(14, 2) : "00";
    return fmt::format("{} {}:{}", text.substr(0, 10), hour, minute);
}

std::string sort_datetime(const std::optional<std::string>& timestamp) { return timestamp ? *timestamp : ""; }

std::string sort_number(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return "";
    return fmt::format("{:.9f}", *value);
}

std::string safe(std::string_view text) { return html_escape(text); }

}  // namespace orvanta
