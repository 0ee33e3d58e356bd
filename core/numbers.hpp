#pragma once
// Number helpers shared by every module.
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

// Digits with at most one point (at least one digit, at most 15 in all), as printed in the
// columns of a circular: the value as a full decimal conversion gives it, read without one (the
// whole digits over a power of ten, both exact in a double, rounded once). Nothing for any other
// text, and for longer numbers, which the caller reads the usual way.
std::optional<double> parse_short_decimal(std::string_view text);

}  // namespace orvanta
