// Retry-After as servers send it: seconds or an HTTP date.
#include "mpc/retry_after.hpp"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// The header is read either as whole non-negative seconds, capped at 1e9, or as a GMT date
// measured from now. A date at or before now gives 0. Fractions, negative values, other zones,
// other month spellings and the long weekday form give nothing.
TEST(RetryAfter, ReadsSecondsAndHttpDates) {
    const Instant now = *make_utc(2026, 10, 21, 7, 27, 0);
    struct Case {
        std::string header;
        std::optional<double> seconds;
    };
    const Case cases[] = {
        {"120", 120.0},
        {" 5 ", 5.0},
        {"0", 0.0},
        {"99999999999", 1e9},
        {"Wed, 21 Oct 2026 07:28:00 GMT", 60.0},
        {"Wed, 21 Oct 2026 07:27:00 GMT", 0.0},
        {"Tue, 20 Oct 2026 07:28:00 GMT", 0.0},  // past
        {"Sat, 1 Jan 2028 00:00:00 GMT", 37729980.0},
        {"", std::nullopt},
        {"bald", std::nullopt},
        {"-5", std::nullopt},
        {"1.5", std::nullopt},
        {"Wed, 21 Okt 2026 07:28:00 GMT", std::nullopt},
        {"Wed, 21 Oct 2026 07:28:00 CET", std::nullopt},
        {"Wednesday, 21-Oct-26 07:28:00 GMT", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(retry_after_seconds(c.header, now), c.seconds) << c.header;
    }
}

}  // namespace
}  // namespace orvanta
