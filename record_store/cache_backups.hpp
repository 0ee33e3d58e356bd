#pragma once
// The backups of the cache file in cache/backups/: making one before each write, letting old ones
// go by the retention rule (record_store/backup_retention.hpp), and their number and size.
#include <cstdint>
#include <filesystem>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/log.hpp"
#include "record_store/backup_retention.hpp"

namespace orvanta {

// Keeps the present cache file as cache/backups/mpec_cache_{YYYYmmdd_HHMMSS}.json (the local time
// of `now`; "_{ns}" added when that name exists); nothing without a cache file. The backup is a
// second name of the file (a hard link: the same bytes and file times, nothing written), since the
// cache file is only ever replaced by a rename, never changed in place; where the file system has
// no hard links it is a copy with the file's times. The caller holds the cache locks.
std::optional<std::filesystem::path> make_cache_backup(std::chrono::system_clock::time_point now);

// Deletes the backups the rule lets go (never `keep`). Only regular files of the backup name
// pattern directly in cache/backups/ are considered, and only when that folder is a real folder
// inside the program folder; links, folders and other names stay. A file that cannot be deleted
// is named in a log line and stays; a folder that cannot be read gives one log line.
struct BackupPruning {
    long deleted = 0;
    long failed = 0;
};
BackupPruning prune_cache_backups(const BackupRetention& rule, std::string_view now_stamp, std::string_view keep,
                                  const LogFn& log);

// The backups' number and size in bytes (the regular files of the backup name pattern); zero for
// a missing or unreadable folder.
struct BackupFolderSummary {
    long count = 0;
    std::uintmax_t bytes = 0;
    bool operator==(const BackupFolderSummary&) const = default;
};
BackupFolderSummary backup_folder_summary();

// "12 backups, 80.50 MB", "1 backup, 6.90 MB", "no backups" (in the language in use).
std::string backup_summary_text(const BackupFolderSummary& summary);

}  // namespace orvanta
