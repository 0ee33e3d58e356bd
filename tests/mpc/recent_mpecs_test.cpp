// The recent-MPEC index, the summary of one MPEC page, the link to the MPEC before it, and the
// map form of an entry.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "mpc/recent_mpecs.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

class RecentMpecs : public ::testing::Test {
protected:
    testing::ScopedEnv base_{"ORVANTA_BASE_URL", "https://mpc.example"};
};

// Builds one index entry in the shape the parser reads: a list item whose anchor holds "MPEC" and
// the identifier, the listed date in parentheses, then a nested list carrying the title. The file
// name only goes into the href, so a test can reuse one placeholder for many entries.
std::string index_entry(const std::string& mpec, const std::string& file, const std::string& title) {
    return fmt::format("<p><li><a href=\"/mpec/K26/{}.html\"><i>MPEC</i> {}</a> (2026 May 25)\n<ul><li>{}</ul>\n",
                       file, mpec, title);
}

// Reduces parsed entries to their identifiers in order, so that order and count are checked in one
// comparison.
std::vector<std::string> identifiers(const std::vector<RecentMpec>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) result.push_back(entry.mpec);
    return result;
}

TEST_F(RecentMpecs, IndexPageGivesEntriesInPageOrder) {
    const std::string page = read_text_file(testing::project_fixture_dir() / "mpc" / "RecentMPECs.html");
    const auto entries = parse_recent_mpecs(page);
    EXPECT_EQ(identifiers(entries), (std::vector<std::string>{"2026-K23", "2026-K22", "2026-K21", "2026-K20",
                                                              "2026-K19", "2026-J123"}));
    // The relative href of the fixture page comes back joined to the base URL, and the listed date
    // is the text inside the parentheses.
    EXPECT_EQ(entries[0], (RecentMpec{"2026-K23", "2026 KD", "https://mpc.example/mpec/K26/K26K23.html", "2026 May 25"}));
    EXPECT_EQ(entries[2].title, "COMET C/2026 K1 (PANSTARRS)");
    EXPECT_EQ(entries[3].title, "2026 KB & 2026 KC");
    // An href that is already absolute is kept as it stands and is not moved to the base URL.
    EXPECT_EQ(entries[5].link, "https://www.minorplanetcenter.net/mpec/K26/K26JC3.html");  // absolute stays
    EXPECT_EQ(entries[5].listed_date, "2026 May 15");
    // The second argument caps the count and keeps the first entries in page order, which here are
    // the two newest.
    EXPECT_EQ(identifiers(parse_recent_mpecs(page, 2)), (std::vector<std::string>{"2026-K23", "2026-K22"}));
}

// Without a limit argument at most 100 entries are kept. With 150 entries listed from K150 down to
// K01, the result runs from K150 through K51.
TEST_F(RecentMpecs, LimitKeepsTheFirstEntries) {
    std::string page = "<h2>Recent</h2><p>The following list gives the newest first.\n<ul>\n";
    // Entries are written newest first, the same order the index page uses.
    for (int number = 150; number >= 1; --number) {
        page += index_entry(fmt::format("2026-K{:02d}", number), "x", fmt::format("2026 K{}", number));
    }
    const auto entries = parse_recent_mpecs(page);
    ASSERT_EQ(entries.size(), 100u);
    EXPECT_EQ(entries.front().mpec, "2026-K150");
    EXPECT_EQ(entries.back().mpec, "2026-K51");
}

// Once "The following list" appears, anchors before it are not read, so a sidebar link ahead of
// the list is not taken as an entry.
TEST_F(RecentMpecs, OnlyEntriesAfterTheListIntroductionCount) {
    const std::string sidebar = index_entry("2026-K99", "K26K99", "from the sidebar");
    const std::string list = index_entry("2026-K12", "K26K12", "2026 KA");
    EXPECT_EQ(identifiers(parse_recent_mpecs(sidebar + "The following list\n" + list)),
              std::vector<std::string>{"2026-K12"});
    // Without the introduction the page is searched from its start.
    EXPECT_EQ(identifiers(parse_recent_mpecs(sidebar + list)), (std::vector<std::string>{"2026-K99", "2026-K12"}));
    // Tags in any case, blanks anywhere, and an entry without its title list skipped.
    const auto entries = parse_recent_mpecs(
        "<P> <LI>\n<A\nHREF=\"/a\"><I>MPEC</I>\n2026-K12 </A>(2026 May 25)\n<UL> <LI><b>2026 KA</b> \n</UL>"
        "<p><li><a href=\"/b\"><i>MPEC</i> 2026-K11</a> (2026 May 25) <b>x</b>"
        "<p><li><a href=\"/c\"><i>MPEC</i> 2026-K10</a> (2026 May 24)<ul><li>2026 KB</ul>");
    // K11 has no nested title list and is dropped. K12's title loses its bold tags and trailing
    // blanks.
    EXPECT_EQ(identifiers(entries), (std::vector<std::string>{"2026-K12", "2026-K10"}));
    EXPECT_EQ(entries[0].title, "2026 KA");
}

