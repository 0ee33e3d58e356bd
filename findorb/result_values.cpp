/*
 * Looks up a key in a JSON object and reads its value with json_real or json_whole.
 */
#include "findorb/result_values.hpp"

namespace orvanta {

namespace {

const Json* member(const Json& map, const char* key) {
    // A map that is not an object, or that lacks the key, gives nothing.
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

}  // namespace

std::optional<double> json_real_at(const Json& map, const char* key) {
    const Json* value = member(map, key);
    return value ? json_real(*value) : std::nullopt;
}

std::optional<long> json_whole_at(const Json& map, const char* key) {
    const Json* value = member(map, key);
    return value ? json_whole(*value) : std::nullopt;
}

}  // namespace orvanta
