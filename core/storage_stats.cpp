#include "core/storage_stats.hpp"

#include <fmt/format.h>
#include <fnmatch.h>

#include "core/paths.hpp"

namespace orvanta {

namespace fs = std::filesystem;

long count_files(const fs::path& path, std::string_view pattern) {
    std::error_code error;
    const auto status = fs::status(path, error);
    if (error || !fs::exists(status)) return 0;
    if (!fs::is_directory(status)) return 1;
    const std::string glob(pattern);
    long count = 0;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        if (::fnmatch(glob.c_str(), it->path().filename().c_str(), 0) == 0) ++count;
    }
    return count;
}

long count_dirs(const fs::path& path) {
    std::error_code error;
    if (!fs::is_directory(path, error)) return 0;
    long count = 0;
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory(error) && it->path().filename() != "_work") ++count;
    }
    return count;
}

StorageStats folder_storage_stats(const std::vector<fs::path>& paths) {
    StorageStats stats;
    for (const auto& path : paths) {
        std::error_code error;
        if (!fs::exists(path, error)) continue;
        stats.existing.push_back(path);
        const auto add_file = [&](const fs::path& file) {
            std::error_code size_error;
            const auto size = fs::file_size(file, size_error);
            stats.total_bytes += size_error ? 0 : size;
            ++stats.file_count;
        };
        if (!fs::is_directory(path, error)) {
            add_file(path);
            continue;
        }
        for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, error), end;
             !error && it != end; it.increment(error)) {
            std::error_code type_error;
            if (it->is_regular_file(type_error)) add_file(it->path());
        }
    }
    return stats;
}

std::string format_storage_size(long double bytes) {
    if (!(bytes > 0)) bytes = 0;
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
    if (folders.empty()) folders = "keine Cache-Ordner vorhanden";
    return fmt::format("Cache: {} ({:.3f} GB), {} Datei(en). Ordner: {}.", format_storage_size(stats.total_bytes),
                       static_cast<double>(stats.total_bytes) / 1073741824.0, stats.file_count, folders);
}

}  // namespace orvanta
