#include "core/numbers.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace orvanta {

double round_to(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    const std::string text = fmt::format("{:.{}f}", value, decimals);
    return std::strtod(text.c_str(), nullptr);
}

std::optional<double> round_to(std::optional<double> value, int decimals) {
    if (!value) return std::nullopt;
    return round_to(*value, decimals);
}

}  // namespace orvanta
