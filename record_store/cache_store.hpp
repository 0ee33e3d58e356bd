#pragma once
// The cache file cache/mpec_cache.json: all analysed matches with the run statistics, its
// backups and the run history. Several threads and several processes may write it: every write
// holds the cache locks (record_store/cache_lock.hpp) around its read-merge-write and the
// run-history append.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/json_io.hpp"
#include "core/log.hpp"
#include "core/records.hpp"
#include "core/run_statistics.hpp"

namespace orvanta {

struct CacheContents {
    std::vector<CacheRecord> records;
    RunStatistics stats;
};

// Merges the run's records by MPEC identifier into the stored ones, merges and normalises the
// statistics, backs up the old file, writes the new one atomically and appends the run-history
// line. A damaged cache file counts as empty (it is backed up first). Temporary files left by an
// interrupted earlier write are removed. While another process writes, `log` reports the wait
// (up to CACHE_LOCK_WAIT; then OrvantaError).
CacheContents write_cache(const std::vector<CacheRecord>& run_records, const RunStatistics& run_stats,
                          const LogFn& log = log_noop);

// One record's changes, made on a copy the caller took earlier: the keys (of the record's JSON
// form, e.g. "wamo_report_html", "find_orb_status") whose values are taken from `record`.
struct RecordFieldUpdate {
    CacheRecord record;
    std::vector<std::string> fields;
};

// Under the cache locks (in-process mutex and an flock on cache/mpec_cache.lock, the same locks
// write_cache holds): reads the stored file, applies only the listed fields of each update to the
// stored record with the same MPEC identifier (an update whose MPEC the store lacks adds its whole
// record), sets the present values of `stats_updates` into the stored statistics, backs up, writes
// atomically and appends the run-history line. Returns the stored contents after the write
// (records completed as load_cache_records_with_stats completes them is NOT required; they are
// the stored records). Throws OrvantaError when the write fails, and before writing anything when
// a field name is not a key of the record's JSON form.
CacheContents update_cache_fields(const std::vector<RecordFieldUpdate>& updates, const RunStatistics& stats_updates);
// The same, reporting a wait for another process's write through `log`.
CacheContents update_cache_fields(const std::vector<RecordFieldUpdate>& updates, const RunStatistics& stats_updates,
                                  const LogFn& log);

// Waits up to `limit` for a cache write in progress in this process to finish; true when none is
// running (any more).
bool wait_for_cache_write(std::chrono::milliseconds limit);

// The stored records, each completed from its cached files, and the normalised statistics; two
// empty results without a cache file. A damaged file throws OrvantaError naming the file.
CacheContents load_cache_records_with_stats();
std::vector<CacheRecord> load_cache_records();

// Keeps the cache file with its file times as cache/backups/mpec_cache_{YYYYmmdd_HHMMSS}.json
// (local time; "_{ns}" added when that name exists; record_store/cache_backups.hpp); nothing
// without a cache file. Holds the cache locks. Every write makes one before it replaces the file,
// and after the write lets old backups go by the retention rule (ORVANTA_BACKUPS_KEEP,
// record_store/backup_retention.hpp), never the one just made. A backup folder that cannot take
// the backup stops the write with OrvantaError; the old file stays.
std::optional<std::filesystem::path> backup_cache_file();

// The clock that names the backups and dates their retention; tests of long runs replace it and
// get the one replaced.
using CacheClock = std::function<std::chrono::system_clock::time_point()>;
CacheClock set_cache_clock(CacheClock clock);

// Appends one compact line with sorted keys to cache/run_history.jsonl. Holds the cache locks.
void append_run_history(const RunStatistics& merged_stats, long incoming_count, long total_count);

}  // namespace orvanta
