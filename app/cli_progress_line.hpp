#pragma once
// The one progress line of "--fetch-once" on a terminal, in the manner of apt or pv: the phase,
// done/total, the share done, the rate and the time left in the phase.
#include <chrono>
#include <string>
#include <string_view>

namespace orvanta {

class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    // One report of the refresh (its six values, of which the bar is not shown).
    void update(long scanned, long total, long matches, std::string_view label, Clock::time_point now);
    bool empty() const { return label_.empty(); }
    const std::string& label() const { return label_; }

    // "Scanned    120/200   60%   35.2/s  0:02 left", cut to `width` columns. Rate and time left
    // are those of the current phase, shown once it has run for half a second. The analysis shows
    // the matches analysed so far ("Analysed   5 matches"), whose total the reports do not carry;
    // the analysis is known by its label, refresh_phase_label(RefreshPhase::analysed).
    std::string text(Clock::time_point now, size_t width) const;

private:
    std::string label_;
    long done_ = 0;
    long total_ = 0;
    Clock::time_point phase_start_{};
    long done_at_start_ = 0;
};

// "0:07", "12:05", "1:02:03".
std::string time_left_text(double seconds);

}  // namespace orvanta
