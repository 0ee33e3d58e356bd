/*
 * Keeps one progress line at the bottom of the terminal. A log line erases it, prints itself, then
 * redraws it. A progress report updates the ProgressLine and redraws it when the phase changes,
 * when nothing is shown, or when 100 ms have passed since the last draw. shown_ records whether a
 * drawn line sits on the cursor's row, so erasing happens only then.
 */
#include "app/cli_terminal_screen.hpp"

#include <utility>

namespace orvanta {

namespace {

constexpr std::string_view ERASE_LINE = "\r\x1b[K";  // back to the line's start, erase to its end
constexpr auto REDRAW_EVERY = std::chrono::milliseconds(100);

}  // namespace

TerminalScreen::TerminalScreen(std::ostream& out, size_t width, std::function<Clock::time_point()> clock)
    : out_(out), width_(width < 2 ? 1 : width - 1), clock_(std::move(clock)) {}

TerminalScreen::~TerminalScreen() {
    try {
        clear();
    } catch (...) {
    }
}

void TerminalScreen::log_line(std::string_view line) {
    if (shown_) out_ << ERASE_LINE;
    out_ << line << '\n';
    shown_ = false;
    if (!line_.empty()) draw(clock_());
    out_.flush();
}

void TerminalScreen::progress(long scanned, long total, long matches, std::string_view label) {
    const Clock::time_point now = clock_();
    const bool new_phase = label != line_.label();
    line_.update(scanned, total, matches, label, now);
    if (new_phase || !shown_ || now - last_draw_ >= REDRAW_EVERY) {
        draw(now);
        out_.flush();
    }
}

void TerminalScreen::clear() {
    if (!shown_) return;
    out_ << ERASE_LINE;
    out_.flush();
    shown_ = false;
}

void TerminalScreen::draw(Clock::time_point now) {
    out_ << ERASE_LINE << line_.text(now, width_);
    shown_ = true;
    last_draw_ = now;
}

}  // namespace orvanta
