#pragma once
// Log callbacks: every long operation reports one German line per event, as it happens.
#include <functional>
#include <string_view>

namespace orvanta {

using LogFn = std::function<void(std::string_view)>;

inline void log_noop(std::string_view) {}

}  // namespace orvanta
