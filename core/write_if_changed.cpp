/*
 * Skips the write when a regular file of the same size already holds identical bytes; otherwise,
 * or when reading throws, replaces the file through write_file_atomic.
 */
#include "core/write_if_changed.hpp"

#include <sys/stat.h>

#include "core/file_io.hpp"

namespace orvanta {

bool write_file_if_changed(const std::filesystem::path& path, std::string_view content) {
    struct stat info {};
    // Comparing sizes first avoids reading files that cannot match.
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<unsigned long long>(info.st_size) == content.size()) {
        try {
            if (read_file_bytes(path) == content) return false;
        } catch (const std::filesystem::filesystem_error&) {
            // unreadable: written below
        }
    }
    write_file_atomic(path, content);
    return true;
}

}  // namespace orvanta
