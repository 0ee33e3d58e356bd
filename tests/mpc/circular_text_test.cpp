// The "Issued" line and the preformatted text of an MPEC page.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "mpc/circular_text.hpp"

namespace orvanta {
namespace {

TEST(PublicationTime, IssuedLineInItsPrintedForms) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"<b>M.P.E.C. 2026-K12          Issued 2026 May 25, 14:03 UT", "2026-05-25T14:03:00Z"},
        {"Issued 2026 Jan. 5, 9:30 UT", "2026-01-05T09:30:00Z"},
        {"Issued 2024 December 20, 15:21 UT", "2024-12-20T15:21:00Z"},
        {"Issued 2006 Sept. 7, 17:35 UT", "2006-09-07T17:35:00Z"},
        {"Issued\n2026  May\t25,\n0:05  UT", "2026-05-25T00:05:00Z"},
        {"issued 2026 May 25, 14:03 UT", std::nullopt},   // case matters
        {"Issued 2026 MAY 25, 14:03 UT", std::nullopt},   // month in capitals is not in the table
        {"Issued 2026 Mai 25, 14:03 UT", std::nullopt},
        {"Issued 2026 May 25 14:03 UT", std::nullopt},    // no comma
        {"Issued 2026 May 25, 14:03", std::nullopt},      // no UT
        {"Issued 2026 Feb. 30, 10:00 UT", std::nullopt},  // no such day
        {"Issued 2026 May 25, 25:00 UT", std::nullopt},
        {"Issued 2026 May 25, 14:61 UT", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [page, expected] : cases) {
        SCOPED_TRACE(page);
        EXPECT_EQ(iso_or_none(parse_publication_datetime(page)), expected);
    }
}

TEST(PreText, FirstBlockWithTagsRemovedAndReferencesDecoded) {
    const std::string page =
        "<html><p>before</p><PRE class=\"circular\">\n<b>M.P.E.C. 2026-K12</b>\n"
        "     <a href=\"/db?x=1&amp;y=2\">K26K00A</a>*1C2026 &lt;05&gt; &amp; A&#96;s\n"
        "c<>d, a < b\n</Pre><pre>second</pre></html>";
    EXPECT_EQ(extract_pre_text(page), "\nM.P.E.C. 2026-K12\n     K26K00A*1C2026 <05> & A`s\nc<>d, a < b\n");
    // A "<" with a ">" somewhere after it opens a tag up to there.
    EXPECT_EQ(extract_pre_text("<pre>a < b\nand c > d</pre>"), "a  d");
}

TEST(PreText, PageWithoutCompleteBlockIsStrippedToOneLine) {
    EXPECT_EQ(extract_pre_text("<p>Observations:</p>\n<b>line</b>\n  two &amp; three"), "Observations: line two & three");
    EXPECT_EQ(extract_pre_text("<pre>\nObservations:\nline\n"), "Observations: line");  // never closed
    EXPECT_EQ(extract_pre_text("<preview>x</preview>"), "x");
    EXPECT_EQ(extract_pre_text(""), "");
}

}  // namespace
}  // namespace orvanta
