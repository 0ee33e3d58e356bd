#pragma once
// Values of the Find_Orb result map and of the discovery rows read as numbers. The map holds what
// the outputs gave, so a count may come as a text or a real; what cannot be read gives nothing.
#include <optional>

#include "core/json_io.hpp"
#include "core/json_numbers.hpp"

namespace orvanta {

// The value of `key` in a map read by json_real / json_whole; nothing when the key is missing.
std::optional<double> json_real_at(const Json& map, const char* key);
std::optional<long> json_whole_at(const Json& map, const char* key);

}  // namespace orvanta
