#pragma once
// The statistics stored with the records in the cache file: merging, normalising, and the short
// texts shown about them.
#include <optional>
#include <string>
#include <vector>

#include "core/records.hpp"
#include "core/run_statistics.hpp"

namespace orvanta {

// A value read as a whole number: missing, null and "" count 0, a flag 0 or 1; numbers are cut to
// whole; a text of digits is read; anything else, and a value beyond the range of long, gives
// nothing.
std::optional<long> stat_whole_number(const FieldValue& value);

// Counts what lies in the cache folders and the resume file and sets the derived values.
RunStatistics normalize_cache_stats(const std::vector<CacheRecord>& records, const RunStatistics& stats);

// Merges a run's statistics into the stored ones (largest-ever counters, a cancelled run that
// brought nothing keeps the stored values) and sets the "last_run_..." values.
RunStatistics merge_cache_stats(const RunStatistics& stored, const RunStatistics& run, long incoming_count,
                                long merged_count);

// "Cache: MPEC pages {pages}, WAMO {wamo}, Find_Orb {findorb}"; missing values are counted anew.
std::string cache_status_label(const RunStatistics& stats);
// "Hit rate: {hits}/{pages} ({percent} percent)" or "Hit rate: -".
std::string hit_rate_label(const RunStatistics& stats);

std::vector<std::string> cache_audit_lines(const std::vector<CacheRecord>& records, const RunStatistics& stats);

}  // namespace orvanta
