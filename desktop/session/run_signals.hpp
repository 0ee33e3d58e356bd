#pragma once
// What the window thread and a background run share besides the queue: the run's stop request and
// the decisions read with it, and the program's closing flag. Workers hold them (and the queue)
// through shared ownership, so they outlive a closed window.
#include <atomic>
#include <memory>

#include "desktop/session/message_queue.hpp"

namespace orvanta {

// A refresh: "Abbrechen" sets commit_on_cancel, "Unterbr." clears it, both then set cancel; the
// pipeline reads commit_on_cancel when it acts on the stop.
struct RefreshSignals {
    std::atomic<bool> cancel{false};
    std::atomic<bool> commit_on_cancel{true};
};

// A WAMO reports or repair run: interrupt_mode tells the worker whether the last stop was an
// interrupt (true) or a cancel (false).
struct WamoSignals {
    std::atomic<bool> cancel{false};
    std::atomic<bool> interrupt_mode{false};
};

// Everything a worker needs to report and to notice the program closing.
struct WorkerContext {
    std::shared_ptr<MessageQueue> queue;
    std::shared_ptr<std::atomic<bool>> closing;
    double pause_seconds = 0.2;  // after each record of a WAMO or repair run
};

}  // namespace orvanta
