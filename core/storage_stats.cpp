/*
 * Measures the cache folders. count_files and count_dirs look one level down through
 * std::filesystem with error codes, so an unreadable folder gives the count so far instead of an
 * exception. folder_storage_stats walks whole trees with descriptor-relative calls and enters
 * sub-folders by openat with O_NOFOLLOW, so a link to a folder is never walked into.
 * cache_storage_summary passes it the CACHE_CLEAN_DIRS folders and formats the total with
 * format_storage_size.
 */
#include "core/storage_stats.hpp"

#include <fmt/format.h>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/paths.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace fs = std::filesystem;

long count_files(const fs::path& path, std::string_view pattern) {
    std::error_code error;
    const auto status = fs::status(path, error);
    // A path that cannot be examined counts as missing. Anything that exists and is not a folder
    // counts as 1, even a special file.
    if (error || !fs::exists(status)) return 0;
    if (!fs::is_directory(status)) return 1;
    const std::string glob(pattern);
    long count = 0;
    // The loop stops at the first error and keeps the count so far. is_regular_file follows links,
    // so a link to a matching file counts.
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        // With flags 0, "*" also matches names that begin with a dot.
        if (::fnmatch(glob.c_str(), it->path().filename().c_str(), 0) == 0) ++count;
    }
    return count;
}

long count_dirs(const fs::path& path) {
    std::error_code error;
    if (!fs::is_directory(path, error)) return 0;
    long count = 0;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        // is_directory follows links, so a link to a folder counts as well. Only the name "_work"
        // is left out.
        if (it->is_directory(error) && it->path().filename() != "_work") ++count;
    }
    return count;
}

namespace {

// Adds the plain files below the open folder `folder_fd` (links to files counted with their
// target's size, links to folders not entered), each looked up relative to its folder.
void add_folder_files(int folder_fd, StorageStats& stats) {
    // On success fdopendir takes over folder_fd, and closedir at the end closes it. Only when
    // fdopendir fails must the descriptor be closed here. Each level of recursion keeps its own
    // descriptor open, so deep trees use one descriptor per level.
    DIR* listing = ::fdopendir(folder_fd);
    if (listing == nullptr) {
        ::close(folder_fd);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (entry->d_type == DT_DIR ||
            (entry->d_type == DT_UNKNOWN && ::fstatat(folder_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
             S_ISDIR(info.st_mode))) {
            // O_NOFOLLOW makes the open fail if the entry has become a link since it was listed,
            // so only real folders are walked into.
            const int child = ::openat(folder_fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) add_folder_files(child, stats);  // unreadable folders are passed over
            continue;
        }
        // This fstatat follows links, so a link is counted with its target's size only when the
        // target is a regular file. A dangling link or a link to a folder is skipped.
        if (::fstatat(folder_fd, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
        stats.total_bytes += static_cast<std::uintmax_t>(info.st_size);
        ++stats.file_count;
    }
    ::closedir(listing);
}

}  // namespace

StorageStats folder_storage_stats(const std::vector<fs::path>& paths) {
    StorageStats stats;
    for (const auto& path : paths) {
        struct stat info {};
        // stat follows links, so a given path that is a link to a folder is walked. A path that
        // cannot be examined is left out of existing.
        if (::stat(path.c_str(), &info) != 0) continue;
        stats.existing.push_back(path);
        if (!S_ISDIR(info.st_mode)) {
            // A file counts itself (a size that cannot be read counts 0).
            stats.total_bytes += S_ISREG(info.st_mode) ? static_cast<std::uintmax_t>(info.st_size) : 0;
            ++stats.file_count;
            continue;
        }
        const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) add_folder_files(folder, stats);
    }
    return stats;
}

std::string format_storage_size(long double bytes) {
    // !(bytes > 0) also turns NaN into 0.
    if (!(bytes > 0)) bytes = 0;
    // Example: 1536 bytes gives 1.5 and "1.50 KB". The loop stops at the last unit, so 3·1024^5
    // bytes reads "3072.00 TB".
    if (bytes < 1024) return fmt::format("{} B", static_cast<long long>(bytes));
    static constexpr const char* units[] = {"KB", "MB", "GB", "TB"};
    size_t unit = 0;
    bytes /= 1024;
    while (bytes >= 1024 && unit + 1 < std::size(units)) {
        bytes /= 1024;
        ++unit;
    }
    return fmt::format("{:.2f} {}", static_cast<double>(bytes), units[unit]);
}

std::string cache_storage_summary() {
    std::vector<fs::path> paths;
    for (std::string_view dir : CACHE_CLEAN_DIRS) paths.push_back(at_root(dir));
    const StorageStats stats = folder_storage_stats(paths);
    std::string folders;
    for (const auto& path : stats.existing) {
        if (!folders.empty()) folders += ", ";
        folders += relative_to_root(path);
    }
    // When no cache folder exists, the folders text is the translated fallback. In the result,
    // 1073741824 is 2^30, so 1610612736 bytes shows as "1.50 GB (1.500 GB)".
    if (folders.empty()) folders = tr("no cache folders present");
    // TRANSLATORS: size, size in GB, number of files, then the folders.
    return trf("Cache: {} ({:.3f} GB), {} file(s). Folders: {}.", format_storage_size(stats.total_bytes),
                       static_cast<double>(stats.total_bytes) / 1073741824.0, stats.file_count, folders);
}

}  // namespace orvanta
