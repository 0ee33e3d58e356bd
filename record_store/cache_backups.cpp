/*
 * Makes, prunes and counts the backups of the cache file on disk. make_cache_backup finds a free
 * name and hard-links the cache file there, and copies it when linking fails. prune_cache_backups
 * checks the folder, lists it, lets backups_to_delete choose, and deletes by name through a
 * descriptor of the folder. backup_folder_summary and backup_summary_text report the number and
 * size from the same listing.
 */
#include "record_store/cache_backups.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/storage_stats.hpp"
#include "core/timestamps.hpp"
#include "core/translate.hpp"
#include "record_store/safe_removal.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// Gives the copy the cache file's access and modification times. A failing stat or utimensat
// leaves the copy with the times it got when written.
void copy_file_times(const fs::path& from, const fs::path& to) {
    struct stat info {};
    if (::stat(from.c_str(), &info) != 0) return;
    const timespec times[2] = {info.st_atim, info.st_mtim};
    ::utimensat(AT_FDCWD, to.c_str(), times, 0);
}

// The names of the regular files of the backup pattern directly in the folder, with their sizes;
// nothing when the folder cannot be read.
struct ListedBackup {
    std::string name;
    std::uintmax_t bytes = 0;
};
std::vector<ListedBackup> list_backups(const fs::path& folder, std::error_code& error) {
    std::vector<ListedBackup> listed;
    // An error while reading ends the loop and stays in `error`. prune_cache_backups then gives
    // up, while backup_folder_summary counts whatever was listed up to then.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (!parse_backup_name(name)) continue;
        std::error_code ignored;
        // is_regular_file follows links, so a link to a regular file passes it and is then dropped
        // by is_symlink. An entry whose type cannot be read is dropped; a size that cannot be read
        // counts as 0.
        if (!it->is_regular_file(ignored) || it->is_symlink(ignored)) continue;
        const auto bytes = it->file_size(ignored);
        listed.push_back({std::move(name), ignored ? 0 : bytes});
    }
    return listed;
}

// Whether the backup folder is a real folder (no link) lying inside the program folder.
bool backup_folder_is_own(const fs::path& folder) {
    std::error_code error;
    // symlink_status does not follow a link, so a link to a folder is refused. The canonical forms
    // let path_is_below compare real locations.
    if (!fs::is_directory(fs::symlink_status(folder, error))) return false;
    const fs::path resolved = fs::canonical(folder, error);
    if (error) return false;
    const fs::path root = fs::canonical(at_root(""), error);
    return !error && path_is_below(resolved, root);
}

}  // namespace

std::optional<fs::path> make_cache_backup(std::chrono::system_clock::time_point now) {
    const fs::path cache_file = at_root(CACHE_FILE);
    if (!fs::exists(cache_file)) return std::nullopt;
    const fs::path backup_dir = at_root(CACHE_BACKUP_DIR);
    // Without an error code, create_directories throws when the folder cannot be made.
    fs::create_directories(backup_dir);
    const std::string stamp = local_time_text(now, "%Y%m%d_%H%M%S");
    fs::path target = backup_dir / fmt::format("mpec_cache_{}.json", stamp);
    // symlink_status also counts a dangling link as a taken name. A nanosecond suffix is retried
    // until a free name comes up.
    while (fs::exists(fs::symlink_status(target))) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::high_resolution_clock::now().time_since_epoch())
                            .count();
        target = backup_dir / fmt::format("mpec_cache_{}_{}.json", stamp, ns);
    }
    // AT_SYMLINK_FOLLOW links the file that a link at the cache path points to, not the link
    // itself. Any linkat failure falls back to the copy.
    if (::linkat(AT_FDCWD, cache_file.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return target;
    write_file_atomic(target, read_file_bytes(cache_file));
    copy_file_times(cache_file, target);
    return target;
}

BackupPruning prune_cache_backups(const BackupRetention& rule, std::string_view now_stamp, std::string_view keep,
                                  const LogFn& log) {
    BackupPruning result;
    if (!rule.delete_old) return result;
    const fs::path folder = at_root(CACHE_BACKUP_DIR);
    if (!backup_folder_is_own(folder)) {
        log(trf("Backups not cleaned up: {} is not a folder in the program folder.", relative_to_root(folder)));
        return result;
    }
    std::error_code error;
    const std::vector<ListedBackup> listed = list_backups(folder, error);
    if (error) {
        log(trf("Backups not cleaned up: {} cannot be read ({}).", relative_to_root(folder), error.message()));
        return result;
    }
    std::vector<std::string> names;
    names.reserve(listed.size());
    for (const auto& backup : listed) names.push_back(backup.name);
    const std::vector<std::string> deletions = backups_to_delete(names, rule, now_stamp, keep);
    if (deletions.empty()) return result;
    // Deleted by name inside the opened folder, which is never a link: nothing outside it is reached
    // even when a name or the folder is swapped meanwhile.
    const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_fd < 0) {
        log(trf("Backups not cleaned up: {} cannot be opened ({}).", relative_to_root(folder), std::strerror(errno)));
        return result;
    }
    for (const std::string& name : deletions) {
        struct stat info {};
        // Each name is checked again inside the opened folder without following links. A name that
        // is now a link or a folder, or is gone, is skipped and counts neither as deleted nor as
        // failed.
        if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        if (::unlinkat(folder_fd, name.c_str(), 0) == 0) {
            ++result.deleted;
        } else {
            ++result.failed;
            log(trf("Old backup {} could not be deleted ({}); it is kept.", relative_to_root(folder / name),
                    std::strerror(errno)));
        }
    }
    ::close(folder_fd);
    return result;
}

BackupFolderSummary backup_folder_summary() {
    BackupFolderSummary summary;
    std::error_code error;
    // The listing error is not looked at, so an unreadable folder gives a count and size of zero.
    for (const auto& backup : list_backups(at_root(CACHE_BACKUP_DIR), error)) {
        ++summary.count;
        summary.bytes += backup.bytes;
    }
    return summary;
}

std::string backup_summary_text(const BackupFolderSummary& summary) {
    if (summary.count == 0) return tr("no backups");
    // TRANSLATORS: the number of backups of the cache file and their size ("12 backups, 80.50 MB").
    return trf_n("{} backup, {}", "{} backups, {}", static_cast<unsigned long>(summary.count), summary.count,
                 format_storage_size(static_cast<long double>(summary.bytes)));
}

}  // namespace orvanta
