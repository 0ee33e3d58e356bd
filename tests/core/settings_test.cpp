// ORVANTA_STATIONS: the observer's own observatory codes as typed by people, with the German
// warning for entries that are no code. ORVANTA_CONTACT in the User-Agent.
#include "core/settings.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/constants.hpp"

#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

using Codes = std::vector<std::string>;

// Each case gives the raw setting, the codes expected in order and the rejected entries expected
// as typed. Entries split on commas, blanks, tabs and newlines, and empty entries vanish. In the
// mixed case each kept code is a letter or digit followed by two digits, and each rejected entry
// breaks that shape by length, a non-digit, a sign or a non-ASCII letter.
TEST(OwnStationsSetting, ReadsCommaAndBlankSeparatedCodes) {
    struct Case {
        const char* text;
        Codes codes;
        Codes invalid;
    };
    // The last case shows that a semicolon is no separator: the whole text becomes a single
    // rejected entry and no code is kept.
    const Case cases[] = {
        {"", {}, {}},
        {" , ,\t", {}, {}},
        {"G96, 703", {"G96", "703"}, {}},
        {"G96,703", {"G96", "703"}, {}},
        {"G96 703\tF51\n", {"G96", "703", "F51"}, {}},
        // Small letters are the same codes; a code given twice counts once, in its first place.
        {"g96, 703, G96", {"G96", "703"}, {}},
        {"G96, 7O3, G9, G966, 96, -96, G9X, Ä96, 703", {"G96", "703"}, {"7O3", "G9", "G966", "96", "-96", "G9X", "Ä96"}},
        {"G96;703", {}, {"G96;703"}},
    };
    for (const Case& c : cases) {
        const OwnStationsSetting setting = parse_own_stations(c.text);
        EXPECT_EQ(setting.codes, c.codes) << c.text;
        EXPECT_EQ(setting.invalid, c.invalid) << c.text;
    }
}

TEST(OwnStationsSetting, WarnsInGermanNamingTheIgnoredEntries) {
    // A setting with no rejected entries gives an empty warning. Otherwise the rejected entries
    // follow the German text, joined by a comma and a space in the order typed.
    EXPECT_EQ(own_stations_warning(parse_own_stations("G96, 703")), "");
    EXPECT_EQ(own_stations_warning(parse_own_stations("G96, XYZ, 12")),
              "Warnung: ORVANTA_STATIONS enthält ungültige Stationscodes, sie werden ignoriert: XYZ, 12");

    // own_stations_setting reads the variable at each call: the blank value gives the default
    // setting, and the value set afterwards is seen at once, with j95 upper-cased.
    testing::ScopedEnv unset("ORVANTA_STATIONS", "");
    EXPECT_EQ(own_stations_setting(), OwnStationsSetting{});
    testing::ScopedEnv set("ORVANTA_STATIONS", "703 j95");
    EXPECT_EQ(own_stations_setting().codes, (Codes{"703", "J95"}));
}

// The cases show how the contact is cleaned: the ends are trimmed, and inner whitespace runs, line
// breaks included, become one space, so the value stays on one header line. Parentheses and
// backslashes are dropped, the text is cut to 200 characters, and 'local user' stands in when
// nothing is left.
TEST(UserAgent, NamesTheVersionAndACleanedContact) {
    struct Case {
        std::string setting;
        std::string contact;
    };
    const Case cases[] = {
        {"", "local user"},
        {"ada@example.org", "ada@example.org"},
        {"  Ada Lovelace   <ada@example.org>  ", "Ada Lovelace <ada@example.org>"},
        {"ada@example.org\r\nX-Injected: 1", "ada@example.org X-Injected: 1"},
        {"(ada) \\ \t", "ada"},
        {"\n\t ", "local user"},
        {std::string(300, 'a'), std::string(200, 'a')},
        {"https://example.org/sternwarte", "https://example.org/sternwarte"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(contact_for_user_agent(c.setting), c.contact) << c.setting;
    }
    {
        testing::ScopedEnv contact("ORVANTA_CONTACT", "ada@example.org");
        EXPECT_EQ(user_agent(), fmt::format("Orvanta/{} (+local cache; contact: ada@example.org)", APP_VERSION));
    }
    testing::ScopedEnv unset("ORVANTA_CONTACT", "");
    EXPECT_EQ(user_agent(), fmt::format("Orvanta/{} (+local cache; contact: local user)", APP_VERSION));
}

}  // namespace
}  // namespace orvanta
