#pragma once
// The statistics map stored with the records in the cache file: merging, normalising, and the
// short texts shown about it.
#include <optional>
#include <string>
#include <vector>

#include "core/json_io.hpp"
#include "core/records.hpp"

namespace orvanta {

// A value read as a whole number: missing, null and "" count 0; numbers are cut to whole; a text
// of digits is read; anything else, and a value beyond the range of long, gives nothing.
std::optional<long> stat_whole_number(const Json& stats, const std::string& key);

// Counts what lies in the cache folders and the resume file and sets the derived keys.
Json normalize_cache_stats(const std::vector<CacheRecord>& records, const Json& stats);

// Merges a run's statistics into the stored ones (largest-ever counters, a cancelled run that
// brought nothing keeps the stored values) and sets the "last_run_..." keys.
Json merge_cache_stats(const Json& stored, const Json& run, long incoming_count, long merged_count);

// "Cache: MPEC-Seiten {pages}, WAMO {wamo}, Find_Orb {findorb}"; missing keys are counted anew.
std::string cache_status_label(const std::optional<Json>& stats);
// "Trefferquote: {hits}/{pages} ({percent} Prozent)" or "Trefferquote: -".
std::string hit_rate_label(const std::optional<Json>& stats);

std::vector<std::string> cache_audit_lines(const std::vector<CacheRecord>& records, const Json& stats);

}  // namespace orvanta
