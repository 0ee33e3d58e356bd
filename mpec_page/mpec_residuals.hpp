#pragma once
// The residual block of a circular ("Residuals in seconds of arc") and its residuals'
// assignment to the observations.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.hpp"
#include "core/timestamps.hpp"

namespace orvanta {

// A value with the number of values behind it: an RMS of residuals, or a printed mean residual
// with its count of observations. (none, 0) when there is nothing.
struct ResidualSummary {
    std::optional<double> value;
    long count = 0;
    bool operator==(const ResidualSummary&) const = default;
};

// A residual as printed, sign behind the number: "0.3-" is -0.3, "1.12+" and "0.3" are
// positive; all trailing signs are dropped, the last decides. No value if the rest is no decimal
// number.
std::optional<double> parse_residual_value(std::string_view text);

// The entries of the page's residual block: six-digit date, observatory code and the two
// residuals, or the two residuals in parentheses for a rejected observation. The block is
// printed in columns of 26 characters, each read from top to bottom, left column first; the
// entries come in that order (an entry belongs to the column in which it starts), which is the
// order of the observations.
std::vector<ResidualEntry> parse_residual_entries(std::string_view page);

// An entry of the residual block as the page's one parse reads it: its date and code are views
// into the preformatted text (or into the ResidualEntry it was made from).
struct PrintedResidual {
    std::string_view yymmdd;
    std::string_view station;
    double residual_ra = 0.0;
    double residual_dec = 0.0;
    bool rejected = false;
};

// The same entries read from the residual section `section`, a view into `pre_text` (the columns
// are counted from the start of each printed line), without a copy of their texts.
std::vector<PrintedResidual> read_printed_residuals(std::string_view pre_text, std::string_view section);
ResidualEntry residual_entry(const PrintedResidual& printed);

// "260525" for 25 May 2026.
std::string yymmdd_from_datetime(Instant instant);

// Hands the n-th entry of a night (six-digit date) and observatory to the n-th observation of
// that night and observatory, in page order: the observation gets both residuals and their
// norm. A rejected entry takes its observation's turn and leaves it without residuals; entries
// without an observation left are ignored.
void assign_residuals(std::vector<ObservationRecord>& observations, const std::vector<ResidualEntry>& entries);
void assign_residuals(std::vector<ObservationRecord>& observations, std::span<const PrintedResidual> entries);

// Square root of the mean of the squared norms of the observations that have one, rounded to
// 3 decimals, with their number.
ResidualSummary residual_rms(const std::vector<ObservationRecord>& observations);

}  // namespace orvanta