// Each page lacks a complete entry after the introduction: the page is empty, the list is empty,
// the only entry stands before the introduction, an entry is cut off inside its date, or a title
// list never closes. Every one of these must raise the same error.
TEST_F(RecentMpecs, IndexWithoutEntriesRaises) {
    const std::string big_broken(5 * 1024 * 1024, '(');
    const std::string pages[] = {
        "",
        "<html>The following list is empty.</html>",
        index_entry("2026-K12", "K26K12", "2026 KA") + "The following list",
        "The following list" + std::string(200000, ' ') + "<p><li><a href=\"/x\"><i>MPEC</i> 2026-K12</a> (2026",
        "The following list <p><li><a href=\"/x\"><i>MPEC</i> 2026-K12</a> (2026 May 25)<ul><li>no end" + big_broken,
    };
    for (const std::string& page : pages) {
        // Only the first 80 characters of a failing page go into the trace; the larger pages would
        // flood the output.
        SCOPED_TRACE(page.substr(0, 80));
        try {
            parse_recent_mpecs(page);
            // This line is reached only if the parser returned instead of throwing.
            ADD_FAILURE() << "no error";
        } catch (const OrvantaError& error) {
            EXPECT_STREQ(error.what(), "Keine MPEC-Einträge auf der Recent-MPECs-Seite gefunden.");
        }
    }
}

TEST_F(RecentMpecs, SummaryOfACometCircular) {
    const std::string page =
        read_text_file(testing::project_fixture_dir() / "mpec_page" / "comet_mean_residual_mark.html");
    // The identifier found on the page, K21, takes precedence over the fallback "2026-K99". The
    // date also comes from the page.
    EXPECT_EQ(parse_mpec_summary_from_page(page, "https://mpc.example/mpec/K26/K26K21.html", "2026-K99"),
              (RecentMpec{"2026-K21", "COMET C/2026 K1 (PANSTARRS)", "https://mpc.example/mpec/K26/K26K21.html",
                          "2026 May 23"}));
}

// With no identifier on the page, the fallback is trimmed and used. The title is the first text
// line after the boilerplate lines, with &amp; unescaped and the blanks trimmed. "Issued 2026 Jan.
// 5" becomes "2026 Jan 05".
TEST_F(RecentMpecs, SummaryFallsBackToFallbackIdentifierAndCircularLines) {
    const std::string page =
        "<pre>\n<b>Issued 2026 Jan. 5, 9:30 UT\n\n   The Minor Planet Electronic Circulars contain\n"
        "  URL https://www.minorplanetcenter.net/    ISSN 1523-6714\n\n    2026 AB &amp; friends   \n</pre>";
    EXPECT_EQ(parse_mpec_summary_from_page(page, "L", " 2026-A12 "), (RecentMpec{"2026-A12", "2026 AB & friends",
                                                                               "L", "2026 Jan 05"}));
    // Small letters do not make an identifier; without "Issued" the date stays empty.
    EXPECT_EQ(parse_mpec_summary_from_page("<pre>M.P.E.C. 2026-k12\nA title\n</pre>", "L"),
              (RecentMpec{"", "A title", "L", ""}));
    // An empty page gives back only the link that was passed in.
    EXPECT_EQ(parse_mpec_summary_from_page("", "L"), (RecentMpec{"", "", "L", ""}));
}

TEST_F(RecentMpecs, SummaryOfRealPages) {
    ORVANTA_REAL_FIXTURES(real_dir);
    // Real circulars from three different years. The link "L" is only passed through, so it
    // appears unchanged in each expected value.
    const std::pair<const char*, RecentMpec> cases[] = {
        {"K24Y17.html", {"2024-Y17", "2024 YD", "L", "2024 Dec 20"}},
        {"K21T62.html", {"2021-T62", "2021 TB1", "L", "2021 Oct 04"}},
        {"K04O02.html", {"2004-O02", "DAILY ORBIT UPDATE (2004 JULY 16 UT)", "L", "2004 Jul 16"}},
    };
    for (const auto& [file, expected] : cases) {
        SCOPED_TRACE(file);
        EXPECT_EQ(parse_mpec_summary_from_page(read_text_file(real_dir / "mpec" / file), "L"), expected);
    }
}

