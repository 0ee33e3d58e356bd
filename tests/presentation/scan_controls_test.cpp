// The scan controls: count and slider, "Max Diff Tage" and the scan date limit "Bis".
#include "presentation/scan_controls.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvanta {
namespace {

// The slider is logarithmic over counts 1 to 100000, so each fifth of its travel is a factor of
// ten: 1000 = 10^3 gives 3/5 = 0.6. Counts below 1 and NaN go to 0, counts above 100000 go to 1. A
// count of 10.9 lands on 0.2 exactly, as 10 would (log10(10.9)/5 would be about 0.2075), so
// fractions are cut off before the logarithm.
TEST(ScanControls, CountAndSliderPosition) {
    const struct {
        double count;
        double position;
    } to_position[] = {
        {1, 0.0},      {10, 0.2},    {100, 0.4},     {1000, 0.6},   {100000, 1.0},
        {0, 0.0},      {-5, 0.0},    {250000, 1.0},  {10.9, 0.2},   {std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    // The 1e-12 tolerance allows for rounding in the logarithm, and the streamed count names the
    // failing case.
    for (const auto& c : to_position) EXPECT_NEAR(count_to_scale_position(c.count), c.position, 1e-12) << c.count;

    // The way back raises 100000 to the position and rounds to a whole count, with positions
    // outside 0..1 clamped: 0.5 gives sqrt(100000), about 316.2, so 316.
    const struct {
        double position;
        long count;
    } to_count[] = {
        {0.0, 1}, {0.2, 10}, {0.4, 100}, {0.6, 1000}, {1.0, 100000}, {0.5, 316}, {-0.3, 1}, {1.7, 100000},
        // 100000^p = 2.5 exactly rounds to the even 2, 3.5 to 4.
        {std::log10(2.5) / 5.0, 2}, {std::log10(3.5) / 5.0, 4},
    };
    for (const auto& c : to_count) EXPECT_EQ(scale_position_to_count(c.position), c.count) << c.position;

    // Every count of the slider survives the way there and back.
    for (long count : {1L, 2L, 3L, 10L, 200L, 316L, 999L, 1000L, 54321L, 100000L})
        EXPECT_EQ(scale_position_to_count(count_to_scale_position(static_cast<double>(count))), count);
}

// Typed counts are trimmed, take a comma like a point, cut off fractions ("12.9" and "12,9" give
// 12) and raise anything below 1 to 1. They have no cap at the slider's 100000, so "250000" stays
// as it is. Exponent form works ("1e3" gives 1000). Text that is not a finite number gives no
// count, and so do "1e300" and "1e400".
TEST(ScanControls, TypedCounts) {
    const struct {
        const char* text;
        std::optional<long> count;
    } cases[] = {
        {"250", 250},       {"250000", 250000}, {" 42 ", 42}, {"12.9", 12}, {"12,9", 12}, {"0", 1},
        {"-7", 1},          {"1e3", 1000},      {"abc", std::nullopt},  {"", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e300", std::nullopt}, {"1e400", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(typed_mpec_count(c.text), c.count) << '"' << c.text << '"';
}

// A comma or point decimal is read as days. Negative values clamp to 0 without a reset. Blank or
// non-numeric text, NaN, infinity and overflow ("1e999") fall back to 3 days and set reset.
TEST(ScanControls, MaxDiffDays) {
    const struct {
        const char* text;
        double days;
        bool reset;
    } cases[] = {
        {"3", 3.0, false},     {"1,5", 1.5, false}, {" 0.25 ", 0.25, false}, {"-2", 0.0, false},
        {"0", 0.0, false},     {"", 3.0, true},     {"  ", 3.0, true},       {"drei", 3.0, true},
        {"nan", 3.0, true},    {"inf", 3.0, true},  {"1e999", 3.0, true},
    };
    for (const auto& c : cases) {
        const auto result = max_diff_days_from_text(c.text);
        // Exact comparison works because every expected value here (3, 1.5, 0.25, 0) is exact in
        // binary.
        EXPECT_EQ(result.days, c.days) << '"' << c.text << '"';
        EXPECT_EQ(result.reset, c.reset) << '"' << c.text << '"';
    }
}

// Empty or blank text means no limit and no warning. The accepted forms are year-month-day joined
// by '-' or '.', and day.month.year. Day and month take one or two digits, the year always four,
// so "0026" is year 26 but "26" and "1.5.26" are refused. Impossible days (Feb 30) are refused and
// the leap day 2024-02-29 is kept. A slash, a time part, or missing or extra parts give no date
// and a warning.
TEST(ScanControls, ScanDateLimit) {
    const auto may_first = make_utc(2026, 5, 1);
    const struct {
        const char* text;
        std::optional<Instant> date;
        bool warns;
    } cases[] = {
        {"", std::nullopt, false},
        {"   ", std::nullopt, false},
        {"2026-05-01", may_first, false},
        {" 2026-5-1 ", may_first, false},
        {"2026.05.01", may_first, false},
        {"01.05.2026", may_first, false},
        {"1.5.2026", may_first, false},
        {"2024-02-29", make_utc(2024, 2, 29), false},
        {"2026-02-30", std::nullopt, true},
        {"30.02.2026", std::nullopt, true},
        {"1.5.26", std::nullopt, true},  // two-digit year: not the year 26
        {"26-05-01", std::nullopt, true},
        {"0026-05-01", make_utc(26, 5, 1), false},
        {"2026-005-01", std::nullopt, true},
        {"2026/05/01", std::nullopt, true},
        {"2026-05-01T00:00", std::nullopt, true},
        {"2026-05", std::nullopt, true},
        {"2026-05-01-02", std::nullopt, true},
        {"morgen", std::nullopt, true},
    };
    for (const auto& c : cases) {
        // Each failure is tagged with the text it came from.
        SCOPED_TRACE(c.text);
        const auto result = scan_stop_date_from_text(c.text);
        EXPECT_EQ(result.date, c.date);
        EXPECT_EQ(result.warning.has_value(), c.warns);
    }
    // The warning quotes the trimmed text, without the blanks around "1.5.26", and names the
    // expected form.
    EXPECT_EQ(scan_stop_date_from_text(" 1.5.26 ").warning,
              "Ungültige Scan-Datumsgrenze ignoriert: 1.5.26. Erwartet YYYY-MM-DD.");
}

}  // namespace
}  // namespace orvanta
