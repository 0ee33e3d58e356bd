#include "record_store/cache_store.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/settings.hpp"
#include "core/timestamps.hpp"
#include "core/translate.hpp"
#include "record_store/cache_backups.hpp"
#include "record_store/cache_lock.hpp"
#include "record_store/cache_stats.hpp"
#include "record_store/record_artifacts.hpp"
#include "record_store/record_enrichment.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

Json source_urls() {
    Json urls = Json::object();
    urls["recent_mpecs"] = recent_mpecs_url();
    urls["current_neocp"] = current_neocp_url();
    urls["current_pccp"] = current_pccp_url();
    urls["previous_designations"] = previous_designations_url();
    return urls;
}

// Sort key: publication time text (absent sorts as ""), then identifier; newest first.
void sort_newest_first(std::vector<CacheRecord>& records) {
    std::stable_sort(records.begin(), records.end(), [](const CacheRecord& a, const CacheRecord& b) {
        const std::string_view pa = a.publication_datetime ? std::string_view(*a.publication_datetime) : "";
        const std::string_view pb = b.publication_datetime ? std::string_view(*b.publication_datetime) : "";
        if (pa != pb) return pa > pb;
        return a.mpec > b.mpec;
    });
}

// Stored records in their order; each incoming item changes the stored record with its
// identifier in place (`change`) or is added at the end as a record (`as_record`). Items with one
// identifier take effect in their order, so the last one wins.
template <typename Item, typename Change, typename AsRecord>
void merge_by_identifier(std::vector<CacheRecord>& stored, const std::vector<Item>& incoming, Change change,
                         AsRecord as_record) {
    std::unordered_map<std::string, size_t> index;
    for (size_t i = 0; i < stored.size(); ++i) index.emplace(stored[i].mpec, i);
    for (const Item& item : incoming) {
        const CacheRecord& record = as_record(item);
        const auto found = index.find(record.mpec);
        if (found != index.end()) {
            change(stored[found->second], item);
        } else {
            index.emplace(record.mpec, stored.size());
            stored.push_back(record);
        }
    }
}

