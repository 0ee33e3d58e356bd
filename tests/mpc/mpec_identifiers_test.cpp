// MPEC identifiers: order, page URL, computed predecessor and listed dates.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mpc/mpec_identifiers.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

// The key orders by year, then by half-month letter, then by the number's value. So K9 comes
// before K10 and K099 before K100, and leading zeros don't count.
TEST(MpecSortKey, HalfMonthsThenNumbersAsNumbers) {
    const std::vector<std::string> ascending{"2025-Y359", "2026-A1",  "2026-B1", "2026-H9", "2026-K9",
                                             "2026-K10",  "2026-K099", "2026-K100", "2026-Y1", "2026-Z1", "2027-A01"};
    for (size_t i = 0; i + 1 < ascending.size(); ++i) {
        SCOPED_TRACE(ascending[i] + " < " + ascending[i + 1]);
        // The assertions stop the pair as soon as either identifier has no key, before the
        // optional is dereferenced.
        ASSERT_TRUE(mpec_sort_key(ascending[i]));
        ASSERT_TRUE(mpec_sort_key(ascending[i + 1]));
        EXPECT_LT(*mpec_sort_key(ascending[i]), *mpec_sort_key(ascending[i + 1]));
    }
    // I is no half-month letter: it takes its alphabet place, the same as J.
    EXPECT_EQ(mpec_sort_key("2026-I5"), mpec_sort_key("2026-J5"));
    // Counting A as 0 and skipping I, K gets 9, so 2026-K12 gives {2026, 9, 12}. Blanks around the
    // text are trimmed, and 0012 reads the same as 12.
    EXPECT_EQ(mpec_sort_key(" 2026-K12 "), (MpecSortKey{2026, 9, 12}));
    EXPECT_EQ(mpec_sort_key("2026-K0012"), (MpecSortKey{2026, 9, 12}));
    // Lower-case letters, a missing number, two-digit years, letters inside the number, any prefix
    // or suffix, and a number too large for the key all give no key.
    for (const char* text : {"2026-k12", "2026-K", "26-K12", "2026-KA1", "2026-K12x", "2026 K12", "MPEC 2026-K12",
                             "2026-K1.5", "", "2026-K99999999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(mpec_sort_key(text));
    }
}

TEST(MpecLink, TwoDigitsOrALetterAndADigit) {
    testing::ScopedEnv base("ORVANTA_BASE_URL", "https://mpc.example/");
    // Numbers below 100 take two digits. From 100 the tens become a letter, with A for 10: 100
    // gives A0, 123 gives C3, and 359 gives Z9, the last form. So 360 has no link.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"2026-K12", "https://mpc.example/mpec/K26/K26K12.html"},
        {"2026-K5", "https://mpc.example/mpec/K26/K26K05.html"},
        {"2026-K99", "https://mpc.example/mpec/K26/K26K99.html"},
        {"2026-K100", "https://mpc.example/mpec/K26/K26KA0.html"},
        {"2026-K123", "https://mpc.example/mpec/K26/K26KC3.html"},
        {"2026-K359", "https://mpc.example/mpec/K26/K26KZ9.html"},
        {"1999-A01", "https://mpc.example/mpec/K99/K99A01.html"},
        {"2026-K360", std::nullopt},
        {"2026-K12a", std::nullopt},
        {"../../x", std::nullopt},
    };
    for (const auto& [mpec, expected] : cases) {
        SCOPED_TRACE(mpec);
        EXPECT_EQ(mpec_link_for_designation(mpec), expected);
    }
}

TEST(FallbackPreviousMpec, OneBackInTheSameHalfMonth) {
    testing::ScopedEnv base("ORVANTA_BASE_URL", "https://mpc.example");
    // The predecessor is one lower in the same half-month, written with at least two digits.
    // 2026-K361 gives none because 2026-K360 has no link. Numbers 1 and 0 have nothing before
    // them.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"2026-K10", "2026-K09"}, {"2026-K100", "2026-K99"}, {"2026-K02", "2026-K01"}, {"2026-K2", "2026-K01"},
        {"2026-K360", "2026-K359"}, {"2026-K361", std::nullopt},  // the predecessor has no URL
        {"2026-K01", std::nullopt}, {"2026-K1", std::nullopt}, {"2026-K0", std::nullopt},
        {"2026-k10", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [mpec, expected] : cases) {
        SCOPED_TRACE(mpec);
        std::vector<std::string> lines;
        // The computed entry carries only designation and link; title and listed date stay empty.
        const auto previous = fallback_previous_mpec_link(RecentMpec{mpec, "Titel", "https://x", "2026 May 25"},
                                                          [&](std::string_view line) { lines.emplace_back(line); });
        // When there is no predecessor, nothing is logged.
        if (!expected) {
            EXPECT_FALSE(previous);
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_TRUE(previous);
        EXPECT_EQ(previous->mpec, *expected);
        EXPECT_EQ(previous->link, mpec_link_for_designation(*expected));
        EXPECT_EQ(previous->title, "");
        EXPECT_EQ(previous->listed_date, "");
        // One log line names both the entry and the computed predecessor.
        EXPECT_EQ(lines, std::vector<std::string>{"Kein Vorher-Link in " + std::string(mpec) +
                                                  "; versuche berechneten Vorgänger " + *expected + "."});
    }
}

TEST(ListedDate, YearMonthWordAndDay) {
    // Year, month word and day must come in this order, separated by any whitespace, with
    // surrounding parentheses allowed. The month word must start with a capital, and an impossible
    // day such as April 31 fails.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"2026 Sept 3", "2026-09-03T00:00:00Z"},
        {"2026 May 25", "2026-05-25T00:00:00Z"},
        {"(2026 December 31)", "2026-12-31T00:00:00Z"},
        {"2026\tJan\n05", "2026-01-05T00:00:00Z"},
        {"2026 May 05", "2026-05-05T00:00:00Z"},
        {"2026 Dec. 20", std::nullopt},  // a point after the month word is not read
        {"May 25", std::nullopt},
        {"2026 september 3", std::nullopt},
        {"2026 Foo 3", std::nullopt},
        {"2026 April 31", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(iso_or_none(parse_listed_mpec_date(text)), expected);
    }
}

}  // namespace
}  // namespace orvanta