TEST_F(RecentMpecs, PreviousLinkOfRealPages) {
    ORVANTA_REAL_FIXTURES(real_dir);
    const std::pair<const char*, const char*> cases[] = {
        {"K24Y17.html", "2024-Y16"}, {"K21T62.html", "2021-T61"}, {"K04O02.html", "2004-O01"}};
    for (const auto& [file, previous] : cases) {
        SCOPED_TRACE(file);
        const auto link = parse_previous_mpec_link(read_text_file(real_dir / "mpec" / file));
        ASSERT_TRUE(link);
        EXPECT_EQ(link->mpec, previous);
        EXPECT_EQ(link->link, fmt::format("https://mpc.example/mpec/K{0}/K{0}{1}.html", std::string(file).substr(1, 2),
                                          std::string(previous).substr(5)));
    }
}

// Builds a navigation link in the arrow-image form. "LArrow" marks the link back and "RArrow" the
// link forward.
std::string arrow_link(const std::string& mpec, const std::string& href, const char* arrow = "LArrow") {
    return fmt::format(
        "<a href=\"{}\"><img src=\"/iau/figs/{}.gif\" ALIGN=MIDDLE ALT=\"\"> Read <i>MPEC</i> {}</a>\n", href, arrow,
        mpec);
}

TEST_F(RecentMpecs, PreviousLinkChoices) {
    // The page's own identifier, K12, in the header line after "M.P.E.C."
    const std::string own = "<pre>\n<b>M.P.E.C. 2026-K12     Issued 2026 May 25, 14:03 UT\n</pre>\n";
    // Four labelled links: K11, then K05 (its label is split by a tag and a line break and written
    // in lower case), then K13, then an anchor with no identifier.
    const std::string labelled = "<a href=\"/k11\">MPEC 2026-K11</a> <a href=\"/k05\">see <i>mpec</i>\n2026-K05</a> "
                                 "<a href=\"/k13\">MPEC 2026-K13</a> <a href=\"/x\">no MPEC here</a>";
    struct Case {
        const char* name;
        std::string page;
        std::optional<RecentMpec> expected;
    };
    // With K12 known, the labelled pick is K11 rather than K05 or K13. Without it, the pick is
    // K13. When keys are equal, the link earlier on the page wins. An arrow link pointing back is
    // chosen directly.
    const Case cases[] = {
        {"arrow link", arrow_link("2026-K11", "/mpec/K26/K26K11.html") + own + arrow_link("2026-K13", "/n", "RArrow"),
         RecentMpec{"2026-K11", "", "https://mpc.example/mpec/K26/K26K11.html", ""}},
        {"labelled links below the own identifier", labelled + own,
         RecentMpec{"2026-K11", "", "https://mpc.example/k11", ""}},
        {"labelled links without own identifier", labelled, RecentMpec{"2026-K13", "", "https://mpc.example/k13", ""}},
        {"equal keys: first on the page",
         "<a href=\"/first\">MPEC 2026-K05</a><a href=\"/second\">MPEC 2026-K05</a>",
         RecentMpec{"2026-K05", "", "https://mpc.example/first", ""}},
        // The first MPEC of a half-month links only to the next one: that is no predecessor.
        {"only the next link", own + arrow_link("2026-K13", "/mpec/K26/K26K13.html", "RArrow"), std::nullopt},
        {"only a link to itself", own + "<a href=\"/self\">MPEC 2026-K12</a>", std::nullopt},
        {"no links", own, std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_previous_mpec_link(c.page), c.expected);
    }
}

TEST_F(RecentMpecs, MapFormBothWays) {
    const RecentMpec entry{"2026-K12", "2026 KA – Komet", "https://mpc.example/mpec/K26/K26K12.html", "2026 May 25"};
    // The dump keeps the key order mpec, title, link, listed_date and writes the en dash as-is
    // rather than as an escape.
    const Json map = recent_mpec_to_json(entry);
    EXPECT_EQ(map.dump(), "{\"mpec\":\"2026-K12\",\"title\":\"2026 KA – Komet\",\"link\":"
                          "\"https://mpc.example/mpec/K26/K26K12.html\",\"listed_date\":\"2026 May 25\"}");
    EXPECT_EQ(recent_mpec_from_dict(map), entry);

    // A numeric mpec is read as the text "2026". Missing fields become empty strings.
    EXPECT_EQ(recent_mpec_from_dict(Json::parse(R"({"mpec": 2026, "link": "L"})")),
              (RecentMpec{"2026", "", "L", ""}));
    // A null title reads as "", and a numeric listed_date reads as its text "5".
    EXPECT_EQ(recent_mpec_from_dict(Json::parse(R"({"mpec": "2026-K12", "link": "L", "title": null, "listed_date": 5})")),
              (RecentMpec{"2026-K12", "", "L", "5"}));
    // A missing mpec, a missing link, or a value that is not an object each give an empty
    // optional.
    for (const char* text : {R"({"link": "L"})", R"({"mpec": "2026-K12"})", R"(["2026-K12", "L"])", "null", "\"x\""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(recent_mpec_from_dict(Json::parse(text)));
    }
}

}  // namespace
}  // namespace orvanta
