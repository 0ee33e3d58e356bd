// The value formatters, case by case: what the table, plots, exports and website show.
#include "formatting/value_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvanta {
namespace {

// NaN and either infinity format like an absent value.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

struct NumberCase {
    std::optional<double> value;
    const char* expected;
};

// Minutes are rounded from hours times 60, so 100.999 carries to "101:00" and 0.0625 (3.75 min)
// gives "00:04". A negative that rounds to zero keeps its "-" but -0.0 does not, and the hours are
// never capped.
TEST(ValueFormat, Hours) {
    // 0.125 and 0.375 hours are 7.5 and 22.5 minutes: an exact half goes to the even number.
    const NumberCase cases[] = {
        {1.5, "01:30"},     {-0.25, "-00:15"},    {100.999, "101:00"},       {-0.001, "-00:00"},  {0.0, "00:00"},
        {-0.0, "00:00"},    {123.0834, "123:05"}, {0.125, "00:08"},          {0.375, "00:22"},    {0.0625, "00:04"},
        {-0.375, "-00:22"}, {9.999999, "10:00"},  {2000000.0, "2000000:00"}, {std::nullopt, "-"}, {NaN, "-"},
        {INF, "-"},         {-INF, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? std::to_string(*c.value) : "absent");
        EXPECT_EQ(format_hours(c.value), c.expected);
    }
    // For 1e300 hours only the absence of an exception is checked.
    EXPECT_NO_THROW(format_hours(1e300));
}

// Days are multiplied by 24: -0.042 d is -1.008 h, or -60.48 min, shown as "-01:00". The full form
// appends the days with three decimals and keeps the sign of -0.0000001.
TEST(ValueFormat, HoursFromDaysAndFullDifference) {
    const struct {
        std::optional<double> days;
        const char* hours;
        const char* full;
    } cases[] = {
        {1.5, "36:00", "36:00 (1.500 d)"},
        {-0.042, "-01:00", "-01:00 (-0.042 d)"},
        {0.0, "00:00", "00:00 (0.000 d)"},
        {0.0416666, "01:00", "01:00 (0.042 d)"},
        {-0.0000001, "-00:00", "-00:00 (-0.000 d)"},
        {std::nullopt, "-", "-"},
        {NaN, "-", "-"},
        {INF, "-", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(format_hours_from_days(c.days), c.hours);
        EXPECT_EQ(format_diff_full(c.days), c.full);
    }
}

// Two decimals throughout. The uncertainty and RMS forms show "-" for zero and negatives while
// 0.001 still gives "0.00"; the signed form puts "+" before zero but keeps "-0.00" for -0.001.
TEST(ValueFormat, Numbers) {
    const struct {
        std::optional<double> value;
        const char* number;
        const char* uncertainty;  // the RMS format is the same
        const char* sign;
    } cases[] = {
        {1.25, "1.25", "1.25", "+1.25"},
        {-0.5, "-0.50", "-", "-0.50"},
        {0.0, "0.00", "-", "+0.00"},
        {2.345678, "2.35", "2.35", "+2.35"},
        {0.001, "0.00", "0.00", "+0.00"},
        {-0.001, "-0.00", "-", "-0.00"},
        {1234.5, "1234.50", "1234.50", "+1234.50"},
        {std::nullopt, "-", "-", "-"},
        {NaN, "-", "-", "-"},
        {INF, "-", "-", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(format_number(c.value), c.number);
        EXPECT_EQ(format_ephemeris_uncertainty(c.value), c.uncertainty);
        EXPECT_EQ(format_residual_rms(c.value), c.uncertainty);
        EXPECT_EQ(format_signed_number(c.value), c.sign);
    }
}

// A "T" becomes a space and a final "Z" becomes " UT". The compact form shows month-day and time
// only when a "T" is present, keeps a bare date, and cuts anything else to eight characters plus
// "...". Empty and absent give "-".
TEST(ValueFormat, DateTimes) {
    const struct {
        std::optional<std::string> text;
        const char* full;
        const char* compact;
    } cases[] = {
        {"2026-05-25T14:03:00Z", "2026-05-25 14:03:00 UT", "05-25 14:03"},
        {"2026-05-25T14:03", "2026-05-25 14:03", "05-25 14:03"},
        {"2026-05-25", "2026-05-25", "2026-05-25"},
        {"2026-05-25 14:03:00", "2026-05-25 14:03:00", "2026-05-..."},
        {"keine Angabe hier", "keine Angabe hier", "keine An..."},
        {"Zeit", " UTeit", " UTeit"},
        {"Größenordnungen", "Größenordnungen", "Größenor..."},
        {"", "-", "-"},
        {std::nullopt, "-", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(format_datetime(c.text), c.full);
        EXPECT_EQ(format_datetime_compact(c.text), c.compact);
    }
}

// Seconds round to whole ones, half to even (0.5 gives "00:00", 1.5 and 2.5 give "00:02"), and the
// rounded value picks the form: "MM:SS" below an hour, else "H:MM:SS" with unwrapped hours. So
// 3599.5 gives "1:00:00" and 3599.4 gives "59:59". Any negative gives "--:--".
TEST(ValueFormat, DurationShortAndYesNo) {
    const NumberCase cases[] = {
        {65.0, "01:05"}, {3725.0, "1:02:05"}, {0.0, "00:00"},          {0.5, "00:00"},    {1.5, "00:02"},
        {2.5, "00:02"},  {59.5, "01:00"},     {3599.5, "1:00:00"},     {3599.4, "59:59"}, {90061.0, "25:01:01"},
        {-0.1, "--:--"}, {-5.0, "--:--"},     {std::nullopt, "--:--"}, {NaN, "--:--"},    {INF, "--:--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(format_duration_short(c.value), c.expected);
    }
    // The answers are the German words.
    EXPECT_EQ(yes_no(true), "ja");
    EXPECT_EQ(yes_no(false), "nein");
}

}  // namespace
}  // namespace orvanta
