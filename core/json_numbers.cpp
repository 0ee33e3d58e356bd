/*
 * Reads loosely typed JSON values as a real or a whole number. A JSON number is taken directly. A
 * string is trimmed, has one leading plus sign removed, and is parsed with std::from_chars, which
 * must consume the whole text. Each function returns nullopt instead of throwing when the value is
 * of another kind, unreadable, not finite or out of range.
 */
#include "core/json_numbers.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "core/text.hpp"

namespace orvanta {

namespace {

// The trimmed text of a number with a leading "+" taken off ("+-1" stays unreadable).
std::string_view number_text(const Json& value) {
    std::string_view text = trim(value.get_ref<const std::string&>());
    // Only one plus is removed, and only when something other than a minus follows. A lone "+"
    // stays and fails later, and "+-1" keeps its plus, so it stays unreadable.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    return text;
}

}  // namespace

std::optional<double> json_real(const Json& value) {
    if (value.is_number()) {
        const double number = value.get<double>();
        if (std::isfinite(number)) return number;
        return std::nullopt;
    }
    if (!value.is_string()) return std::nullopt;
    const std::string_view text = number_text(value);
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars accepts "inf" and "nan", which isfinite then refuses. "1.5x" stops before the x,
    // so the end check refuses it.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<long> json_whole(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<unsigned long long>();
            // An unsigned value above LONG_MAX, such as 2^63, would wrap to a negative long, so it
            // gives nothing.
            if (number > static_cast<unsigned long long>(std::numeric_limits<long>::max())) return std::nullopt;
            return static_cast<long>(number);
        }
        return static_cast<long>(value.get<long long>());
    }
    if (value.is_number_float()) {
        // 2^63: every double below it and at or above its negative has a whole part within long.
        constexpr double limit = 9223372036854775808.0;
        const double number = std::trunc(value.get<double>());
        // The negated test also refuses NaN, for which every comparison is false. 9.3e18 gives
        // nothing; -2^63 is kept.
        if (!(number >= -limit && number < limit)) return std::nullopt;
        return static_cast<long>(number);
    }
    if (!value.is_string()) return std::nullopt;
    const std::string_view text = number_text(value);
    long number = 0;
    // The integer form reads no point or exponent, so "3.0" stops at the point and is refused. Too
    // many digits give result_out_of_range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

}  // namespace orvanta
