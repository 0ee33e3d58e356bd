#include "record_store/cache_lock.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/error.hpp"
#include "core/paths.hpp"
#include "core/translate.hpp"
#include "record_store/cache_store.hpp"

namespace orvanta {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto POLL_INTERVAL = std::chrono::milliseconds(50);
constexpr auto LOG_INTERVAL = std::chrono::seconds(10);

std::mutex& cache_write_mutex() {
    static std::mutex mutex;
    return mutex;
}

// True when `fd` still is the file at `path`: clearing the cache may have deleted the lock file
// while another writer held it, and a lock on the deleted file excludes nobody.
bool still_the_lock_file(int fd, const std::filesystem::path& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Opens the lock file and tries the flock once: the descriptor holding it, or -1 while another
// process holds it. Other failures throw.
int try_lock_file(const std::filesystem::path& path) {
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            throw OrvantaError(
                trf("Cache lock {} cannot be created: {}", relative_to_root(path), std::strerror(errno)));
        }
        int result = 0;
        do {
            result = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        const int error = errno;
        if (result == 0 && still_the_lock_file(fd, path)) return fd;
        ::close(fd);
        if (result == 0) continue;  // the file was replaced meanwhile: lock the one that is there now
        if (error == EWOULDBLOCK) return -1;
        throw OrvantaError(trf("Cache lock {} cannot be set: {}", relative_to_root(path), std::strerror(error)));
    }
}

long whole_seconds(Clock::duration duration) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

}  // namespace

CacheWriteLock::CacheWriteLock(const LogFn& log, std::chrono::milliseconds limit) {
    cache_write_mutex().lock();
    try {
        const std::filesystem::path path = at_root(CACHE_LOCK_FILE);
        std::filesystem::create_directories(path.parent_path());
        const auto start = Clock::now();
        auto next_log = start;
        bool announced = false;
        while ((fd_ = try_lock_file(path)) < 0) {
            const auto now = Clock::now();
            if (now - start >= limit) {
                throw OrvantaError(trf("Cache file not written: {} has been locked by another process for {} s.",
                                       relative_to_root(path), whole_seconds(now - start)));
            }
            if (now >= next_log) {
                log(announced ? trf("Still waiting for the cache lock ({} s) ...", whole_seconds(now - start))
                              : trf("Another process is writing the cache file; waiting up to {} s ...",
                                    whole_seconds(limit)));
                announced = true;
                next_log = now + LOG_INTERVAL;
            }
            std::this_thread::sleep_for(POLL_INTERVAL);
        }
    } catch (...) {
        cache_write_mutex().unlock();
        throw;
    }
}

CacheWriteLock::~CacheWriteLock() {
    ::close(fd_);  // closing the only descriptor releases the flock
    cache_write_mutex().unlock();
}

bool wait_for_cache_write(std::chrono::milliseconds limit) {
    // Polled rather than a timed lock: a timed lock goes through pthread_mutex_clocklock, which
    // ThreadSanitizer (as shipped with GCC 12) does not see, so it takes the unlock for a foreign one.
    const auto end = Clock::now() + limit;
    while (!cache_write_mutex().try_lock()) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    cache_write_mutex().unlock();
    return true;
}

}  // namespace orvanta
