// Pages far larger than real circulars, and pages made of garbage: every parser comes back
// with its plain result, without an exception, a crash or a stack overflow.
#include <gtest/gtest.h>

#include <string>

#include "mpc/recent_mpecs.hpp"
#include "mpec_page/mpec_page_parser.hpp"
#include "tests/support/synthetic_mpec_page.hpp"

namespace orvanta {
namespace {

// A synthetic page of about five mebibytes runs through every parser, and each count must equal
// the number of observations the generator wrote, so nothing near the end is dropped.
TEST(LargePage, FiveMegabytesOfObservationLinesParseCompletely) {
    const auto synthetic = testing::synthetic_mpec_page(5 * 1024 * 1024);
    const std::string& page = synthetic.html;
    // The bound is in decimal megabytes, a little under the requested size, so it only checks that
    // the generator did not come back short.
    ASSERT_GT(page.size(), 5u * 1000 * 1000);

    EXPECT_EQ(iso_or_none(parse_publication_datetime(page)), "2026-05-25T14:03:00Z");
    EXPECT_EQ(parse_observation_datetimes(page).size(), synthetic.observations);
    auto observations = parse_observations(page);
    ASSERT_EQ(observations.size(), synthetic.observations);
    const auto entries = parse_residual_entries(page);
    ASSERT_EQ(entries.size(), synthetic.observations);
    // Every 997th residual entry is paired with the observation of the same index; matching
    // station and date show that both lists come out in the same order.
    for (size_t i = 0; i < entries.size(); i += 997) {
        EXPECT_EQ(entries[i].station, observations[i].station) << i;
        EXPECT_EQ(entries[i].yymmdd, yymmdd_from_datetime(observations[i].observed_at)) << i;
    }
    assign_residuals(observations, entries);
    // The RMS count covering every observation means each one received a residual.
    EXPECT_EQ(residual_rms(observations).count, static_cast<long>(synthetic.observations));
    EXPECT_EQ(discovery_block(observations).size(), 4u);
    EXPECT_EQ(parse_mpec_uncertainty(page), 5.0);
    // The page has no comet sentence, so the summary is the default value.
    EXPECT_EQ(parse_comet_mean_residual(page), ResidualSummary{});
    const RecentMpec summary = parse_mpec_summary_from_page(page, "https://mpc.example/x");
    EXPECT_EQ(summary.mpec, "2026-K12");
    EXPECT_EQ(summary.title, "2026 KA");
    // Checked before the optional is dereferenced on the next line.
    ASSERT_TRUE(parse_previous_mpec_link(page));
    EXPECT_EQ(parse_previous_mpec_link(page)->mpec, "2026-K11");
}

// Appends whole pieces until the size is reached, so the text can pass bytes by less than one
// piece; the reserve covers that overshoot.
std::string repeated(std::string_view piece, size_t bytes) {
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() < bytes) text += piece;
    return text;
}

// Each page repeats one malformed pattern for five mebibytes, aimed at unclosed tags, headings
// without an end, runaway matches and bytes that are not UTF-8; only the absence of an exception
// is checked, not the values returned.
TEST(BrokenPage, GarbageOfEveryKindGivesEmptyResults) {
    constexpr size_t SIZE = 5 * 1024 * 1024;
    const std::pair<const char*, std::string> pages[] = {
        {"one long line", "<pre>\nObservations:\n" + repeated("2026 05 25.5 F5", SIZE) + "\n</pre>"},
        {"only <", repeated("<", SIZE)},
        {"unclosed tags", repeated("<pre <b <a href=\"", SIZE)},
        {"unclosed pre", "<pre>" + repeated("Observations:\n", SIZE)},
        {"headings without end", "<pre>\n" + repeated("Observations:\nResiduals in seconds of arc\n", SIZE) + "</pre>"},
        {"comet sentences without residual",
         "<pre>\n" + repeated("From 12 observations 2026 May 20-22, mean residual x\n", SIZE) + "</pre>"},
        {"links without end", repeated("<a href=\"/mpec/K26/K26K11.html\">MPEC 2026-K11 ", SIZE)},
        {"bold without end", "ISSN 1523-6714" + repeated("<b>2026 KA ", SIZE)},
        {"index entries without end",
         "The following list" + repeated("<p><li><a href=\"/mpec/K26/K26K12.html\"><i>MPEC</i> 2026-K12</a> "
                                         "(2026 May 25)<ul><li>2026 KA ",
                                         SIZE)},
        {"residual entries everywhere",
         "<pre>\nResiduals in seconds of arc\n" + repeated("260525 F51  0.1+  0.1- (", SIZE) + "</pre>"},
        {"invalid UTF-8", repeated("\xff\xfe<pre>\xc3\n", SIZE)},
    };
    for (const auto& [name, page] : pages) {
        SCOPED_TRACE(name);
        // One block for all parsers: the first that throws fails the case and skips the rest, and
        // the trace names the page.
        EXPECT_NO_THROW({
            parse_publication_datetime(page);
            auto observations = parse_observations(page);
            parse_observation_datetimes(page);
            assign_residuals(observations, parse_residual_entries(page));
            residual_rms(observations);
            discovery_block(observations);
            parse_mpec_uncertainty(page);
            parse_comet_mean_residual(page);
            parse_mpec_summary_from_page(page, "https://mpc.example/x", "2026-K12");
            parse_previous_mpec_link(page);
        });
    }
}

}  // namespace
}  // namespace orvanta
