// INTERIM stand-in for the field-update store operations until the store's own implementation is
// merged; removed then. Not atomic against a concurrent write_cache.
#include "record_store/cache_store.hpp"
#include "record_store/record_artifacts.hpp"

namespace orvanta {

CacheContents update_cache_fields(const std::vector<RecordFieldUpdate>& updates, const Json& stats_updates) {
    CacheContents stored = load_cache_records_with_stats();
    for (const RecordFieldUpdate& update : updates) {
        bool found = false;
        for (CacheRecord& record : stored.records) {
            if (record.mpec != update.record.mpec) continue;
            apply_record_fields(record, update.record, update.fields);
            found = true;
        }
        if (!found) stored.records.push_back(update.record);
    }
    Json stats = stored.stats;
    for (const auto& [key, value] : stats_updates.items()) stats[key] = value;
    return write_cache(stored.records, stats);
}

bool wait_for_cache_write(std::chrono::milliseconds) { return true; }

}  // namespace orvanta
