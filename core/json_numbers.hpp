#pragma once
// JSON values read as numbers where the writer may have given a count as a text or a real: what
// cannot be read, or lies beyond the range of the result, gives nothing.
#include <optional>

#include "core/json_io.hpp"

namespace orvanta {

// A finite number, or a text that is one (blanks around it allowed); nothing for null, booleans,
// other texts, lists and maps.
std::optional<double> json_real(const Json& value);

// The same as a whole number: a real is cut towards zero, a text must be a whole number; nothing
// for values beyond the range of long.
std::optional<long> json_whole(const Json& value);

}  // namespace orvanta
