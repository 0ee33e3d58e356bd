#pragma once
// The Retry-After header of a 429 or 503 answer: how long the server asks to be left alone.
#include <optional>
#include <string_view>

#include "core/timestamps.hpp"

namespace orvanta {

// The longest wait between two attempts that a Retry-After can ask for; a server asking for more
// gets no further attempt in this run.
inline constexpr double MAX_RETRY_AFTER_SECONDS = 60.0;

// The seconds to wait: the header as delta-seconds ("120") or as an HTTP date
// ("Wed, 21 Oct 2026 07:28:00 GMT") counted from `now`. A date in the past gives 0; no value for
// an absent or unreadable header.
std::optional<double> retry_after_seconds(std::string_view header, Instant now);

}  // namespace orvanta