const Json* find_key(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::mutex clock_mutex;
CacheClock cache_clock = [] { return std::chrono::system_clock::now(); };

std::chrono::system_clock::time_point cache_now() {
    const std::lock_guard lock(clock_mutex);
    return cache_clock();
}

// A backup that is a second name of the present cache file (made just now for a write that then
// failed) goes again: the file it names stays as it is.
void drop_unused_backup(const fs::path& backup) {
    struct stat file_info {};
    struct stat backup_info {};
    if (::stat(at_root(CACHE_FILE).c_str(), &file_info) != 0 || ::lstat(backup.c_str(), &backup_info) != 0) return;
    if (file_info.st_dev == backup_info.st_dev && file_info.st_ino == backup_info.st_ino) ::unlink(backup.c_str());
}

void append_history_unlocked(const RunStatistics& stats, long incoming_count, long total_count) {
    Json line = Json::object();
    line["cache_total_records"] = total_count;
    // A false flag still counts as pages here; only null, 0 and "" fall back.
    const FieldValue& pages = stats.cached_mpec_pages;
    const bool pages_usable = pages.present() && !pages.is_null() && !(pages.is_number() && pages.zero_like()) &&
                              !(pages.is_text() && pages.zero_like());
    line["cached_mpec_pages"] = pages_usable ? pages.json() : stats.all_mpec_pages_cached.json();
    line["cancelled"] = stats.cancelled.present() ? stats.cancelled.json() : Json(false);
    line["incoming_matches"] = incoming_count;
    line["recent_mpecs_scanned"] = stats.recent_mpecs_scanned.json();
    line["requested_mpec_limit"] = stats.requested_mpec_limit.json();
    line["scan_skipped_count"] = stats.scan_skipped_count.json();
    line["time"] = iso_text(now_utc());
    append_to_file(at_root(RUN_HISTORY_FILE), dump_sorted_line(line) + "\n");
}

// The stored file as a writer found it: its text and the values that change with every write even
// when nothing else does (the time of writing and the run's durations). A write whose file would
// differ from this text in these values only leaves the file as it is.
struct StoredText {
    std::string text;
    std::optional<Json> generated_at;
    std::optional<Json> analysis_elapsed_seconds;
    std::optional<Json> refresh_elapsed_seconds;
};

constexpr const char* GENERATED_AT = "generated_at";
constexpr const char* ANALYSIS_ELAPSED = "analysis_elapsed_seconds";
constexpr const char* REFRESH_ELAPSED = "refresh_elapsed_seconds";

std::optional<Json> value_of(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    return it == object.end() ? std::nullopt : std::optional<Json>(*it);
}

// The stored file read as it is: records not completed, statistics not normalised. Read and
// syntax errors reach the caller; a file that is no object, or whose "records" is no list, throws
// OrvantaError naming the file. With `found` its text and time values are kept there.
CacheContents read_stored_file(bool complete_records, StoredText* found = nullptr) {
    const fs::path cache_file = at_root(CACHE_FILE);
    CacheContents contents;
    if (!fs::exists(cache_file)) return contents;
    Json document;
    std::string text;
    try {
        text = read_file_bytes(cache_file);
        document = parse_json(text);
    } catch (const std::exception& error) {
        throw OrvantaError(trf("Cache file {} cannot be read: {}", relative_to_root(cache_file), error.what()));
    }
    if (!document.is_object()) {
        throw OrvantaError(trf("Cache file {} is not a JSON object.", relative_to_root(cache_file)));
    }
    if (const Json* records = find_key(document, "records"); records && !records->is_null()) {
        if (!records->is_array()) {
            throw OrvantaError(trf("Cache file {}: \"records\" is not a list.", relative_to_root(cache_file)));
        }
        contents.records.reserve(records->size());
        const CacheFolderListings listed = complete_records ? list_cache_folders() : CacheFolderListings{};
        for (const auto& item : *records) {
            try {
                CacheRecord record = cache_record_from_json(item);
                if (complete_records) enrich_record_with_findorb_outputs(record, listed);
                contents.records.push_back(std::move(record));
            } catch (const OrvantaError& error) {
                throw OrvantaError(trf("Cache file {}: {}", relative_to_root(cache_file), error.what()));
            }
        }
    }
    if (const Json* stats = find_key(document, "stats")) contents.stats = read_run_statistics(*stats);
    if (found != nullptr) {
        const Json* stats = find_key(document, "stats");
        *found = StoredText{std::move(text), value_of(document, GENERATED_AT),
                            stats ? value_of(*stats, ANALYSIS_ELAPSED) : std::nullopt,
                            stats ? value_of(*stats, REFRESH_ELAPSED) : std::nullopt};
    }
    return contents;
}

// What a writer merges into: the stored file, or nothing when it is damaged (the backup keeps it).
CacheContents stored_or_empty(bool complete_records, StoredText* found) {
    try {
        return read_stored_file(complete_records, found);
    } catch (const std::exception&) {
        return CacheContents{};
    }
}

// What a write merges into: the stored file as the loader gives it (statistics normalised). No
// file, or one that cannot be read, counts as no records and empty statistics, so that a first
// run's scan counter is its own and never "repaired from the cache".
CacheContents stored_for_merge(StoredText* found) {
    if (!fs::exists(at_root(CACHE_FILE))) return CacheContents{};
    try {
        CacheContents contents = read_stored_file(true, found);
        contents.stats = normalize_cache_stats(contents.records, contents.stats);
        return contents;
    } catch (const std::exception&) {
        return CacheContents{};
    }
}

// Whether the stored file already holds `document` but for the time of writing and the run's
// durations: then it is left as it is (same bytes, same file), and the run only gets its history
// line. The document is given back as it was.
bool stored_file_says_the_same(Json& document, const StoredText& stored) {
    if (stored.text.empty()) return false;
    Json& stats = document["stats"];
    struct Swap {
        Json* place;
        const std::optional<Json>* stored_value;
        Json own{};
    };
    Swap swaps[] = {{&document[GENERATED_AT], &stored.generated_at},
                    {stats.is_object() && stats.contains(ANALYSIS_ELAPSED) ? &stats[ANALYSIS_ELAPSED] : nullptr,
                     &stored.analysis_elapsed_seconds},
                    {stats.is_object() && stats.contains(REFRESH_ELAPSED) ? &stats[REFRESH_ELAPSED] : nullptr,
                     &stored.refresh_elapsed_seconds}};
    for (Swap& swap : swaps) {
        if (swap.place == nullptr || !swap.stored_value->has_value()) continue;
        swap.own = std::exchange(*swap.place, **swap.stored_value);
    }
    const bool same = dump_pretty(document) == stored.text;
    for (Swap& swap : swaps) {
        if (swap.place == nullptr || !swap.stored_value->has_value()) continue;
        *swap.place = std::move(swap.own);
    }
    return same;
}

// The second half of every write, under the cache locks: the file object, the backup, the
// removal of leftovers of an interrupted write, the atomic write and the history line. A file
// that would change only in its time of writing and the run's durations stays as it is.
void write_stored_file(const CacheContents& contents, long incoming, const LogFn& log, const StoredText& stored) {
    Json document = Json::object();
    document["schema_version"] = 1;
    document[GENERATED_AT] = iso_text(now_utc());
    document["source_urls"] = source_urls();
    document["stats"] = run_statistics_json(contents.stats);
    Json records = Json::array();
    for (const auto& record : contents.records) records.push_back(cache_record_to_json(record));
    document["records"] = std::move(records);

    if (stored_file_says_the_same(document, stored)) {
        log(trf("Cache file unchanged, not rewritten: {} (run noted in {}).", relative_to_root(at_root(CACHE_FILE)),
                relative_to_root(at_root(RUN_HISTORY_FILE))));
        append_history_unlocked(contents.stats, incoming, static_cast<long>(contents.records.size()));
        return;
    }

    const fs::path cache_file = at_root(CACHE_FILE);
    const size_t leftovers = remove_leftover_temp_files(cache_file.parent_path(), cache_file.filename().string()) +
                             remove_leftover_temp_files(at_root(CACHE_BACKUP_DIR), "mpec_cache_");
    if (leftovers > 0) {
        log(trf_n("Cache: removed {} leftover temporary file of an interrupted write.",
                  "Cache: removed {} leftover temporary files of an interrupted write.", leftovers, leftovers));
    }
    const auto now = cache_now();
    std::optional<fs::path> backup;
    try {
        backup = make_cache_backup(now);
    } catch (const fs::filesystem_error& error) {
        throw OrvantaError(
            trf("Cache file not written: the previous file cannot be backed up in {} ({}). The "
                "previous file stays unchanged.",
                relative_to_root(at_root(CACHE_BACKUP_DIR)), error.code().message()));
    }
    try {
        write_file_atomic(cache_file, dump_pretty(document));
    } catch (...) {
        if (backup) drop_unused_backup(*backup);
        throw;
    }
    append_history_unlocked(contents.stats, incoming, static_cast<long>(contents.records.size()));
    if (backup) {
        const BackupRetentionSetting retention = backup_retention_setting();
        if (!retention.error.empty()) log(retention.error);
        prune_cache_backups(retention.rule, local_time_text(now, "%Y%m%d_%H%M%S"), backup->filename().string(), log);
    }
}

// Applies the listed fields of `update` to `stored` through the JSON form.
void apply_fields(CacheRecord& stored, const RecordFieldUpdate& update) {
    apply_record_fields(stored, update.record, update.fields);
}

void check_field_names(const std::vector<RecordFieldUpdate>& updates) {
    const auto& known = cache_record_fields();
    for (const auto& update : updates) {
        for (const auto& field : update.fields) {
            if (field == "mpec" || std::find(known.begin(), known.end(), field) == known.end()) {
                throw OrvantaError(
                    trf("Cache file not written: \"{}\" is not a field of a cache record that can be changed ({}).",
                        field, update.record.mpec));
            }
        }
    }
}

}  // namespace

