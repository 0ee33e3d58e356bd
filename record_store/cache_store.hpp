#pragma once
// The cache file cache/mpec_cache.json: all analysed matches with the run statistics, its
// backups and the run history.
#include <filesystem>
#include <optional>
#include <vector>

#include "core/json_io.hpp"
#include "core/records.hpp"

namespace orvanta {

struct CacheContents {
    std::vector<CacheRecord> records;
    Json stats = Json::object();
};

// Merges the run's records by MPEC identifier into the stored ones, merges and normalises the
// statistics, backs up the old file, writes the new one atomically and appends the run-history
// line. A damaged cache file counts as empty (it is backed up first). Writers in one process are
// serialised.
CacheContents write_cache(const std::vector<CacheRecord>& run_records, const Json& run_stats);

// The stored records, each completed from its cached files, and the normalised statistics; two
// empty results without a cache file. A damaged file raises OrvantaError naming the file.
CacheContents load_cache_records_with_stats();
std::vector<CacheRecord> load_cache_records();

// Copies the cache file with its file times to cache/backups/mpec_cache_{YYYYmmdd_HHMMSS}.json
// (local time; "_{ns}" added when that name exists); nothing without a cache file.
std::optional<std::filesystem::path> backup_cache_file();

// Appends one compact line with sorted keys to cache/run_history.jsonl.
void append_run_history(const Json& merged_stats, long incoming_count, long total_count);

}  // namespace orvanta
