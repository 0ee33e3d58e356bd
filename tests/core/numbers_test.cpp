// Rounding and the numbers a user types into a field.
#include "core/numbers.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace orvanta {
namespace {

TEST(Numbers, RoundHalfEven) {
    const struct {
        double value, rounded;
    } cases[] = {{0.5, 0.0}, {1.5, 2.0}, {2.5, 2.0}, {3.5, 4.0}, {2.4999, 2.0}, {2.5001, 3.0},
                 {-0.5, -0.0}, {-1.5, -2.0}, {-2.5, -2.0}, {316.227766, 316.0}, {0.0, 0.0}};
    for (const auto& c : cases) EXPECT_EQ(round_half_even(c.value), c.rounded) << c.value;
}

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

}  // namespace
}  // namespace orvanta
