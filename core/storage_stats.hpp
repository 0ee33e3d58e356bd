#pragma once
// Counting and measuring what lies in the cache folders.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// 0 for a missing path, 1 for a file; for a folder the plain files directly in it whose names
// match the shell pattern ("*", "*.html").
long count_files(const std::filesystem::path& path, std::string_view pattern = "*");
// The folders directly in `path`, except one named "_work".
long count_dirs(const std::filesystem::path& path);

struct StorageStats {
    std::uintmax_t total_bytes = 0;
    long file_count = 0;
    std::vector<std::filesystem::path> existing;
};

// Files anywhere below the given paths (a file counts itself); missing paths are passed over and
// a size that cannot be read counts 0.
StorageStats folder_storage_stats(const std::vector<std::filesystem::path>& paths);

// "0 B", "1023 B", "1.00 KB", "1.50 KB", "1.00 MB" ... up to TB; negative counts as 0.
std::string format_storage_size(long double bytes);

// "Cache: {size} ({gb} GB), {count} Datei(en). Ordner: {folders}." over cache/ and reports/.
std::string cache_storage_summary();

}  // namespace orvanta
