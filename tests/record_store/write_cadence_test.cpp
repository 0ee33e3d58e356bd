// How often a long run over many records writes the cache file in between: after ten records and
// 30 seconds, whichever comes later, counted from the run's start and from each write.
#include "record_store/write_cadence.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace orvanta {
namespace {

using Clock = CacheWriteCadence::Clock;
using std::chrono::milliseconds;

TEST(CacheWriteCadence, TenthRecordOrThirtySecondsWhicheverComesLater) {
    struct Case {
        const char* name;
        milliseconds per_record;
        size_t records;
        std::vector<size_t> writes;  // the records after which the file is due
    };
    const Case cases[] = {
        {"quick records wait for the time", milliseconds(1000), 100, {30, 60, 90}},
        {"slow records wait for the tenth", milliseconds(5000), 45, {10, 20, 30, 40}},
        {"ten records take exactly 30 seconds", milliseconds(3000), 30, {10, 20, 30}},
        {"a bit quicker: the eleventh", milliseconds(2900), 35, {11, 22, 33}},
        {"a clock that stands still: never", milliseconds(0), 25, {}},
        {"very slow records: still every tenth", milliseconds(600000), 25, {10, 20}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Clock::time_point now{};
        CacheWriteCadence cadence([&] { return now; });
        std::vector<size_t> writes;
        for (size_t record = 1; record <= test.records; ++record) {
            now += test.per_record;
            if (cadence.record_done()) writes.push_back(record);
        }
        EXPECT_EQ(writes, test.writes);
    }
}

TEST(CacheWriteCadence, TimeCountsFromTheRunsStartAndFromEachWrite) {
    Clock::time_point now{std::chrono::hours(5)};
    CacheWriteCadence cadence([&] { return now; }, 3, std::chrono::seconds(10));
    EXPECT_FALSE(cadence.record_done());
    EXPECT_FALSE(cadence.record_done());
    now += std::chrono::seconds(9);
    EXPECT_FALSE(cadence.record_done());  // three records, 9 seconds
    now += std::chrono::seconds(1);
    EXPECT_TRUE(cadence.record_done());  // four records, 10 seconds
    // A long pause right after the write: still three more records.
    now += std::chrono::minutes(10);
    EXPECT_FALSE(cadence.record_done());
    EXPECT_FALSE(cadence.record_done());
    EXPECT_TRUE(cadence.record_done());
}

// Writes of a large file take long: the pause after each write grows with it, so that writing
// takes at most 5 % of the run, whatever the file's size; quick writes keep the 30 seconds.
TEST(CacheWriteCadence, WritingTakesAtMostItsShareOfTheRun) {
    struct Case {
        const char* name;
        milliseconds write_takes;
        milliseconds per_record;
        size_t records;
        size_t expected_writes;
    };
    const Case cases[] = {
        {"quick writes: every 30 seconds", milliseconds(100), milliseconds(1000), 600, 20},
        {"writes of 3 s: every minute", milliseconds(3000), milliseconds(1000), 600, 11},
        {"writes of 20 s: every 380 s", milliseconds(20000), milliseconds(1000), 3000, 8},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Clock::time_point now{};
        const Clock::time_point start = now;
        CacheWriteCadence cadence([&] { return now; });
        size_t writes = 0;
        milliseconds writing{0};
        for (size_t record = 1; record <= test.records; ++record) {
            now += test.per_record;
            if (cadence.record_done()) {
                ++writes;
                now += test.write_takes;
                writing += test.write_takes;
                cadence.written();
            }
        }
        EXPECT_EQ(writes, test.expected_writes);
        EXPECT_LE(static_cast<double>(writing.count()), 0.05 * static_cast<double>((now - start).count()) / 1e6 + 1e-9 +
                                                            static_cast<double>(test.write_takes.count()));
    }
}

}  // namespace
}  // namespace orvanta
