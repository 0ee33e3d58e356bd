#pragma once
// Background threads of the window: detached, counted while they run, so that the program can
// tell at its end whether any still works (and then ends without running static destructors
// under them).
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <string>

namespace orvanta {

// Runs `body` on a detached thread. The body catches its own failures and posts its closing
// message; anything that still escapes is swallowed here.
void start_background_thread(std::function<void()> body);

// Threads started above that have not ended yet.
int live_background_threads();

// Waits up to `limit` for every background thread to end; true when none runs any more.
bool wait_for_background_threads(std::chrono::milliseconds limit);

// Sleeps `seconds`, in short steps, returning early once `closing` is set.
void pause_unless_closing(double seconds, const std::atomic<bool>& closing);

// The details of a failure for the log: where it happened (a text marked with N_, translated
// here), its kind and its text.
std::string failure_details(std::string_view where, const std::exception& error);

}  // namespace orvanta
