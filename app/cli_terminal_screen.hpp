#pragma once
// "--fetch-once" on a terminal: log lines scroll as usual, and below them one progress line is
// redrawn in place ("\r", the line, then erasing the rest of it), so the terminal shows the state
// of the run without a flood of lines.
#include <functional>
#include <ostream>
#include <string_view>

#include "app/cli_progress_line.hpp"

namespace orvanta {

class TerminalScreen {
public:
    using Clock = ProgressLine::Clock;

    // `width`: the terminal's columns; the progress line stays shorter so that it never wraps.
    TerminalScreen(std::ostream& out, size_t width, std::function<Clock::time_point()> clock = Clock::now);
    ~TerminalScreen();  // erases the progress line
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    // A log line, printed above the progress line.
    void log_line(std::string_view line);
    // A report of the refresh; the line is redrawn at a new phase and at most ten times a second.
    void progress(long scanned, long total, long matches, std::string_view label);
    // Erases the progress line (before the summary, or an error).
    void clear();

private:
    void draw(Clock::time_point now);

    std::ostream& out_;
    size_t width_;
    std::function<Clock::time_point()> clock_;
    ProgressLine line_;
    bool shown_ = false;
    Clock::time_point last_draw_{};
};

}  // namespace orvanta
