// The parsed page as one value: what it holds, and that copies of it stay whole.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/file_io.hpp"
#include "mpec_page/mpec_page_parser.hpp"
#include "tests/support/synthetic_mpec_page.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

// A small circular: two observations (the first starred), orbital elements with U and a residual
// block whose second entry belongs to the second observation.
constexpr std::string_view SMALL_PAGE =
    "<html><body><pre>\n"
    "M.P.E.C. 2026-K12                                Issued 2026 May 25, 14:03 UT\n"
    "Observations:\n"
    "     K26K00A*C2026 05 20.12500015 02 11.21 +21 14 03.8          18.9 GVEK012F51\n"
    "     K26K00A C2026 05 20.13500015 02 12.21 +21 14 04.8          18.9 GVEK012F51\n"
    "\n"
    "Orbital elements:\n"
    "   U   6\n"
    "\n"
    "Residuals in seconds of arc\n"
    "260520 F51  0.3+  0.4-    260520 F51  1.2-  0.5+\n"
    "\n"
    "Ephemeris:\n"
    "</pre></body></html>\n";

TEST(ParsedMpecPage, HoldsEverythingTheAnalysisReadsFromThePage) {
    const ParsedMpecPage page(SMALL_PAGE);
    EXPECT_EQ(iso_or_none(page.publication_datetime()), "2026-05-25T14:03:00Z");
    EXPECT_EQ(page.observation_datetimes().size(), 2u);
    ASSERT_EQ(page.observations().size(), 2u);
    EXPECT_EQ(page.observations()[1].residual_ra, -1.2);
    EXPECT_EQ(page.observations()[1].residual_dec, 0.5);
    EXPECT_EQ(page.residual_entries().size(), 2u);
    EXPECT_EQ(page.uncertainty(), 6.0);
    EXPECT_EQ(page.comet_mean_residual(), ResidualSummary{});
    EXPECT_EQ(page.observation_section(), observation_section(page.pre_text()));
    EXPECT_EQ(page.residual_section(), residual_section(page.pre_text()));
    EXPECT_EQ(page.orbital_elements(), "U   6");

    // The page functions keep their results: observations come without residuals.
    const auto plain = parse_observations(SMALL_PAGE);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_FALSE(plain[1].residual_norm);
    EXPECT_EQ(plain[1].line, page.observations()[1].line);
}

TEST(ParsedMpecPage, CopiesAndMovesKeepTheirSections) {
    // A page long enough that its text does not sit inside the value itself.
    const std::string html = testing::synthetic_mpec_page(20000).html;
    std::optional<ParsedMpecPage> original(std::in_place, html);
    const std::string observations(original->observation_section());
    const std::string residuals(original->residual_section());
    ASSERT_FALSE(observations.empty());
    ASSERT_FALSE(residuals.empty());

    const ParsedMpecPage copy = *original;
    ParsedMpecPage moved = std::move(*original);
    original.reset();
    for (const ParsedMpecPage* page : {&copy, static_cast<const ParsedMpecPage*>(&moved)}) {
        EXPECT_EQ(page->observation_section(), observations);
        EXPECT_EQ(page->residual_section(), residuals);
        EXPECT_EQ(page->observations().size(), page->observation_datetimes().size());
    }
}

TEST(ParsedMpecPage, APageWithoutPreformattedBlockGivesEmptyParts) {
    const ParsedMpecPage page("<html><body>Issued 2026 May 25, 14:03 UT<p>Observations:\nnichts</body></html>");
    EXPECT_TRUE(page.publication_datetime().has_value());
    EXPECT_TRUE(page.observation_datetimes().empty());
    EXPECT_TRUE(page.observations().empty());
    EXPECT_TRUE(page.observation_section().empty());
    EXPECT_TRUE(page.residual_section().empty());
    EXPECT_FALSE(page.uncertainty().has_value());
}

}  // namespace
}  // namespace orvanta
