/*
 * Checks the text helpers used when reading pages. strip_tags drops script and style blocks and
 * all tags and collapses whitespace. decode_html_entities follows the HTML rules for named and
 * numeric references. absolute_url and address_on_base build full page addresses from links and
 * stored addresses, using ORVANTA_BASE_URL unless a base is passed. The address tests set that
 * variable with ScopedEnv for the length of one test.
 */
#include <gtest/gtest.h>

#include "mpc/html_text.hpp"
#include "mpc/page_address.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

TEST(StripTags, RemovesScriptsAndTagsAndCollapsesBlanks) {
    // The script content is removed whole, even a tag inside its string. Leading and trailing
    // blanks are dropped, and an inner run of blanks becomes one.
    EXPECT_EQ(strip_tags("  <SCRIPT type=\"x\">var a = '<b>';\n</script><b>Wort</b>&lt;  \n"), "Wort <");
    EXPECT_EQ(strip_tags("<style>p{}</style><p>a</p><p>b</p>"), "a b");
    // Only the exact element name counts: scripted is an ordinary tag, so its text stays.
    EXPECT_EQ(strip_tags("<scripted>bleibt</scripted>"), "bleibt");
    EXPECT_EQ(strip_tags("2026&nbsp;KA1 &amp; &#246;&#x0000e4;"), "2026 KA1 & \xC3\xB6\xC3\xA4");
    EXPECT_EQ(strip_tags(""), "");
}

TEST(HtmlEntities, FollowTheRulesOfTheHtmlStandard) {
    struct Case {
        std::string in, out;
    };
    // Unknown names, an empty name and a hex marker without digits stay as written. A zero number,
    // a surrogate and an overlong number all produce the same three-byte output, so none of them
    // fails the decoding.
    const std::vector<Case> cases{
        {"&amp;", "&"},
        {"&amp", "&"},                         // legacy name without ";"
        {"&notit;", "\xC2\xACit;"},            // longest legacy prefix
        {"&notin;", "\xE2\x88\x89"},           // full name wins
        {"&copy2026", "\xC2\xA9" "2026"},
        {"&unknown;", "&unknown;"},
        {"&;", "&;"},
        {"&", "&"},
        {"&#65;&#x42;&#X43", "ABC"},
        {"&#150;", "\xE2\x80\x93"},            // C1 number read as windows-1252
        {"&#0;", "\xEF\xBF\xBD"},
        {"&#xD800;", "\xEF\xBF\xBD"},
        {"&#99999999999999;", "\xEF\xBF\xBD"},
        {"&#x;", "&#x;"},
        {"&NotNestedGreaterGreater;", "\xE2\xAA\xA2\xCC\xB8"},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_html_entities(c.in), c.out) << c.in;
}

TEST(AbsoluteUrl, ResolvesAgainstTheBaseUrl) {
    testing::ScopedEnv base("ORVANTA_BASE_URL", "https://minorplanetcenter.net");
    struct Case {
        std::string link, expected;
    };
    // Relative links resolve against the base, and dot and double-dot segments are removed. Blanks
    // around a link are trimmed, while inner blanks are percent-encoded. An escaped ampersand
    // inside a link becomes a plain one.
    const std::vector<Case> cases{
        {"/mpec/K26/K26K12.html", "https://minorplanetcenter.net/mpec/K26/K26K12.html"},
        {"K26K12.html", "https://minorplanetcenter.net/K26K12.html"},
        {"https://example.org/a?b=1&amp;c=2", "https://example.org/a?b=1&c=2"},
        {"/db_search/show_object?object_id=2026+KA1&amp;x=1",
         "https://minorplanetcenter.net/db_search/show_object?object_id=2026+KA1&x=1"},
        {"../mpec/./K26/../K26/K26K12.html", "https://minorplanetcenter.net/mpec/K26/K26K12.html"},
        {" /mpec/a b.html ", "https://minorplanetcenter.net/mpec/a%20b.html"},
    };
    for (const auto& c : cases) EXPECT_EQ(absolute_url(c.link), c.expected) << c.link;
    // With a second argument, the link resolves against that page, so a bare file name lands in
    // the page's own folder.
    EXPECT_EQ(absolute_url("K26K13.html", "https://minorplanetcenter.net/mpec/K26/K26K12.html"),
              "https://minorplanetcenter.net/mpec/K26/K26K13.html");
}

// An address from an earlier scan reaches the same page on the server of now.
TEST(AddressOnBase, StoredPathOnTheCurrentServer) {
    // A stored address keeps its path, query and fragment, but takes scheme, host and port from
    // the base. A base path such as /mpc/ is put in front. A missing path becomes /. An empty or
    // blank stored address gives an empty result.
    testing::ScopedEnv base("ORVANTA_BASE_URL", "http://127.0.0.1:8765");
    const struct {
        const char* stored;
        const char* base;  // empty: ORVANTA_BASE_URL
        const char* expected;
    } cases[] = {
        {"https://minorplanetcenter.net/mpec/K26/K26K12.html", "", "http://127.0.0.1:8765/mpec/K26/K26K12.html"},
        {"http://127.0.0.1:8765/mpec/K26/K26K12.html", "", "http://127.0.0.1:8765/mpec/K26/K26K12.html"},
        {"https://old.example:81/mpec/K26/K26K12.html?x=1#top", "https://mirror.example/mpc/",
         "https://mirror.example/mpc/mpec/K26/K26K12.html?x=1#top"},
        {"https://old.example?x=1", "https://new.example", "https://new.example/?x=1"},
        {"https://old.example", "https://new.example", "https://new.example/"},
        {"/mpec/K26/K26K12.html", "", "http://127.0.0.1:8765/mpec/K26/K26K12.html"},
        {"  https://old.example/a.html  ", "https://new.example", "https://new.example/a.html"},
        {"", "", ""},
        {"   ", "https://new.example", ""},
    };
    for (const auto& c : cases) {
        const std::string expected = c.expected;
        // An empty base in the table stands for the one-argument call, which reads the environment
        // variable set above.
        if (*c.base == '\0') {
            EXPECT_EQ(address_on_base(c.stored), expected) << c.stored;
        } else {
            EXPECT_EQ(address_on_base(c.stored, c.base), expected) << c.stored;
        }
    }
}

}  // namespace
}  // namespace orvanta