std::optional<fs::path> backup_cache_file() {
    const CacheWriteLock lock;
    return make_cache_backup(cache_now());
}

CacheClock set_cache_clock(CacheClock clock) {
    const std::lock_guard lock(clock_mutex);
    return std::exchange(cache_clock, std::move(clock));
}

void append_run_history(const RunStatistics& merged_stats, long incoming_count, long total_count) {
    const CacheWriteLock lock;
    append_history_unlocked(merged_stats, incoming_count, total_count);
}

CacheContents load_cache_records_with_stats() {
    CacheContents contents = read_stored_file(true);
    contents.stats = normalize_cache_stats(contents.records, contents.stats);
    return contents;
}

std::vector<CacheRecord> load_cache_records() {
    return load_cache_records_with_stats().records;
}

CacheContents write_cache(const std::vector<CacheRecord>& run_records, const RunStatistics& run_stats,
                          const LogFn& log) {
    const CacheWriteLock lock(log);
    fs::create_directories(at_root(HTML_CACHE_DIR));

    StoredText stored_text;
    CacheContents stored = stored_for_merge(&stored_text);
    CacheContents merged;
    merged.records = std::move(stored.records);
    merge_by_identifier(
        merged.records, run_records, [](CacheRecord& kept, const CacheRecord& record) { kept = record; },
        [](const CacheRecord& record) -> const CacheRecord& { return record; });
    sort_newest_first(merged.records);
    const long incoming = static_cast<long>(run_records.size());
    const long total = static_cast<long>(merged.records.size());
    merged.stats = normalize_cache_stats(merged.records, merge_cache_stats(stored.stats, run_stats, incoming, total));
    write_stored_file(merged, incoming, log, stored_text);
    return merged;
}

CacheContents update_cache_fields(const std::vector<RecordFieldUpdate>& updates, const RunStatistics& stats_updates) {
    return update_cache_fields(updates, stats_updates, log_noop);
}

CacheContents update_cache_fields(const std::vector<RecordFieldUpdate>& updates, const RunStatistics& stats_updates,
                                  const LogFn& log) {
    check_field_names(updates);
    const CacheWriteLock lock(log);
    fs::create_directories(at_root(HTML_CACHE_DIR));

    StoredText stored_text;
    CacheContents stored = stored_or_empty(false, &stored_text);
    merge_by_identifier(stored.records, updates, apply_fields,
                        [](const RecordFieldUpdate& update) -> const CacheRecord& { return update.record; });
    sort_newest_first(stored.records);
    take_present(stored.stats, stats_updates);
    stored.stats = normalize_cache_stats(stored.records, stored.stats);
    write_stored_file(stored, static_cast<long>(updates.size()), log, stored_text);
    return stored;
}

}  // namespace orvanta
