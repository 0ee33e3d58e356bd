// The page parsers on real circulars, against values read off the pages by eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

#include "core/file_io.hpp"
#include "mpec_page/mpec_page_parser.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

struct RealPage {
    const char* file;
    const char* published;
    size_t observations;
    std::optional<std::string> first;
    std::optional<std::string> last;
    size_t block_size;
    const char* block_station;
    std::optional<double> rms;
    long rms_count;
    std::optional<double> block_rms;
    std::optional<double> uncertainty;
};

const RealPage REAL_PAGES[] = {
    // 53 observations, one residual rejected (718); discovery: four G96 lines of 2024 Dec. 19.
    {"K24Y17.html", "2024-12-20T15:21:00Z", 53, "2024-12-19T07:51:44Z", "2024-12-20T12:31:05Z", 4, "G96", 0.652, 52,
     0.346, 5.0},
    {"K21T62.html", "2021-10-04T14:24:00Z", 29, "2021-10-03T04:55:37Z", "2021-10-04T04:08:40Z", 4, "G96", 0.378, 29,
     0.424, 7.0},
    // A Daily Orbit Update: its "New observations:" run to the end without a section heading
    // after them, so no observation section is found; no orbit, no residuals.
    {"K04O02.html", "2004-07-16T06:08:00Z", 0, std::nullopt, std::nullopt, 0, "", std::nullopt, 0, std::nullopt,
     std::nullopt},
};

void PrintTo(const RealPage& page, std::ostream* out) { *out << page.file; }

class RealMpecPage : public ::testing::TestWithParam<RealPage> {};

TEST_P(RealMpecPage, ParsesToTheValuesPrintedOnThePage) {
    ORVANTA_REAL_FIXTURES(real_dir);
    const RealPage& expected = GetParam();
    const std::string page = read_text_file(real_dir / "mpec" / expected.file);

    EXPECT_EQ(iso_or_none(parse_publication_datetime(page)), expected.published);

    const auto times = parse_observation_datetimes(page);
    ASSERT_EQ(times.size(), expected.observations);
    std::optional<Instant> first, last;
    if (!times.empty()) {
        first = *std::min_element(times.begin(), times.end());
        last = *std::max_element(times.begin(), times.end());
    }
    EXPECT_EQ(iso_or_none(first), expected.first);
    EXPECT_EQ(iso_or_none(last), expected.last);

    auto observations = parse_observations(page);
    ASSERT_EQ(observations.size(), expected.observations);
    // The section read in one pass with its lines is the section found on its own.
    const ParsedMpecPage parsed(page);
    EXPECT_EQ(parsed.observation_section(), observation_section_view(parsed.pre_text()));
    assign_residuals(observations, parse_residual_entries(page));
    const ResidualSummary rms = residual_rms(observations);
    EXPECT_EQ(rms.value, expected.rms);
    EXPECT_EQ(rms.count, expected.rms_count);

    const auto block = discovery_block(observations);
    ASSERT_EQ(block.size(), expected.block_size);
    for (const auto& observation : block) EXPECT_EQ(observation.station, expected.block_station);
    if (!block.empty()) {
        EXPECT_TRUE(block.front().is_discovery);
    }
    EXPECT_EQ(residual_rms(block).value, expected.block_rms);

    EXPECT_EQ(parse_mpec_uncertainty(page), expected.uncertainty);
    EXPECT_EQ(parse_comet_mean_residual(page), ResidualSummary{});
}

INSTANTIATE_TEST_SUITE_P(Pages, RealMpecPage, ::testing::ValuesIn(REAL_PAGES),
                         [](const ::testing::TestParamInfo<RealPage>& page) {
                             return std::string(page.param.file).substr(0, 6);
                         });

