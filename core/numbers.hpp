#pragma once
// Number helpers shared by every module.
#include <optional>

namespace orvanta {

// "Rounded to n decimals": the value as printed with n decimals, read back
// (so the RMS of norms 3 and 4, 3.5355..., becomes 3.536). NaN and infinities pass unchanged.
double round_to(double value, int decimals);
std::optional<double> round_to(std::optional<double> value, int decimals);

}  // namespace orvanta
