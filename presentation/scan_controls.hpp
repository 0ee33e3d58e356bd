#pragma once
// The scan controls of the window's header without the widgets: the number of MPECs on its
// logarithmic slider, the table's day limit "Max Diff Tage" and the scan date limit "Bis".
#include <optional>
#include <string>
#include <string_view>

#include "core/timestamps.hpp"

namespace orvanta {

// The count that stands in for a count field holding no number.
inline constexpr long DEFAULT_MPEC_COUNT = 200;
// The day limit that stands in for a "Max Diff Tage" field holding no number, and its text.
inline constexpr double DEFAULT_MAX_DIFF_DAYS = 3.0;
inline constexpr std::string_view DEFAULT_MAX_DIFF_TEXT = "3";

// Slider position 0.0 ... 1.0 of a count: log10(count) / log10(MAX_SCALE_MPECS), the count taken
// as a whole number and clamped to 1 ... MAX_SCALE_MPECS (1 -> 0.0, 1000 -> 0.6).
double count_to_scale_position(double count);
// The count at a slider position (clamped to 0.0 ... 1.0): MAX_SCALE_MPECS to the power of the
// position, rounded half to even, at least 1 (0.5 -> 316).
long scale_position_to_count(double position);

// The count typed into the count field: a number cut to its whole part, at least 1; nothing when
// the text is no number or too large for a count (the field then falls back to
// DEFAULT_MPEC_COUNT). Typed counts above MAX_SCALE_MPECS stay as typed.
std::optional<long> typed_mpec_count(std::string_view text);

// The day limit of "Max Diff Tage": the typed number, at least 0.0; `reset` when the text is no
// number (empty too), in which case the limit is DEFAULT_MAX_DIFF_DAYS and the field is to show
// DEFAULT_MAX_DIFF_TEXT again.
struct MaxDiffDays {
    double days = DEFAULT_MAX_DIFF_DAYS;
    bool reset = false;
};
MaxDiffDays max_diff_days_from_text(std::string_view text);

// The scan date limit "Bis": empty text gives none; otherwise YYYY-MM-DD, YYYY.MM.DD or
// DD.MM.YYYY (month and day with one or two digits, the year always with four), the first form
// that gives a valid calendar date at 00:00 UTC. Any other text gives none and the warning line
// "Invalid scan date limit ignored: {text}. Expected YYYY-MM-DD.".
struct ScanStopDate {
    std::optional<Instant> date;
    std::optional<std::string> warning;
};
ScanStopDate scan_stop_date_from_text(std::string_view text);

}  // namespace orvanta
