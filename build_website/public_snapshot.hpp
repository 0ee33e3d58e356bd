#pragma once
// What the website publishes: the record filter, the data snapshot website/data/orvanta.json
// (written and read back), and a public dataset computed once from the last N MPECs.
#include <functional>
#include <optional>
#include <vector>

#include "refresh/refresh.hpp"
#include "core/json_io.hpp"
#include "core/records.hpp"
#include "record_store/cache_store.hpp"

namespace orvanta {

// False when a publication delay (from the first observation or from the last submission) is
// known and greater than MAX_DIFF_DAYS; absent delays pass.
bool within_limit(const CacheRecord& record);

// The snapshot object: "generated_at", "max_diff_days", "stats" (unchanged) and one object per
// record, in order.
Json website_data(const std::vector<CacheRecord>& records, const RunStatistics& stats);

// The records and statistics of a snapshot object. Elements of "records" that are not objects,
// and rows where a known key holds a value of the wrong type (a text that is no text, a count or
// delay that is no number, "temp" that is no list of texts), are skipped. The statistics always
// carry "public_dataset_mpec_limit".
CacheContents records_from_website_data(const Json& snapshot);

// The snapshot file's records and statistics; absent when the file is missing, unreadable, not
// valid JSON (invalid UTF-8 included), not an object, or yields no records.
std::optional<CacheContents> load_public_snapshot();

// Runs one refresh of the last `mpec_count` MPECs (at least 1) with its log on standard output and
// marks the result as a public dataset. The cache file is restored byte for byte afterwards (or
// removed again when there was none), whether the refresh succeeds or fails; a failure then
// reaches the caller. `refresh` is the refresh to run (the pipeline itself unless a caller brings
// its own).
using RefreshFn = std::function<CacheContents(const RefreshOptions&)>;
CacheContents load_public_records(long mpec_count, const RefreshFn& refresh = refresh_cache);

}  // namespace orvanta
