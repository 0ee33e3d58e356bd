#pragma once
// The lock every writer of the cache file and the run history holds: a mutex for the threads of
// this process and an flock on cache/mpec_cache.lock for other processes (a --fetch-once or the
// website builder beside the window). The lock covers the whole read-merge-write, so no writer
// works on a stale copy and no record of another writer is lost.
#include <chrono>

#include "core/log.hpp"

namespace orvanta {

// How long a writer waits for another process's write before it gives up.
inline constexpr std::chrono::seconds CACHE_LOCK_WAIT{120};

class CacheWriteLock {
public:
    // Takes the in-process mutex (waiting as long as the write in progress takes), then the flock.
    // While another process holds the flock it logs "Another process is writing the cache file;
    // waiting up to {n} s ..." once and "Still waiting for the cache lock ({s} s) ..."
    // every 10 s, and throws OrvantaError when `limit` passes. Creates cache/ when missing.
    explicit CacheWriteLock(const LogFn& log = log_noop, std::chrono::milliseconds limit = CACHE_LOCK_WAIT);
    ~CacheWriteLock();
    CacheWriteLock(const CacheWriteLock&) = delete;
    CacheWriteLock& operator=(const CacheWriteLock&) = delete;

private:
    int fd_ = -1;
};

// wait_for_cache_write (declared with the store's operations) waits on the same in-process mutex.

}  // namespace orvanta
