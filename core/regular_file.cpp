/*
 * Reads a file through one descriptor: open_regular opens it without blocking and checks, by fstat
 * on that same descriptor, that it is a regular file, so a folder, pipe or device never reaches
 * read(). read_regular_file and regular_file_readable both go through it and close the descriptor
 * on each way out. permits_reading opens nothing and asks faccessat with the effective ids
 * instead.
 */
#include "core/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace orvanta {

namespace {

// An open descriptor of a regular file, or -1.
int open_regular(const std::filesystem::path& path, struct stat& info) {
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer. The type check comes after
    // the open, on the descriptor itself, so the object checked is the one that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::optional<std::string> read_regular_file(const std::filesystem::path& path) {
    struct stat info {};
    const int fd = open_regular(path, info);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    while (true) {
        if (filled == bytes.size()) bytes.resize(bytes.size() + 4096);  // the file may have grown
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return bytes;
}

bool regular_file_readable(const std::filesystem::path& path) {
    struct stat info {};
    const int fd = open_regular(path, info);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool permits_reading(const std::filesystem::path& path) {
    return ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
}

}  // namespace orvanta
