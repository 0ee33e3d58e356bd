#pragma once
// A program started in the background by a test, such as the offline replay server: its standard
// output comes through a pipe, line by line; its standard error goes to the test's. It is ended
// and reaped at the latest when the object goes, so no test leaves a process behind.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace orvanta::testing {

class BackgroundProgram {
public:
    // Starts arguments[0] with the arguments (no shell); throws std::runtime_error when it
    // cannot be started.
    explicit BackgroundProgram(const std::vector<std::string>& arguments);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // The next line of its standard output without the line break; none when the output ends
    // or `patience` passes first (a guard against a hanging program, not a speed limit).
    std::optional<std::string> read_line(std::chrono::milliseconds patience = std::chrono::seconds(30));

    // Sends SIGTERM and waits for the end: its exit status, 128 + the signal number when a signal
    // ended it. A program that has not ended after `patience` is killed.
    int stop(std::chrono::milliseconds patience = std::chrono::seconds(30));
    // Kills it at once (SIGKILL, as a crash or "kill -9" would) and reaps it: 128 + 9, or its exit
    // status when it had ended already.
    int kill();

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffer_;
    std::optional<int> status_;
};

}  // namespace orvanta::testing
