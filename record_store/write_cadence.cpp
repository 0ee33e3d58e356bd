#include "record_store/write_cadence.hpp"

#include <algorithm>
#include <utility>

namespace orvanta {

CacheWriteCadence::CacheWriteCadence(std::function<Clock::time_point()> now, size_t every_records,
                                     Clock::duration at_least, double write_share)
    : now_(std::move(now)),
      every_records_(every_records),
      at_least_(at_least),
      write_share_(write_share),
      pause_(at_least),
      last_write_(now_()) {}

bool CacheWriteCadence::record_done() {
    ++records_since_write_;
    if (records_since_write_ < every_records_) return false;
    const Clock::time_point now = now_();
    if (now - last_write_ < pause_) return false;
    records_since_write_ = 0;
    last_write_ = now;
    return true;
}

void CacheWriteCadence::written() {
    const Clock::time_point now = now_();
    const Clock::duration took = now - last_write_;
    // A write of d in every pause p after it takes d / (d + p) of the time: at most the share when
    // p >= d (1 - share) / share.
    const auto pause = std::chrono::duration_cast<Clock::duration>(took * ((1.0 - write_share_) / write_share_));
    pause_ = std::max(at_least_, pause);
    last_write_ = now;
}

}  // namespace orvanta
