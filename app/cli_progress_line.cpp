/*
 * Holds the state of the single progress line and renders it. update records each report and
 * restarts the phase's clock and baseline whenever the label changes or the count goes back. text
 * formats done/total and the percentage, or a match count during analysis. It then appends the
 * rate and the time left, both measured since the phase began.
 */
#include "app/cli_progress_line.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/translate.hpp"
#include "refresh/refresh.hpp"

namespace orvanta {

void ProgressLine::update(long scanned, long total, long matches, std::string_view label, Clock::time_point now) {
    const bool analysing = label == refresh_phase_label(RefreshPhase::analysed);
    const long done = analysing ? matches : scanned;
    // A count that goes back starts the phase afresh, just as a new label does, so the rate is
    // measured from that report.
    if (label != label_ || done < done_) {
        label_ = std::string(label);
        phase_start_ = now;
        done_at_start_ = done;
    }
    done_ = done;
    // A zero total makes text show the match count instead of done/total and the percentage.
    total_ = analysing ? 0 : total;
}

std::string ProgressLine::text(Clock::time_point now, size_t width) const {
    std::string line;
    if (total_ > 0) {
        const long percent = std::lround(100.0 * static_cast<double>(done_) / static_cast<double>(total_));
        // The done field is padded to the width of total; for example, a total of 200 gives three
        // columns, so " 45/200" keeps its place.
        line = fmt::format("{:<10} {:>{}}/{}  {:>3}%", label_, done_, fmt::formatted_size("{}", total_), total_, percent);
    } else {
        // TRANSLATORS: the progress line's count of the matches analysed so far.
        const std::string matches = trf_n("{} match", "{} matches", static_cast<unsigned long>(done_), done_);
        line = fmt::format("{:<10} {}", label_, matches);
    }
    const double elapsed = std::chrono::duration<double>(now - phase_start_).count();
    if (elapsed >= 0.5 && done_ > done_at_start_) {
        const double rate = static_cast<double>(done_ - done_at_start_) / elapsed;
        line += rate >= 10.0 ? fmt::format("  {:.0f}/s", rate) : fmt::format("  {:.1f}/s", rate);
        if (total_ > done_) {
            // TRANSLATORS: the time left in the progress line's phase ("0:07", "1:02:03").
            line += "  " + trf("{} left", time_left_text(static_cast<double>(total_ - done_) / rate));
        }
    }
    if (line.size() > width) line.resize(width);
    return line;
}

std::string time_left_text(double seconds) {
    // Negative seconds count as 0; for example, 3723 seconds gives 1 hour, 2 minutes and 3
    // seconds, shown as "1:02:03".
    const long total = std::lround(std::max(0.0, seconds));
    const long hours = total / 3600;
    const long minutes = total / 60 % 60;
    const long rest = total % 60;
    return hours > 0 ? fmt::format("{}:{:02d}:{:02d}", hours, minutes, rest) : fmt::format("{}:{:02d}", minutes, rest);
}

}  // namespace orvanta
