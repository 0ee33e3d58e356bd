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

}  // namespace orvanta
