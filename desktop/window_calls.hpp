#pragma once
// Work of a window action that must not freeze the window: it runs on a background thread with a
// log callback that posts "log" messages, and what it hands back runs on the window thread
// through the same queue, so its effects come after its log lines.
#include <functional>

#include "core/log.hpp"

namespace orvanta {

class OrvantaApp;

// The part of the work that runs on the window thread once the background part is done.
using WindowContinuation = std::function<void(OrvantaApp& app)>;

// Runs `work` on a background thread. `work` gets copies only and must not touch the window; it
// catches its own failures and hands back what the window thread does with the result. Anything
// that still escapes is logged and shown in an "Orvanta" box under the action's name.
void run_window_action_in_background(OrvantaApp& app, std::string action_name,
                                     std::function<WindowContinuation(const LogFn& log)> work);

}  // namespace orvanta
