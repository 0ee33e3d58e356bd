// The discovery block: same station, same UTC date, within one hour of the earliest starred
// observation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mpec_page/discovery_block.hpp"

namespace orvanta {
namespace {

// The line holds only the name, so a block can be compared as a list of names; the date is always
// May 2026, and make_utc's result is dereferenced, so every day, hour and minute given must form a
// real time.
ObservationRecord observation(const std::string& name, const std::string& station, int day, int hour, int minute,
                              bool starred = false) {
    ObservationRecord record;
    record.line = name;
    record.station = station;
    record.observed_at = *make_utc(2026, 5, day, hour, minute);
    record.is_discovery = starred;
    return record;
}

// Lines in the order discovery_block returns them, so each expected list also checks that page
// order is kept.
std::vector<std::string> names(const std::vector<ObservationRecord>& observations) {
    std::vector<std::string> result;
    for (const auto& o : observations) result.push_back(o.line);
    return result;
}

TEST(DiscoveryBlock, StationDateAndHourOfTheEarliestStarredObservation) {
    struct Case {
        const char* name;
        std::vector<ObservationRecord> observations;
        std::vector<std::string> block;
    };
    // Traced: in the first case the star is a at F51 10:00, so b (G96) and e (11:01) fall out
    // while d at exactly 11:00 stays; in the third the earliest star is d at J95 10:00, which
    // leaves out x at 9:00, a at 11:01 and c at F51.
    const Case cases[] = {
        {"one hour at the same station",
         {observation("a", "F51", 25, 10, 0, true), observation("b", "G96", 25, 10, 10),
          observation("c", "F51", 25, 10, 30), observation("d", "F51", 25, 11, 0), observation("e", "F51", 25, 11, 1)},
         {"a", "c", "d"}},
        {"not across midnight",
         {observation("a", "F51", 25, 23, 30, true), observation("b", "F51", 25, 23, 59),
          observation("c", "F51", 26, 0, 10)},
         {"a", "b"}},
        {"earliest star wins, page order kept, earlier lines left out",
         {observation("x", "J95", 25, 9, 0), observation("a", "J95", 25, 11, 1, true),
          observation("b", "J95", 25, 10, 20), observation("c", "F51", 25, 10, 5, true),
          observation("d", "J95", 25, 10, 0, true), observation("e", "J95", 25, 10, 40)},
         {"b", "d", "e"}},
        {"first in page order among equal starred times",
         {observation("a", "G96", 25, 10, 0, true), observation("b", "F51", 25, 10, 0, true),
          observation("c", "F51", 25, 10, 5)},
         {"a"}},
        {"no star", {observation("a", "F51", 25, 10, 0), observation("b", "F51", 25, 10, 5)}, {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(discovery_block(c.observations)), c.block);
    }
}

}  // namespace
}  // namespace orvanta
