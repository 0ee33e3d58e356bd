/*
 * Checks the axis helpers. nice_step rounds a raw step to a round value. tick_values_between lays
 * ticks over a range for an axis kind, and format_axis turns each tick into a label. Date axes are
 * ticked on whole months, with a fallback step when the dates cannot be shown. visible_tick_labels
 * drops crowded labels, and add_months moves a moment to the first of a month. The helpers
 * hours_at and labels convert calendar dates to the hour scale of the datetime axis and turn tick
 * lists into label lists, so cases can compare whole label lists.
 */
#include "plots/axis_ticks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/timestamps.hpp"
#include "plots/date_axis.hpp"

namespace orvanta {
namespace {

// Dereferences the result of make_utc unchecked, so it is only called with valid calendar dates.
double hours_at(int year, int month, int day) { return hours_from_moment(*make_utc(year, month, day)); }

// Every tick is formatted with the same kind the ticks were laid out for, as a plot axis would do.
std::vector<std::string> labels(const std::vector<double>& ticks, std::string_view kind) {
    std::vector<std::string> texts;
    for (const double tick : ticks) texts.push_back(format_axis(tick, kind));
    return texts;
}

// The step is the smallest of 1, 2 or 5 times a power of ten that is not below raw, and never
// below minimum. For example 8.1 gives 10, 2.0 stays 2, 2.01 gives 5 and 1001 gives 2000. With
// 0.27, a minimum of 1.0 wins over the rounded 0.5. A raw of zero, a negative raw or NaN gives the
// minimum, and so does a raw of 20 under a minimum of 24.
TEST(AxisTicks, NiceStepIsOneTwoOrFiveTimesAPowerOfTen) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double raw, minimum, step;
    } cases[] = {
        {8.1, 1.0, 10.0}, {2.0, 1.0, 2.0},    {2.01, 1.0, 5.0},  {0.27, 1.0, 1.0}, {0.27, 0.1, 0.5},
        {0.05, 0.1, 0.1}, {1000, 1.0, 1000}, {1001, 1.0, 2000}, {0.0, 0.1, 0.1},  {-3.0, 24.0, 24.0},
        {nan, 1.0, 1.0},  {20.0, 24.0, 24.0},
    };
    // The streamed raw value and minimum name the case that failed.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(nice_step(c.raw, c.minimum), c.step) << c.raw << " " << c.minimum;
}

