/*
 * Rounding and parsing helpers. round_to rounds by printing with fixed decimals and reading the
 * text back. round_half_even sends exact halves to the even neighbour. parse_typed_number reads
 * what a user types, the same under any locale.
 */
#include "core/numbers.hpp"

#include <cstdint>

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include "core/text.hpp"

namespace orvanta {

double round_to(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    // 3.5355339 with 3 decimals prints "3.536", and strtod reads that back as the double nearest
    // 3.536.
    const std::string text = fmt::format("{:.{}f}", value, decimals);
    return std::strtod(text.c_str(), nullptr);
}

std::optional<double> round_to(std::optional<double> value, int decimals) {
    if (!value) return std::nullopt;
    return round_to(*value, decimals);
}

double round_half_even(double value) {
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest > 0.5) return down + 1.0;
    if (rest < 0.5) return down;
    // For an exact half, fmod is 0 only for an even floor. 2.5 stays 2 and 3.5 goes to 4; for -2.5
    // the floor is -3, fmod gives -1, and the result is -2.
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

std::optional<double> parse_typed_number(std::string_view text) {
    std::string number(trim(text));
    for (char& c : number)
        if (c == ',') c = '.';
    std::string_view digits = number;
    bool negative = false;
    // The sign is removed here because from_chars takes a minus but not a plus; the value is
    // negated at the end instead.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // from_chars would take "nan", "inf" and "infinity"; a typed limit must be a plain number.
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be consumed. "1,5e3" becomes "1.5e3" and gives 1500, while "1e999" is
    // out of range and is refused.
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace orvanta
