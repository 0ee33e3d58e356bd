/*
 * Keeps one count of the detached background threads: start_background_thread raises it before the
 * thread exists and the thread lowers it as its last act, so wait_for_background_threads can poll
 * it down to zero. pause_unless_closing sleeps in steps of at most 20 ms while watching a flag,
 * and failure_details builds a failure's log text from its step, its demangled exception type and
 * its message.
 */
#include "desktop/session/background_threads.hpp"
#include "core/translate.hpp"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>
#include <typeinfo>

namespace orvanta {

namespace {

std::atomic<int>& live_count() {
    // A function-local static is made on first use, so the count exists before any thread touches
    // it.
    static std::atomic<int> count{0};
    return count;
}

std::string type_name(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          std::free);
    // Falls back to the mangled name when demangling fails; the unique_ptr frees the demangled
    // buffer with std::free.
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

}  // namespace

void start_background_thread(std::function<void()> body) {
    // Counted before the thread is created, so a waiter cannot see zero between the start call and
    // the thread running.
    live_count().fetch_add(1);
    try {
        std::thread([body = std::move(body)]() mutable {
            {
                // The work and what it holds are gone before the thread stops counting.
                const auto work = std::move(body);
                try {
                    work();
                } catch (...) {
                }
            }
            live_count().fetch_sub(1);
        }).detach();
    } catch (...) {
        // Creating the thread failed: the count is restored and the error passed on.
        live_count().fetch_sub(1);
        throw;
    }
}

int live_background_threads() { return live_count().load(); }

bool wait_for_background_threads(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (live_count().load() > 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Polls every 10 ms; a limit of 500 ms gives roughly 50 checks before giving up.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void pause_unless_closing(double seconds, const std::atomic<bool>& closing) {
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(std::max(0.0, seconds)));
    while (!closing.load()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(20)));
    }
}

std::string failure_details(std::string_view where, const std::exception& error) {
    // `where` arrives untranslated (marked with N_) and is translated only here.
    return trf("Step: {}\nError type: {}\nMessage: {}", orvanta::tr(std::string(where).c_str()), type_name(error), error.what());
}

}  // namespace orvanta
