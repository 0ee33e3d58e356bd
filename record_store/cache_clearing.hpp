#pragma once
// The parts of the cache a user may delete, what they hold, what a selection of them deletes, and
// the log line of a clearing.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage_stats.hpp"
#include "record_store/cache_backups.hpp"
#include "record_store/safe_removal.hpp"

namespace orvanta {

inline constexpr std::string_view WAMO_REPORT_PREFIX = "wamo_report_";

struct CacheArea {
    std::string key;
    std::string label;
    std::vector<std::filesystem::path> paths;  // absolute, below the program folder
};

// The five areas in their order: "index", "raw", "wamo", "findorb", "reports". The entries of
// reports/ are listed now, by name. Backups, the previous-designation searches and the run
// history belong to none.
std::vector<CacheArea> cache_clear_options();

// All paths of all areas, in area order, without repetitions.
std::vector<std::filesystem::path> all_cache_area_paths(const std::vector<CacheArea>& areas);

// The paths of the ticked areas (ticked[i] for areas[i]), in area order, without repetitions.
// Ticking every area selects all_cache_area_paths.
std::vector<std::filesystem::path> cache_clear_selection(const std::vector<CacheArea>& areas,
                                                         const std::vector<bool>& ticked);

struct CacheAreaSizes {
    StorageStats everything;
    std::vector<StorageStats> areas;  // one per area, in order
    BackupFolderSummary backups;      // the cache file's backups, which belong to no area
};

// The dialog's line about the backups, which clearing keeps.
std::string cache_clear_backups_text(const BackupFolderSummary& backups);

// Measures every distinct path once and adds the figures up per area and for everything.
CacheAreaSizes measure_cache_areas(const std::vector<CacheArea>& areas);

struct CacheClearResult {
    CacheRemoval removal;
    std::vector<std::string> refusals;  // messages of paths that were not deleted at all
};

// Deletes every selected path with safe_remove_cache_path (a refused path is noted and the others
// are still deleted; the scan's resume file takes its journal with it), then creates the cache
// folders again. It holds the cache file's write lock
// meanwhile, so that a writer in another process cannot put back what it read before; when that
// process keeps the lock past `lock_wait`, nothing is deleted and its message is the refusal.
CacheClearResult clear_cache_paths(const std::vector<std::filesystem::path>& selection,
                                   std::chrono::milliseconds lock_wait = std::chrono::seconds(10));

// "Cache areas cleared: {names}{more}." with the names of the first eight paths and
// " and {n} more" for the rest; when entries stayed, the line says how many instead of
// claiming success.
std::string cache_clear_log_line(const std::vector<std::filesystem::path>& selection, long failed);

}  // namespace orvanta
