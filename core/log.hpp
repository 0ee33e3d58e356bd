#pragma once
// Log callbacks: every long operation reports one line per event, as it happens, in the language
// in use.
#include <functional>
#include <string_view>

namespace orvanta {

using LogFn = std::function<void(std::string_view)>;

inline void log_noop(std::string_view) {}

}  // namespace orvanta
