#pragma once
// Number helpers shared by every module.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvanta {

// "Rounded to n decimals": the value as printed with n decimals, read back
// (so the RMS of norms 3 and 4, 3.5355..., becomes 3.536). NaN and infinities pass unchanged.
double round_to(double value, int decimals);
std::optional<double> round_to(std::optional<double> value, int decimals);

// Rounds to a whole number, an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4).
double round_half_even(double value);

// A number as a user types it into a field: surrounding white space ignored, a comma taken as the
// decimal point, an optional sign, digits with an optional fraction and exponent; read the same
// under every locale. Empty text, anything else, "nan", "inf" and values beyond the range of a
// double give nothing.
std::optional<double> parse_typed_number(std::string_view text);

// The value of at most 15 decimal digits with `decimals` (0 to 15) of them behind the point, given
// as the whole number they make: that number over a power of ten, both exact in a double, so
// one rounding gives what a full decimal conversion gives.
inline double short_decimal_value(uint64_t digits, size_t decimals) {
    static constexpr double POWERS_OF_TEN[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    return static_cast<double>(digits) / POWERS_OF_TEN[decimals];
}

// Digits with at most one point (at least one digit, at most 15 in all), as printed in the
// columns of a circular: the value as a full decimal conversion gives it, read without one (the
// whole digits over a power of ten, both exact in a double, rounded once). Nothing for any other
// text, and for longer numbers, which the caller reads the usual way.
// (Inline: the page readers call it for every date and residual of a circular.)
inline std::optional<double> parse_short_decimal(std::string_view text) {
    if (text.empty() || text.size() > 16) return std::nullopt;
    uint64_t whole = 0;
    size_t point = text.size();  // where the point stands; size() if there is none
    for (size_t i = 0; i < text.size(); ++i) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(text[i]) - '0');
        if (digit < 10) {
            whole = whole * 10 + digit;
        } else if (text[i] == '.' && point == text.size()) {
            point = i;
        } else {
            return std::nullopt;
        }
    }
    const size_t digits = point == text.size() ? text.size() : text.size() - 1;
    if (digits == 0 || digits > 15) return std::nullopt;
    const size_t decimals = point == text.size() ? 0 : text.size() - 1 - point;
    return short_decimal_value(whole, decimals);
}

}  // namespace orvanta
