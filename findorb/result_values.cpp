#include "findorb/result_values.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "core/text.hpp"

namespace orvanta {

namespace {

const Json* member(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

}  // namespace

std::optional<double> json_real(const Json& value) {
    if (value.is_number()) {
        const double number = value.get<double>();
        if (std::isfinite(number)) return number;
        return std::nullopt;
    }
    if (!value.is_string()) return std::nullopt;
    std::string_view text = trim(value.get_ref<const std::string&>());
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<long> json_whole(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<unsigned long long>();
            if (number > static_cast<unsigned long long>(std::numeric_limits<long>::max())) return std::nullopt;
            return static_cast<long>(number);
        }
        return static_cast<long>(value.get<long long>());
    }
    if (value.is_number_float()) {
        const double number = std::trunc(value.get<double>());
        if (!std::isfinite(number) || std::fabs(number) > 9.0e18) return std::nullopt;
        return static_cast<long>(number);
    }
    if (!value.is_string()) return std::nullopt;
    std::string_view text = trim(value.get_ref<const std::string&>());
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::optional<double> json_real_at(const Json& map, const char* key) {
    const Json* value = member(map, key);
    return value ? json_real(*value) : std::nullopt;
}

std::optional<long> json_whole_at(const Json& map, const char* key) {
    const Json* value = member(map, key);
    return value ? json_whole(*value) : std::nullopt;
}

}  // namespace orvanta