TEST(AxisTicks, TicksAndLabelsPerKind) {
    const struct {
        double min, max;
        std::string_view kind;
        std::vector<std::string> labels;
    } cases[] = {
        // 0 to 30 hours with 8 % headroom
        {0.0, 30.0 * 1.08, "hours", {"00:00", "10:00", "20:00", "30:00", "40:00"}},
        {0.0, 2.3 * 1.08, "unc", {"0.0", "1.0", "2.0", "3.0"}},
        {0.0, 0.2 * 1.08, "rms", {"0.0", "0.1", "0.2", "0.3"}},
        {-3.2, 5.1, "signed", {"-5.0", "0.0", "5.0", "10.0"}},
        {0.0, 1.0 * 1.08, "obs", {"0", "1", "2"}},
        {0.0, 48.6, "number", {"0.0", "20.0", "40.0", "60.0"}},
        {0.0, 1.0, "unknown kind", {"0.0", "1.0"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(labels(tick_values_between(c.min, c.max, c.kind), c.kind), c.labels) << c.kind;
    }
}

TEST(AxisTicks, TicksAreRoundedAndAtMostTwelve) {
    // 0 to 0.756 is covered by five ticks of 0.2. The fourth tick must equal 0.6 exactly, so the
    // ticks are rounded and not summed up step by step.
    const auto ticks = tick_values_between(0.0, 0.7 * 1.08, "unc");
    ASSERT_EQ(ticks.size(), 5u);
    EXPECT_EQ(ticks[3], 0.6);  // not 0.6000000000000001
    // A span of a million with a nice step still stays within twelve ticks, and an infinite end
    // gives no ticks at all.
    EXPECT_LE(tick_values_between(-1000.0, 1.0e6, "signed").size(), 12u);
    EXPECT_TRUE(tick_values_between(0.0, std::numeric_limits<double>::infinity(), "hours").empty());
}

// Date ticks fall on the first of a month, starting with the month of the first value. The step
// widens from one month to two months to a year as the span grows, and the last tick lies past the
// last value.
TEST(AxisTicks, DateAxisTicksWholeMonths) {
    // Mid-January to mid-May: one tick per month from January to June.
    EXPECT_EQ(labels(tick_values_between(hours_at(2026, 1, 15), hours_at(2026, 5, 15), "datetime"), "datetime"),
              (std::vector<std::string>{"01/2026", "02/2026", "03/2026", "04/2026", "05/2026", "06/2026"}));
    // Nine months are ticked every two months, and the ticks go on past the last value.
    const auto nine = datetime_axis_ticks(hours_at(2026, 1, 15), hours_at(2026, 9, 15));
    EXPECT_EQ(labels(nine, "datetime"),
              (std::vector<std::string>{"01/2026", "03/2026", "05/2026", "07/2026", "09/2026", "11/2026"}));
    // Several years: yearly ticks across the turn of the year.
    EXPECT_EQ(labels(datetime_axis_ticks(hours_at(2019, 12, 31), hours_at(2025, 2, 1)), "datetime"),
              (std::vector<std::string>{"12/2019", "12/2020", "12/2021", "12/2022", "12/2023", "12/2024",
                                        "12/2025"}));
    // A single moment still gets its month and the next.
    EXPECT_EQ(labels(datetime_axis_ticks(hours_at(2026, 5, 25), hours_at(2026, 5, 25)), "datetime"),
              (std::vector<std::string>{"05/2026", "06/2026"}));
}

// Dates past the calendar range give no month ticks and show as "-", so tick_values_between needs
// a fallback to lay numeric ticks.
TEST(AxisTicks, UnrepresentableDatesFallBackToTheirOwnStep) {
    const double far = 1.0e10;  // hours: beyond the year 9999
    EXPECT_TRUE(datetime_axis_ticks(far, far + 100.0).empty());
    EXPECT_EQ(format_datetime_axis(far), "-");
    EXPECT_EQ(format_axis(far, "datetime"), "-");

    // The desktop steps by at least a day, the website by a nice step of a quarter of the span.
    const auto desktop = tick_values_between(far, far + 100.0, "datetime", DatetimeFallback::day_step);
    // With span_step, a quarter of the span of 100 hours is 25, which nice_step rounds up to 50.
    // With day_step the spacing is at least 24 hours.
    const auto website = tick_values_between(far, far + 100.0, "datetime", DatetimeFallback::span_step);
    ASSERT_GE(desktop.size(), 2u);
    ASSERT_GE(website.size(), 2u);
    EXPECT_DOUBLE_EQ(desktop[1] - desktop[0], 24.0);
    EXPECT_DOUBLE_EQ(website[1] - website[0], 50.0);
    // Both fallbacks cover the whole range, from at or before the first value to at or past the
    // last.
    EXPECT_LE(desktop.front(), far);
    EXPECT_GE(website.back(), far + 100.0);
}

// Hours below zero clamp to 00:00, and 12.5 hours is cut to 12:00 instead of being rounded. An obs
// value of 12.4 shows as 12, and -0.0 shows without a minus sign. NaN shows as "-". Dates before
// 1970 still get their month.
TEST(AxisTicks, LabelsOfSingleValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        std::string_view kind;
        std::string label;
    } cases[] = {
        {7.0, "hours", "07:00"},   {150.0, "hours", "150:00"}, {-3.0, "hours", "00:00"}, {12.5, "hours", "12:00"},
        {12.4, "obs", "12"},       {12.5, "number", "12.5"},   {-2.5, "signed", "-2.5"}, {-0.0, "signed", "0.0"},
        {0.0, "unc", "0.0"},       {nan, "unc", "-"},          {hours_at(2026, 5, 1), "datetime", "05/2026"},
        {hours_at(1969, 12, 31), "datetime", "12/1969"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_axis(c.value, c.kind), c.label) << c.value << " " << c.kind;
}

// Labels are kept from the first on, and each later label is compared with the last kept one, by
// absolute distance so that falling positions work too. In the logarithmic case 277 is only 31 px
// from 246, under 32 + 4, so it is dropped. Then 300 is 54 px from 246 and is kept. Upwards, 92 is
// 8 px from 100 and is dropped, while 83 is 17 px from 100, exactly 13 + 4, and is kept.
TEST(AxisTicks, CrowdedLabelsAreLeftOutFromTheFirstOn) {
    const struct {
        const char* name;
        std::vector<double> positions;
        std::vector<double> extents;
        std::vector<bool> visible;
    } cases[] = {
        {"far apart", {0, 50, 100, 150}, {30, 30, 30, 30}, {true, true, true, true}},
        // 30 + 4 px needed between centres of 30 px wide labels.
        {"just enough", {0, 34, 68}, {30, 30, 30}, {true, true, true}},
        {"one pixel short", {0, 33, 66}, {30, 30, 30}, {true, false, true}},
        // A log axis of hours: 0, 10, 20, 30, 40 crowd towards the end.
        {"logarithmic", {0, 194, 246, 277, 300}, {20, 32, 32, 32, 32}, {true, true, true, false, true}},
        // Upwards on a vertical axis (pixel positions fall).
        {"upwards", {200, 100, 92, 83, 10}, {13, 13, 13, 13, 13}, {true, true, false, true, true}},
        {"none", {}, {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(visible_tick_labels(c.positions, c.extents), c.visible) << c.name;
    // At size 10, the five-character "30:00" is 27 wide and the four-character "12.5" is 21, so
    // each further character adds 6.
    EXPECT_DOUBLE_EQ(tick_label_width("30:00", 10.0), 4 * 6.0 + 3.0);
    EXPECT_DOUBLE_EQ(tick_label_width("12.5", 10.0), 3 * 6.0 + 3.0);
}

// The day and the time of day are dropped, and the month count may cross years in both directions.
// From May 2026, -5 lands on December 2025 and 25 lands on June 2028.
TEST(DateAxis, AddMonthsGivesTheFirstOfTheMonth) {
    const Instant mid_may = *make_utc(2026, 5, 25, 14, 3, 59);
    const struct {
        long months;
        Instant expected;
    } cases[] = {
        {0, *make_utc(2026, 5, 1)},   {1, *make_utc(2026, 6, 1)},   {7, *make_utc(2026, 12, 1)},
        {8, *make_utc(2027, 1, 1)},   {-5, *make_utc(2025, 12, 1)}, {-17, *make_utc(2024, 12, 1)},
        {25, *make_utc(2028, 6, 1)},
    };
    for (const auto& c : cases) EXPECT_EQ(add_months(mid_may, c.months), c.expected) << c.months;
    // One month past December 9999 cannot be represented, so the result is empty.
    EXPECT_FALSE(add_months(*make_utc(9999, 12, 5), 1));
}

}  // namespace
}  // namespace orvanta
