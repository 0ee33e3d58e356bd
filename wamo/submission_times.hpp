#pragma once
// Submission times: a WAMO submission identifier begins with the time of its submission
// (2026-05-25T14:03:12.345_0000FzZw), read as UTC and kept to microseconds for comparisons.
#include <optional>
#include <string>
#include <string_view>

#include "core/json_io.hpp"
#include "core/timestamps.hpp"

namespace orvanta {

// The time an identifier begins with: YYYY-MM-DDThh:mm:ss, optionally "." and fraction digits
// (those beyond microseconds dropped); whatever follows is ignored. Empty, absent or malformed
// identifiers and date-times that do not exist (month 13) give absent, never an error.
std::optional<PreciseInstant> parse_submission_time(std::optional<std::string_view> submission_id);

// The latest "submitted_at" of a list of discovery rows: rows that are maps with a non-empty
// "submitted_at" text that reads as a timestamp; absent if none.
std::optional<Instant> latest_submission_from_rows(const Json& rows);

// The latest submission time named by any entry of the answer's "found" groups
// ("submission_id", else "submission_block_id"); absent if no entry carries one.
std::optional<PreciseInstant> latest_submission_from_wamo_payload(const Json& payload);

}  // namespace orvanta
