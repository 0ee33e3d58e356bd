/*
 * Checks the time and number helpers: writing and reading ISO-8601 text in UTC, day differences,
 * rounding, and month lookup by name. Parsing gives an empty optional for text it cannot read in
 * full, and iso_or_none passes an empty optional through, so parse results feed it directly.
 */
#include <gtest/gtest.h>

#include "core/months.hpp"
#include "core/numbers.hpp"
#include "core/timestamps.hpp"

namespace orvanta {
namespace {

using namespace std::chrono;

TEST(Timestamps, WritesUtcWithWholeSecondsDroppingTheFraction) {
    const auto instant = PreciseInstant{sys_days{2026y / May / 25} + 14h + 3min + 59s + 900ms};
    // The 900 ms are cut off, not rounded up to the next second.
    EXPECT_EQ(iso_or_none(std::optional(instant)), "2026-05-25T14:03:59Z");
    EXPECT_EQ(iso_or_none(std::optional<Instant>{}), std::nullopt);
    // The same instant given with an offset reads back as that instant in UTC.
    EXPECT_EQ(iso_or_none(parse_iso_datetime("2026-05-25T16:03:00+02:00")), "2026-05-25T14:03:00Z");
}

// Offsets are subtracted to reach UTC, so 00:30 at -01:30 becomes 02:00Z. A space separator is
// accepted and a fraction is dropped, and missing seconds or time read as zero. An impossible
// month, day or hour, or trailing text, gives no value.
TEST(Timestamps, ParsesIsoTextAndGivesAbsentForAnythingElse) {
    struct Case {
        std::string text;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases{
        {"2026-05-25T14:03:00Z", "2026-05-25T14:03:00Z"},
        {"2026-05-25T14:03:00+00:00", "2026-05-25T14:03:00Z"},
        {"2026-05-25T00:30:00-01:30", "2026-05-25T02:00:00Z"},
        {"2026-05-25 14:03:00.999999", "2026-05-25T14:03:00Z"},
        {"2026-05-25T14:03", "2026-05-25T14:03:00Z"},
        {"2026-05-25", "2026-05-25T00:00:00Z"},
        {"", std::nullopt},
        {"keine Zeit", std::nullopt},
        {"2026-13-01T00:00:00Z", std::nullopt},
        {"2026-02-30T00:00:00Z", std::nullopt},
        {"2026-05-25T24:00:00Z", std::nullopt},
        {"2026-05-25T14:03:00Zjunk", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(iso_or_none(parse_iso_datetime(c.text)), c.expected) << c.text;
    EXPECT_EQ(parse_iso_datetime(std::optional<std::string>{}), std::nullopt);
    const auto precise = parse_iso_datetime_precise("2026-05-25T14:03:00.123456Z");
    ASSERT_TRUE(precise);
    // The count modulo one million equals the six fractional digits, so the precise instant keeps
    // microseconds.
    EXPECT_EQ(precise->time_since_epoch().count() % 1000000, 123456);
}

// 36 hours give 1.5 days, negative when reversed, and no value when either side is missing. One
// hour is 1/24 = 0.041666... days, rounded to 0.042.
TEST(Timestamps, DaysBetweenRoundsToThreeDecimalsAndKeepsTheSign) {
    const auto later = parse_iso_datetime("2026-05-25T12:00:00Z");
    const auto earlier = parse_iso_datetime("2026-05-24T00:00:00Z");
    EXPECT_EQ(days_between(later, earlier), 1.5);
    EXPECT_EQ(days_between(earlier, later), -1.5);
    EXPECT_EQ(days_between(later, std::nullopt), std::nullopt);
    EXPECT_EQ(days_between(later, parse_iso_datetime("2026-05-25T11:00:00Z")), 0.042);
}

TEST(Numbers, RoundsAsPrinted) {
    EXPECT_EQ(round_to(3.5355339, 3), 3.536);
    EXPECT_EQ(round_to(-0.0004, 3), -0.0);
    EXPECT_EQ(round_to(std::optional<double>{}, 3), std::nullopt);
}

// Only the first three letters are compared and case matters, so 'Sept', 'Jan.' and 'Juli' match
// while 'september', 'MAY' and the two-letter 'Ma' do not.
TEST(Months, LooksUpByTheFirstThreeLettersCaseSensitive) {
    struct Case {
        std::string word;
        std::optional<int> month;
    };
    const std::vector<Case> cases{{"Sept", 9},         {"September", 9}, {"Jan.", 1},          {"December", 12},
                                  {"May", 5},          {"september", {}}, {"MAY", {}},         {"", {}},
                                  {"Ma", {}},          {"Juli", 7}};
    for (const auto& c : cases) EXPECT_EQ(month_number(c.word), c.month) << c.word;
    EXPECT_EQ(MONTHS.size(), 24u);
    EXPECT_EQ(month_abbreviation(5), "May");
}

}  // namespace
}  // namespace orvanta