// The residual block is printed in columns read from top to bottom; read so, its entries follow
// the observations one for one, whatever night and station run on from one column into the next.
TEST(RealMpecResiduals, EntriesFollowTheObservationsColumnByColumn) {
    ORVANTA_REAL_FIXTURES(real_dir);
    for (const char* file : {"K24Y17.html", "K21T62.html"}) {
        SCOPED_TRACE(file);
        const std::string page = read_text_file(real_dir / "mpec" / file);
        auto observations = parse_observations(page);
        const auto entries = parse_residual_entries(page);
        ASSERT_EQ(entries.size(), observations.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].yymmdd, yymmdd_from_datetime(observations[i].observed_at)) << "entry " << i;
            EXPECT_EQ(entries[i].station, observations[i].station) << "entry " << i;
        }
        assign_residuals(observations, entries);
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].rejected) {
                EXPECT_FALSE(observations[i].residual_norm) << "observation " << i;
            } else {
                EXPECT_EQ(observations[i].residual_ra, entries[i].residual_ra) << "observation " << i;
                EXPECT_EQ(observations[i].residual_dec, entries[i].residual_dec) << "observation " << i;
            }
        }
    }
}

// Residuals read off the printed block for observations whose night and station continue into
// another column (and the rejected pair of MPEC 2024-Y17).
struct PrintedResidual {
    const char* file;
    size_t observation;  // position among the observation lines
    const char* station;
    std::optional<double> ra;  // absent: rejected, printed in parentheses
    std::optional<double> dec;
};

TEST(RealMpecResiduals, EachObservationGetsTheResidualPrintedInItsPlace) {
    ORVANTA_REAL_FIXTURES(real_dir);
    const PrintedResidual printed[] = {
        {"K24Y17.html", 0, "G96", -0.2, 0.0},    // left column, first row
        {"K24Y17.html", 17, "Q10", -0.5, -0.6},  // left column, last row
        {"K24Y17.html", 18, "P13", -0.1, 0.5},   // middle column, first row: 4th P13 of the night
        {"K24Y17.html", 19, "P13", 0.1, 0.3},
        {"K24Y17.html", 20, "Q10", -0.5, 0.8},
        {"K24Y17.html", 45, "718", -0.4, 1.2},
        {"K24Y17.html", 46, "718", std::nullopt, std::nullopt},  // (1.6-  2.1+)
        {"K24Y17.html", 47, "718", 1.2, 0.2},
        {"K24Y17.html", 52, "900", 0.0, -0.7},
        {"K21T62.html", 10, "L01", 0.4, -0.1},  // 3rd L01, middle column, first row
        {"K21T62.html", 20, "Z99", -0.1, 0.3},  // 3rd Z99, right column, first row
        {"K21T62.html", 28, "734", 0.3, -0.1},
    };
    for (const PrintedResidual& expected : printed) {
        SCOPED_TRACE(std::string(expected.file) + " observation " + std::to_string(expected.observation));
        const std::string page = read_text_file(real_dir / "mpec" / expected.file);
        auto observations = parse_observations(page);
        assign_residuals(observations, parse_residual_entries(page));
        ASSERT_LT(expected.observation, observations.size());
        const ObservationRecord& observation = observations[expected.observation];
        EXPECT_EQ(observation.station, expected.station);
        EXPECT_EQ(observation.residual_ra, expected.ra);
        EXPECT_EQ(observation.residual_dec, expected.dec);
        EXPECT_EQ(observation.residual_norm.has_value(), expected.ra.has_value());
    }
}

TEST(RealMpecObservations, KeepTheWholeLineAndItsMarks) {
    ORVANTA_REAL_FIXTURES(real_dir);
    const auto observations = parse_observations(read_text_file(real_dir / "mpec" / "K24Y17.html"));
    ASSERT_EQ(observations.size(), 53u);
    EXPECT_EQ(observations[0].line,
              "     K24Y00D*1C2024 12 19.32759605 35 24.610+45 49 27.80         17.94GVEY017G96");
    EXPECT_EQ(std::count_if(observations.begin(), observations.end(), [](const auto& o) { return o.is_discovery; }),
              1);
    EXPECT_EQ(observations[45].line, "     K24Y00D  C2024 12 20.12591 03 55 42.17 +61 20 21.5          16.9  rEY017718");
}

}  // namespace
}  // namespace orvanta
