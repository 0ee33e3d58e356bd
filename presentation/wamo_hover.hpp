#pragma once
// The WAMO hover text of the results table, built from whatever WAMO answer of the record's MPEC
// is cached.
#include <optional>
#include <string>
#include <utility>

#include "core/json_io.hpp"
#include "core/records.hpp"

namespace orvanta {

inline constexpr long WAMO_HOVER_MAX_ROWS = 90;

// The first cached answer that reads as JSON, the "all" answer before the discovery block's, with
// "{label}: {path}"; absent and "kein WAMO-Cache gefunden" when there is none.
std::pair<std::optional<Json>, std::string> wamo_payload_for_hover(const CacheRecord& record);

// "WAMO-Ergebnisse:", the source, the report, the counts of the answer and at most 90 rows of
// submissions (time, station, status, block, ref), sorted by time.
std::string wamo_results_hover(const CacheRecord& record);

}  // namespace orvanta
