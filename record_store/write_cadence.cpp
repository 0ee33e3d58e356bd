#include "record_store/write_cadence.hpp"

#include <utility>

namespace orvanta {

CacheWriteCadence::CacheWriteCadence(std::function<Clock::time_point()> now, size_t every_records,
                                     Clock::duration at_least)
    : now_(std::move(now)), every_records_(every_records), at_least_(at_least), last_write_(now_()) {}

bool CacheWriteCadence::record_done() {
    ++records_since_write_;
    if (records_since_write_ < every_records_) return false;
    const Clock::time_point now = now_();
    if (now - last_write_ < at_least_) return false;
    records_since_write_ = 0;
    last_write_ = now;
    return true;
}

}  // namespace orvanta
