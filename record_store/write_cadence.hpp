#pragma once
// How often a long run over many records writes the whole cache file in between: after every
// tenth record, but never sooner than 30 seconds after the last write (whichever comes later),
// and once more at the end (the caller's own last write). A large file takes long to write, so the
// pause after a write also grows with that write's duration: writing takes at most a set share of
// the run's time (5 %: after a write of 3 s the next one comes 57 s later at the earliest). Each
// record's own files (WAMO answers and reports, Find_Orb outputs) are written as they come, and
// loading the cache completes a record from them, so an intermediate write only bounds how much of
// the cache file's bookkeeping a crash can cost; writing the file every few records would make a
// run over thousands of records write the file thousands of times.
#include <chrono>
#include <cstddef>
#include <functional>

namespace orvanta {

class CacheWriteCadence {
public:
    using Clock = std::chrono::steady_clock;

    // The clock is read now (the run's start counts as the last write), after each record and
    // after each write.
    explicit CacheWriteCadence(std::function<Clock::time_point()> now = Clock::now, size_t every_records = 10,
                               Clock::duration at_least = std::chrono::seconds(30), double write_share = 0.05);

    // One more record is done: true when the cache file is due now. The count and the time start
    // again from here.
    bool record_done();

    // The write that record_done asked for is done: the next one comes no sooner than the pause
    // that keeps writing within its share of the time.
    void written();

private:
    std::function<Clock::time_point()> now_;
    size_t every_records_;
    Clock::duration at_least_;
    double write_share_;
    Clock::duration pause_;
    size_t records_since_write_ = 0;
    Clock::time_point last_write_;
};

}  // namespace orvanta
