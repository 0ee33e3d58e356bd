// Rounding, the numbers a user types into a field and the short decimals of a circular.
#include "core/numbers.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <random>
#include <string>

namespace orvanta {
namespace {

// Only exact ties go to the even neighbour (2.5 gives 2, 3.5 gives 4); values just off a tie, such
// as 2.4999 and 2.5001, round to the nearer one.
TEST(Numbers, RoundHalfEven) {
    const struct {
        double value, rounded;
    } cases[] = {{0.5, 0.0}, {1.5, 2.0}, {2.5, 2.0}, {3.5, 4.0}, {2.4999, 2.0}, {2.5001, 3.0},
                 {-0.5, -0.0}, {-1.5, -2.0}, {-2.5, -2.0}, {316.227766, 316.0}, {0.0, 0.0}};
    for (const auto& c : cases) EXPECT_EQ(round_half_even(c.value), c.rounded) << c.value;
}

// Comma and point both work as the decimal separator, and whitespace around the number is dropped.
// An inner space, a second separator, any NaN or infinity spelling, results beyond a double, hex
// and a bare sign all give nullopt.
TEST(Numbers, TypedNumbers) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"3", 3.0},
        {" 1,5 ", 1.5},
        {"1.5", 1.5},
        {"-2", -2.0},
        {"+2.25", 2.25},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"2,5e-1", 0.25},
        {"\t12\n", 12.0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1 000", std::nullopt},
        {"1,5,3", std::nullopt},
        {"nan", std::nullopt},
        {"NaN", std::nullopt},
        {"-nan", std::nullopt},
        {"inf", std::nullopt},
        {"+inf", std::nullopt},
        {"-Infinity", std::nullopt},
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"0x10", std::nullopt},
        {"--1", std::nullopt},
        {"+", std::nullopt},
        {"e5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_typed_number(c.text), c.value) << '"' << c.text << '"';
}

// The short reading must give the very value of a full decimal conversion, for every number of
// digits and decimals a circular prints, and leave everything else to it.
TEST(Numbers, ShortDecimalsReadAsAFullConversionReadsThem) {
    // The fixed seed makes every run produce the same 200000 texts, so a failure can be repeated.
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 15);
        std::string text;
        for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
        // The point may fall before the first digit or after the last, which yields forms like
        // ".25" and "5.".
        const size_t point = random() % (text.size() + 1);
        text.insert(point, ".");
        double expected = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        // ASSERT stops at the first text whose short reading differs from from_chars, the full
        // conversion, even in the last bit.
        ASSERT_EQ(parse_short_decimal(text), expected) << text;
    }
    // Besides malformed texts, sixteen digits are refused, one more than the loop above ever
    // produces, so longer numbers are left to the full conversion.
    for (const char* text : {"", ".", "1.2.3", "-1", "+1", "1e5", " 1", "12a", "1234567890123456"}) {
        EXPECT_EQ(parse_short_decimal(text), std::nullopt) << text;
    }
    EXPECT_EQ(parse_short_decimal("5."), 5.0);
    EXPECT_EQ(parse_short_decimal(".25"), 0.25);
    EXPECT_EQ(parse_short_decimal("19.327596"), 19.327596);
}

}  // namespace
}  // namespace orvanta
