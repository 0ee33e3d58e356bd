// The comet mean residual and the uncertainty parameter U.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/file_io.hpp"
#include "mpec_page/mpec_page_parser.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

// Wraps each case in a minimal html page with a pre block, with the text on lines of its own, the
// way a circular prints it.
std::string pre(const std::string& text) { return "<html><pre>\n" + text + "\n</pre></html>"; }

TEST(CometMeanResidual, BothPrintedFormsAndTheSentencesPoint) {
    // The mark form puts the arc-second sign where the decimal point goes: 1"23 reads as 1.23 and
    // 2". as 2.0. Values are rounded to three places (0.12345 gives 0.123), and case and line
    // breaks are ignored. A count that follows the residual, or that is not a number, gives the
    // empty summary.
    const std::pair<std::string, ResidualSummary> cases[] = {
        {"From 4943 observations 2009 Aug. 13-2011 Dec. 4, mean residual 0\".4.", {0.4, 4943}},
        {"From 26 observations 2026 May 20-22, mean residual 0\".45", {0.45, 26}},
        {"From 12 observations 2026 May 20-22, mean residual 1\"23.", {1.23, 12}},
        {"From 12 observations 2026 May 20-22, mean residual 2\".", {2.0, 12}},
        {"From 45 observations, then other words, then mean residual 0.52", {0.52, 45}},
        {"From 45 observations 2003 Dec. 20-2004 Jan. 15, mean residual 0.52.", {0.52, 45}},
        {"FROM 7 OBSERVATIONS\n2026 May 20-22,\nMEAN RESIDUAL 0.12345.", {0.123, 7}},
        {"From 45 observations 2003 Dec. 20-2004 Jan. 15.", {}},
        {"mean residual 0.52 from 45 observations", {}},
        {"From many observations, mean residual 0.52.", {}},
        {"", {}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // SCOPED_TRACE names the failing text in the report.
        EXPECT_EQ(parse_comet_mean_residual(pre(text)), expected);
    }
}

TEST(CometMeanResidual, HandMadeCometCircularsInBothForms) {
    const std::pair<const char*, ResidualSummary> cases[] = {
        {"comet_mean_residual_mark.html", {0.4, 6}},
        {"comet_mean_residual_plain.html", {0.52, 45}},
    };
    for (const auto& [file, expected] : cases) {
        SCOPED_TRACE(file);
        // Both fixtures are hand-made comet circulars, one for each printed form.
        const std::string page = read_text_file(testing::project_fixture_dir() / "mpec_page" / file);
        EXPECT_EQ(parse_comet_mean_residual(page), expected);
        // No residual block: the printed mean residual is all there is.
        auto observations = parse_observations(page);
        EXPECT_FALSE(observations.empty());
        // With no residual entries, no observation gets a norm, so the RMS below stays the empty
        // summary.
        assign_residuals(observations, parse_residual_entries(page));
        EXPECT_EQ(residual_rms(observations), ResidualSummary{});
        // These fixtures print no U, but the publication date is still found.
        EXPECT_FALSE(parse_mpec_uncertainty(page));
        EXPECT_TRUE(parse_publication_datetime(page));
    }
}

TEST(CometCircular, ObservationsAndDiscoveryOfTheMarkForm) {
    const std::string page =
        read_text_file(testing::project_fixture_dir() / "mpec_page" / "comet_mean_residual_mark.html");
    // The expected value is compared as an ISO string, so a missing date would show up as a
    // mismatch.
    EXPECT_EQ(iso_or_none(parse_publication_datetime(page)), "2026-05-23T11:42:00Z");
    const auto observations = parse_observations(page);
    ASSERT_EQ(observations.size(), 6u);
    const auto block = discovery_block(observations);
    ASSERT_EQ(block.size(), 3u);  // the three F51 lines of May 20, within 34 minutes
    EXPECT_EQ(block.back().station, "F51");
    // The last line is from another station, so the discovery block is a leading part of the list,
    // not all of it.
    EXPECT_EQ(observations.back().station, "J95");
}

TEST(Uncertainty, CapitalUBeforeANumberInTheOrbitalElements) {
    // U counts only as a capital after white space, with a number that ends at a word boundary.
    // The search stops at the residual heading or the ephemeris. Without an orbital-elements
    // heading, the P H G U line is still read, and U with no number gives nothing.
    const std::pair<std::string, std::optional<double>> cases[] = {
        {"Orbital elements:\nP   1.06           H   27.37          G   0.15           U   5\n", 5.0},
        {"Orbital elements:\nP   1.06           H   27.37          G   0.15           U   5.3\n", 5.3},
        {"Orbital elements:\nU 7", 7.0},  // at the start of the block
        {"Orbital elements:\nG   0.15 U   9a\n", std::nullopt},  // no word boundary after the number
        {"Orbital elements:\nG   0.15 u   5\n", std::nullopt},  // small u
        {"Orbital elements:\nG   0.15XU   5\n", std::nullopt},  // not after white space
        {"Orbital elements:\nG 0.15\nResiduals in seconds of arc\n  U 4\n", std::nullopt},  // after the block
        {"Orbital elements:\nG 0.15\n Ephemeris:\nU 4\n", std::nullopt},
        {"no heading, but\nP   1.41           H   25.64          G   0.15           U   8\n", 8.0},
        {"A. U. Tomatic", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_mpec_uncertainty(pre(text)), expected);
    }
}

}  // namespace
}  // namespace orvanta
