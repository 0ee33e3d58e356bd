// The own stations of a circular from the cache alone: a cached page and cached WAMO answers in the
// real shape, with figures computed by hand from their times.
#include "mpec_analysis/own_stations.hpp"

#include <gtest/gtest.h>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "tests/support/own_station_fixture.hpp"
#include "tests/support/test_env.hpp"
#include "wamo/wamo_query.hpp"

namespace orvanta {
namespace {

using testing::install_own_station_fixture;
using testing::TempProgramFolder;
using Codes = std::vector<std::string>;

Instant at(const char* text) { return parse_iso_datetime(text).value(); }

std::optional<std::string> text_of(std::optional<Instant> instant) { return iso_or_none(instant); }

TEST(OwnStations, FiguresOfTheFixtureByHand) {
    TempProgramFolder folder;
    const CacheRecord record = install_own_station_fixture();
    struct Case {
        Codes stations;
        long count;
        std::optional<std::string> first, last, submission;
        std::optional<double> days;  // publication 2026-05-21 06:00:00 minus the submission
    };
    const Case cases[] = {
        // Five lines; the latest submission is the second one of the 703 line of May 20.
        {{"G96", "703"}, 5, "2026-05-19T04:30:00Z", "2026-05-20T06:00:00Z", "2026-05-20T07:05:20Z",
         (22 * 3600 + 54 * 60 + 40) / 86400.0},
        // The second G96 line is named only by the discovery answer, under a key with trailing blanks.
        {{"G96"}, 2, "2026-05-19T04:30:00Z", "2026-05-19T04:46:00Z", "2026-05-19T05:20:45Z",
         (48 * 3600 + 39 * 60 + 15) / 86400.0},
        {{"J95"}, 1, "2026-05-20T05:15:00Z", "2026-05-20T05:15:00Z", "2026-05-20T08:00:00Z", 22.0 / 24.0},
        // An entry without a submission time: observed, never submitted.
        {{"Z80"}, 1, "2026-05-20T07:41:51Z", "2026-05-20T07:41:51Z", std::nullopt, std::nullopt},
        {{"F51"}, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string what = joined(c.stations, ", ");
        const OwnStationFigures figures = own_station_figures(record, c.stations);
        EXPECT_EQ(figures.observation_count(), c.count) << what;
        EXPECT_EQ(text_of(figures.first_observation), c.first) << what;
        EXPECT_EQ(text_of(figures.last_observation), c.last) << what;
        EXPECT_EQ(text_of(figures.last_submission), c.submission) << what;
        EXPECT_EQ(text_of(figures.publication), "2026-05-21T06:00:00Z") << what;
        ASSERT_EQ(figures.days_pub_minus_last_submission().has_value(), c.days.has_value()) << what;
        if (c.days) {
            EXPECT_NEAR(*figures.days_pub_minus_last_submission(), *c.days, 1e-12) << what;
        }
    }

    const OwnStationFigures both = own_station_figures(record, Codes{"G96", "703"});
    EXPECT_NEAR(both.days_pub_minus_first().value(), (49 * 3600 + 30 * 60) / 86400.0, 1e-12);
    EXPECT_NEAR(both.days_pub_minus_last().value(), 1.0, 1e-12);
    const std::vector<OwnObservation> expected{
        {"G96", at("2026-05-19T04:30:00Z"), at("2026-05-19T05:10:12Z")},
        {"G96", at("2026-05-19T04:46:00Z"), at("2026-05-19T05:20:45Z")},
        {"703", at("2026-05-19T15:00:00Z"), at("2026-05-19T15:40:00Z")},
        {"703", at("2026-05-19T15:15:00Z"), at("2026-05-19T15:40:00Z")},
        {"703", at("2026-05-20T06:00:00Z"), at("2026-05-20T07:05:20Z")},
    };
    EXPECT_EQ(both.observations, expected);
}

TEST(OwnStations, MissingOrBrokenCacheFilesLeaveValuesAbsent) {
    TempProgramFolder folder;
    CacheRecord record = install_own_station_fixture();
    const Codes stations{"G96", "703"};

    // No WAMO answers: the observations stand, without submissions.
    write_file_atomic(wamo_cache_path(record.mpec, WAMO_SCOPE_ALL), "{kaputt");
    std::filesystem::remove(wamo_cache_path(record.mpec));
    OwnStationFigures figures = own_station_figures(record, stations);
    EXPECT_EQ(figures.observation_count(), 5);
    EXPECT_FALSE(figures.last_submission.has_value());
    EXPECT_FALSE(figures.days_pub_minus_last_submission().has_value());

    // A record without its publication time takes the page's "Issued" line.
    record.publication_datetime.reset();
    EXPECT_EQ(text_of(own_station_figures(record, stations).publication), "2026-05-21T06:00:00Z");

    // No page: no own observations.
    std::filesystem::remove(cache_path_for_mpec(record.mpec));
    EXPECT_EQ(own_station_figures(record, stations).observation_count(), 0);
    // No stations: nothing is read.
    EXPECT_EQ(own_station_figures(record, {}).observation_count(), 0);
}

TEST(OwnStations, TableLooksUpRecordsWithOwnObservations) {
    TempProgramFolder folder;
    const CacheRecord fixture = install_own_station_fixture();
    CacheRecord other;
    other.mpec = "2026-K99";  // no cached page
    const std::vector<CacheRecord> records{fixture, other, fixture};

    const OwnStationTable none({}, records);
    EXPECT_FALSE(none.active());
    EXPECT_EQ(none.find(fixture.mpec), nullptr);

    const OwnStationTable table({"703"}, records);
    EXPECT_TRUE(table.active());
    EXPECT_EQ(table.stations(), Codes{"703"});
    EXPECT_EQ(table.records_with_observations(), 1u);
    ASSERT_NE(table.find("2026-K31"), nullptr);
    EXPECT_EQ(table.find("2026-K31")->observation_count(), 3);
    EXPECT_EQ(table.find("2026-K99"), nullptr);
}

TEST(OwnStations, LinesAreMatchedToTheirSubmissionsWithoutTrailingBlanks) {
    ObservationRecord own;
    own.line = "     K26K31A*1C2026 05 19.18750008 43 23.371-03 35 10.93         18.6 GVEK031G96";
    own.station = "G96";
    own.observed_at = at("2026-05-19T04:30:00Z");
    ObservationRecord foreign = own;
    foreign.line = "     K26K31A 1C2026 05 19.18750008 43 23.371-03 35 10.93         18.6 GVEK031F51";
    foreign.station = "F51";
    const Json answer = Json::parse(R"({"found": [
        {")" + own.line + R"(  ": [{"submission_id": "2026-05-19T05:00:00.900_0000Ab"},
                                    {"submission_block_id": "2026-05-19T05:30:00.100_0000Ac_01"},
                                    {"submission_id": "kein Zeitpunkt"}]},
        {")" + foreign.line + R"(": [{"submission_id": "2026-05-19T09:00:00.000_0000Ad"}]}]})");
    const std::vector<ObservationRecord> lines{own, foreign};
    const OwnStationFigures figures =
        own_station_figures_from(lines, std::vector<Json>{answer}, Codes{"G96"}, at("2026-05-19T06:00:00Z"));
    ASSERT_EQ(figures.observation_count(), 1);
    // The latest of the line's entries, its fraction dropped; the other station's later one does not count.
    EXPECT_EQ(text_of(figures.last_submission), "2026-05-19T05:30:00Z");
    EXPECT_NEAR(figures.days_pub_minus_last_submission().value(), 0.5 / 24.0, 1e-12);
}

}  // namespace
}  // namespace orvanta
