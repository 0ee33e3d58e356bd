/*
 * Checks the text helpers against fixed expected outputs: decoding bytes by charset name into
 * UTF-8, Latin-1 conversion both ways, HTML escaping, ASCII-only case-insensitive search, and the
 * Regex wrapper with named groups, flags, malformed bytes and a very large subject.
 */
#include <gtest/gtest.h>

#include "core/regex.hpp"
#include "core/text.hpp"

namespace orvanta {
namespace {

// UTF-8 bytes of the replacement character U+FFFD, which the decoder puts in place of bytes it
// cannot read.
const std::string FFFD = "\xEF\xBF\xBD";

// An empty, Latin-1 or unknown charset name all give the same two-byte result for the single high
// byte, and quoted or upper-case names are accepted. A cut-off sequence yields one replacement,
// while the encoded surrogate yields one per byte.
TEST(Charsets, DecodeByNameWithReplacementAndLatin1Fallback) {
    struct Case {
        std::string bytes, charset, expected;
    };
    const std::vector<Case> cases{
        {"M\xE4rz", "", "M\xC3\xA4rz"},
        {"M\xE4rz", "ISO-8859-1", "M\xC3\xA4rz"},
        {"M\xE4rz", "no-such-charset", "M\xC3\xA4rz"},
        {"M\xC3\xA4rz", "utf-8", "M\xC3\xA4rz"},
        {"M\xC3\xA4rz", "\"UTF-8\"", "M\xC3\xA4rz"},
        {"a\xE4z", "utf-8", "a" + FFFD + "z"},
        {"a\xF0\x9F\x98", "utf-8", "a" + FFFD},            // cut-off sequence at the end
        {"\xED\xA0\x80", "utf-8", FFFD + FFFD + FFFD},     // encoded surrogate
        {"\x80", "windows-1252", "\xE2\x82\xAC"},            // euro sign
        {"a\x81z", "windows-1252", "a" + FFFD + "z"},       // byte without meaning there
    };
    for (const auto& c : cases) EXPECT_EQ(decode_to_utf8(c.bytes, c.charset), c.expected) << c.charset;
}

// The character with no Latin-1 byte becomes a question mark, and text made only of Latin-1
// characters survives the round trip unchanged.
TEST(Charsets, Latin1RoundTripAndReplacement) {
    EXPECT_EQ(utf8_to_latin1("K\xC3\xB6ln \xE2\x82\xAC"), "K\xF6ln ?");
    EXPECT_EQ(latin1_to_utf8(utf8_to_latin1("\xC3\xA9t\xC3\xA9")), "\xC3\xA9t\xC3\xA9");
}

TEST(HtmlEscape, EscapesMarkupCharacters) {
    EXPECT_EQ(html_escape("<a href=\"x\">Tom & Jerry's</a>"),
              "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#x27;s&lt;/a&gt;");
}

// Only ASCII letters are folded, so non-ASCII bytes before the upper-case word do not stop the
// match. An empty needle is found in any text, and a needle longer than the text is not found.
TEST(AsciiCase, ContainsIgnoringCase) {
    const struct {
        const char* text;
        const char* needle;
        bool found;
    } cases[] = {
        {"WAMO-Abfrage FEHLGESCHLAGEN", "fehlgeschlagen", true},
        {"Fehler: 503", "fehler", true},
        {"ok", "fehler", false},
        {"", "fehler", false},
        {"fehle", "fehler", false},
        {"Kein fehler", "", true},
        {"Gr\xC3\xB6\xC3\x9F" "e FEHLER", "fehler", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(contains_ignoring_ascii_case(c.text, c.needle), c.found) << c.text << " / " << c.needle;
    }
}

// The CASELESS flag lets the lower-case 'issued' match; the named group is also group 1, so the
// month is group 2.
TEST(RegexWrapper, FindsGroupsAndReplaces) {
    static const Regex issued(R"(Issued\s+(?<year>\d{4})\s+(\w+))", Regex::CASELESS);
    const auto match = issued.search("M.P.E.C. issued 2024 December 20");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->group("year"), "2024");
    EXPECT_EQ(match->group(2), "December");
    EXPECT_FALSE(issued.search("nothing here"));

    static const Regex digits(R"(\d+)");
    EXPECT_EQ(digits.find_all("a1b22c333").size(), 3u);
    EXPECT_EQ(digits.replace_all("a1b22", "#"), "a#b#");
    EXPECT_TRUE(digits.full_match("123"));
    EXPECT_FALSE(digits.full_match("123a"));
}

// The two high bytes split the subject into two word matches. The lazy DOTALL capture then spans
// the whole 20 MiB body (20,971,520 bytes), and the group holds all of it.
TEST(RegexWrapper, SurvivesInvalidUtf8AndLargeSubjects) {
    static const Regex word(R"(\w+)");
    EXPECT_EQ(word.find_all("ab\xFF\xFE" "cd").size(), 2u);
    static const Regex lazy(R"(<pre>(.*?)</pre>)", Regex::DOTALL);
    std::string page = "<pre>";
    page.append(20 * 1024 * 1024, 'x');
    page += "</pre>";
    const auto match = lazy.search(page);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->group(1).size(), 20u * 1024 * 1024);
}

}  // namespace
}  // namespace orvanta
