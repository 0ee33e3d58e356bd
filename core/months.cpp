/*
 * Maps English month words to numbers by their first three characters, and numbers back to
 * three-letter abbreviations.
 */
#include "core/months.hpp"

namespace orvanta {

std::optional<int> month_number(std::string_view word) {
    // substr clips to the word's length, so "Ma" stays "Ma" and matches nothing, while "Sept"
    // becomes "Sep".
    const std::string_view key = word.substr(0, 3);
    for (const auto& [name, number] : MONTHS) {
        if (name == key) return number;
    }
    return std::nullopt;
}

std::string_view month_abbreviation(int month) {
    static constexpr std::array<std::string_view, 12> names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12) return {};
    return names[static_cast<size_t>(month - 1)];
}

}  // namespace orvanta
