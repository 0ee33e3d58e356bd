#pragma once
// English month names as the MPC writes them.
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace orvanta {

inline constexpr std::array<std::pair<std::string_view, int>, 24> MONTHS{{
    {"Jan", 1},  {"January", 1},  {"Feb", 2},  {"February", 2}, {"Mar", 3},       {"March", 3},
    {"Apr", 4},  {"April", 4},    {"May", 5},  {"Jun", 6},      {"June", 6},      {"Jul", 7},
    {"July", 7}, {"Aug", 8},      {"August", 8}, {"Sep", 9},    {"Sept", 9},      {"September", 9},
    {"Oct", 10}, {"October", 10}, {"Nov", 11}, {"November", 11}, {"Dec", 12},     {"December", 12},
}};

// Looks a month word up by its first three characters, case-sensitive: "Sept" and "September"
// are found, "september" and "MAY" are not.
std::optional<int> month_number(std::string_view word);

// "Jan" ... "Dec" for 1 ... 12; empty for anything else.
std::string_view month_abbreviation(int month);

}  // namespace orvanta
