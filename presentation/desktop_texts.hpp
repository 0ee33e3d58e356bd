#pragma once
// Texts and typed values of the desktop window that need no window: the progress texts, the list
// of open auxiliary windows and the number of MPECs typed into the count box.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// "{p:.1f} Prozent" with p = value × 100 / maximum (maximum at least 1, value clamped to it).
std::string progress_percent_text(double value, double maximum);

// Percentage and remaining time of a refresh: "{p:.1f} Prozent - Rest {remaining}". p is 100 when
// total <= 0, else done × 100 / total clamped to 0…100. The remaining time is "--:--" unless the
// seconds since the refresh started are known and 0 < done < total; then it is (total − done)
// divided by the rate done / max(elapsed, 0.001), as MM:SS or H:MM:SS.
std::string scan_progress_text(double done, double total, std::optional<double> elapsed_seconds);

// The question before closing the auxiliary windows: "Folgende Zusatzfenster schliessen?", an
// empty line, the heading "Nr.  Titel", 60 hyphens and one numbered line per title.
std::string child_window_list_text(const std::vector<std::string>& titles);

// The number of MPECs typed into the count box: read without locale, a decimal cut to its whole
// part, at least 1. Nothing for a text that is no finite number or does not fit a whole number.
std::optional<long> typed_mpec_count(std::string_view text);

// The count a refresh takes from the box: typed_mpec_count, else 200.
inline constexpr long DEFAULT_MPEC_COUNT = 200;

}  // namespace orvanta
