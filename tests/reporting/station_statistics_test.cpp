/*
 * Tests the publication-delay statistics: linear-interpolated percentiles of delay lists, how a
 * record's discovery station is picked from its residual table, and how records are grouped by
 * station and by UTC publication month. It also covers the own-stations row built from an
 * OwnStationTable. Local helpers build CacheRecords whose discovery tables have the JSON shape the
 * residual analysis stores. The records go through publication_delay_statistics, and its result is
 * then checked directly and through station_statistics_json, station_table, own_records_table and
 * own_stations_summary. The own-stations test needs a temporary program folder holding cached
 * pages and WAMO answers for each MPEC before the OwnStationTable is made.
 */
#include "reporting/station_statistics.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/paths.hpp"
#include "reporting/station_tables.hpp"
#include "tests/support/own_station_fixture.hpp"
#include "tests/support/test_env.hpp"
#include "wamo/wamo_query.hpp"

namespace orvanta {
namespace {

// One observation of a discovery row: (station, observed_at).
using Seen = std::pair<std::string, std::string>;

// Discovery rows as the residual analysis stores them: one row per submission with its
// observation maps.
Json discovery_rows(const std::vector<std::vector<Seen>>& rows) {
    // Every row gets the same fixed submitted_at and each observation an empty obs80, so the tests
    // vary only the station and the observation time.
    Json table = Json::array();
    for (const auto& observations : rows) {
        Json row = Json::object();
        row["submitted_at"] = "2026-05-19T06:00:00Z";
        row["observations"] = Json::array();
        for (const auto& [station, observed_at] : observations) {
            Json observation = Json::object();
            observation["obs80"] = "";
            observation["station"] = station;
            // An empty time is stored as JSON null, not as an empty string; that is how the
            // tie-break cases get observations without a time.
            observation["observed_at"] = observed_at.empty() ? Json(nullptr) : Json(observed_at);
            row["observations"].push_back(observation);
        }
        table.push_back(row);
    }
    return table;
}

// Both observations come from the same station, so that station is always the discovery station of
// the record; an empty station leaves the discovery table unset.
CacheRecord record(const std::string& mpec, const std::string& station, std::optional<double> first,
                   std::optional<double> last, std::optional<double> submission,
                   std::optional<std::string> published = "2026-05-20T12:00:00Z", const std::string& source = "NEOCP") {
    CacheRecord r;
    r.mpec = mpec;
    r.source = source;
    // is_comet follows the source, so a PCCP record counts under pccp_count and a NEOCP record
    // under neocp_count, as F51 shows below.
    r.is_comet = source == "PCCP";
    r.publication_datetime = std::move(published);
    r.days_pub_minus_first = first;
    r.days_pub_minus_last = last;
    r.days_pub_minus_last_submission = submission;
    // Without discovery rows, discovery_station yields "", so such records (K04 below) land in the
    // unknown-station group.
    if (!station.empty()) {
        r.discovery_residual_table =
            discovery_rows({{{station, "2026-05-19T04:30:00Z"}, {station, "2026-05-19T04:46:00Z"}}});
    }
    return r;
}

void expect_near_optional(std::optional<double> actual, std::optional<double> expected, const std::string& what) {
    // Presence is asserted first, so the dereference below only runs when both sides hold a value.
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (expected) {
        EXPECT_NEAR(*actual, *expected, 1e-12) << what;
    }
}

// Each case feeds an unsorted list to summarise_delays. For {2.0, 1.0} the sorted list is 1, 2 and
// n - 1 = 1, so p25 = 1 + 0.25 * (2 - 1) = 1.25. In the five-value case the sorted list is -0.25,
// 0.75, 1.0, 1.001, 10.0; positions 1, 2 and 3 give 0.75, 1.0 and 1.001, and within_24h counts
// -0.25, 0.75 and 1.0 but not 1.001.
TEST(StationStatistics, PercentilesInterpolateLinearlyBetweenOrderStatistics) {
    struct Case {
        std::vector<double> values;  // in any order
        std::optional<double> p25, median, p75;
        long within_24h;
    };
    // Position (n - 1) * p: for four values 0.75, 1.5 and 2.25.
    const std::vector<Case> cases{
        {{}, std::nullopt, std::nullopt, std::nullopt, 0},
        {{0.4}, 0.4, 0.4, 0.4, 1},
        {{2.0, 1.0}, 1.25, 1.5, 1.75, 1},
        {{0.5, 2.5, 1.5}, 1.0, 1.5, 2.0, 1},
        {{4.0, 1.0, 3.0, 2.0}, 1.75, 2.5, 3.25, 1},
        // Negative delays stay and count as within 24 hours; exactly 1 day counts too.
        {{-0.25, 1.0, 1.001, 0.75, 10.0}, 0.75, 1.0, 1.001, 3},
    };
    for (const Case& c : cases) {
        // The value list joined by commas labels each failure.
        const std::string what = fmt::format("{}", fmt::join(c.values, ", "));
        const DelaySummary summary = summarise_delays(c.values);
        EXPECT_EQ(summary.count, static_cast<long>(c.values.size())) << what;
        expect_near_optional(summary.p25, c.p25, what + " p25");
        expect_near_optional(summary.median, c.median, what + " median");
        expect_near_optional(summary.p75, c.p75, what + " p75");
        EXPECT_EQ(summary.within_24h, c.within_24h) << what;
        // An empty list gives within_24h 0 but no share at all, rather than a share of 0.
        if (c.values.empty()) {
            EXPECT_FALSE(summary.within_24h_share.has_value());
        } else {
            // The share is within_24h / count, for example 3 / 5 = 0.6 for the five-value case.
            EXPECT_DOUBLE_EQ(summary.within_24h_share.value(),
                             static_cast<double>(c.within_24h) / static_cast<double>(c.values.size()))
                << what;
        }
    }
    // With five sorted values, h = 4 * p. At p = 0.1, h = 0.4 gives 10 + 0.4 * (20 - 10) = 14. At
    // p = 0.9, h = 3.6 gives 80 + 0.6 * (160 - 80) = 128. p = 0 and p = 1 hit the end points
    // exactly.
    const std::vector<double> sorted{10.0, 20.0, 40.0, 80.0, 160.0};
    EXPECT_DOUBLE_EQ(percentile_of_sorted(sorted, 0.0).value(), 10.0);
    EXPECT_DOUBLE_EQ(percentile_of_sorted(sorted, 0.1).value(), 14.0);   // h = 0.4
    EXPECT_DOUBLE_EQ(percentile_of_sorted(sorted, 0.9).value(), 128.0);  // h = 3.6
    EXPECT_DOUBLE_EQ(percentile_of_sorted(sorted, 1.0).value(), 160.0);
}

// Observation counts are summed over all rows of the table, not taken per row. The cases then
// check the tie-breaks in order: earlier time, then a time over no time, then the smaller code
// ("G96" < "T08"). Malformed shapes (no list, non-object rows, observations that are not a list,
// missing or non-string stations) all yield "".
TEST(StationStatistics, DiscoveryStationOfMixedAndEmptyBlocks) {
    struct Case {
        const char* what;
        Json rows;
        std::string station;
    };
    const std::vector<Case> cases{
        {"one station", discovery_rows({{{"G96", "2026-05-19T04:30:00Z"}}}), "G96"},
        {"most observations win, over rows",
         discovery_rows(
             {{{"F51", "2026-05-19T04:00:00Z"}, {"G96", "2026-05-19T04:30:00Z"}}, {{"G96", "2026-05-19T04:40:00Z"}}}),
         "G96"},
        {"a tie goes to the earliest observation",
         discovery_rows({{{"G96", "2026-05-19T04:30:00Z"}, {"T08", "2026-05-19T04:29:00Z"}}}), "T08"},
        {"a tie without times goes to the smaller code", discovery_rows({{{"T08", ""}, {"G96", ""}}}), "G96"},
        {"a time beats no time", discovery_rows({{{"G96", ""}, {"T08", "2026-05-19T04:29:00Z"}}}), "T08"},
        {"no rows", Json::array(), ""},
        {"rows without observations", Json::parse(R"([{"submitted_at": null}, 7, {"observations": {}}])"), ""},
        {"observations without station", Json::parse(R"([{"observations": [{"station": ""}, {"station": 5}, 3]}])"),
         ""},
        {"not a list", Json::object(), ""},
    };
    for (const Case& c : cases) {
        // A fresh record per case means only the discovery table can affect the result.
        CacheRecord r;
        r.discovery_residual_table = c.rows;
        EXPECT_EQ(discovery_station(r), c.station) << c.what;
    }
}

TEST(StationStatistics, StationsCountSplitAndSummariseTheirDelays) {
    // The discovery stations are G96 (K01, K03, K05), F51 (K02, K06), 703 (K07) and unknown (K04),
    // so the counts are 3, 2, 1 and 1. 703 sorts before the unknown station even though both have
    // one MPEC.
    const std::vector<CacheRecord> records{
        record("2026-K01", "G96", 1.0, 0.5, 0.5),
        record("2026-K02", "F51", 2.0, 1.0, std::nullopt, "2026-05-21T00:00:00Z", "PCCP"),
        record("2026-K03", "G96", 3.0, 2.0, 1.5),
        record("2026-K04", "", 0.2, 0.1, -0.05),  // no discovery rows; published before the submission
        record("2026-K05", "G96", 2.0, std::nullopt, 2.5),
        record("2026-K06", "F51", 1.0, 0.25, 0.75),
        record("2026-K07", "703", std::nullopt, std::nullopt, std::nullopt, std::nullopt),
    };
    // record_count counts every input record, including those with no discovery station or no
    // delays.
    const PublicationDelayStatistics statistics = publication_delay_statistics(records);
    EXPECT_EQ(statistics.record_count, 7);
    ASSERT_EQ(statistics.stations.size(), 4u);
    // Most MPECs first, then by code; the unknown station last.
    EXPECT_EQ(statistics.stations[0].station, "G96");
    EXPECT_EQ(statistics.stations[1].station, "F51");
    EXPECT_EQ(statistics.stations[2].station, "703");
    EXPECT_EQ(statistics.stations[3].station, "");

    const StationStatistics& g96 = statistics.stations[0];
    EXPECT_EQ(g96.mpec_count, 3);
    EXPECT_EQ(g96.neocp_count, 3);
    EXPECT_EQ(g96.pccp_count, 0);
    // First: 1, 2, 3; last: 0.5, 2 (one record without a value is left out); submission 0.5, 1.5, 2.5.
    EXPECT_EQ(g96.delays.pub_minus_first, (DelaySummary{3, 1.5, 2.0, 2.5, 1, 1.0 / 3.0}));
    EXPECT_EQ(g96.delays.pub_minus_last, (DelaySummary{2, 0.875, 1.25, 1.625, 1, 0.5}));
    EXPECT_EQ(g96.delays.pub_minus_last_submission, (DelaySummary{3, 1.0, 1.5, 2.0, 1, 1.0 / 3.0}));

    const StationStatistics& f51 = statistics.stations[1];
    EXPECT_EQ(f51.mpec_count, 2);
    EXPECT_EQ(f51.neocp_count, 1);
    EXPECT_EQ(f51.pccp_count, 1);
    // K02 has no submission delay, so F51's submission summary holds only K06's 0.75.
    EXPECT_EQ(f51.delays.pub_minus_last_submission, (DelaySummary{1, 0.75, 0.75, 0.75, 1, 1.0}));

    // A record without any value counts as an MPEC but in no delay.
    const StationStatistics& o703 = statistics.stations[2];
    EXPECT_EQ(o703.mpec_count, 1);
    EXPECT_EQ(o703.delays.pub_minus_first, DelaySummary{});

    const StationStatistics& unknown = statistics.stations[3];
    // A negative delay of -0.05 days is kept and counts as within 24 hours.
    EXPECT_EQ(unknown.delays.pub_minus_last_submission, (DelaySummary{1, -0.05, -0.05, -0.05, 1, 1.0}));
}

TEST(StationStatistics, MonthsFollowThePublicationTimeInUtc) {
    // Each record is placed in a month by its publication time converted to UTC. K01 falls in May
    // (one second before June), and L03's +02:00 offset moves it back into June. X01 (no time) and
    // X02 (an unreadable time) fall in no month.
    const std::vector<CacheRecord> records{
        record("2026-K01", "G96", 1.0, 0.5, 0.25, "2026-05-31T23:59:59Z"),
        record("2026-L01", "G96", 2.0, 1.0, 0.75, "2026-06-01T00:00:00Z"),
        record("2026-L02", "G96", 4.0, 3.0, 1.25, "2026-06-30T12:00:00Z"),
        // 2026-06-30 23:30 in UT, written with an offset.
        record("2026-L03", "G96", 3.0, 2.0, 1.75, "2026-07-01T01:30:00+02:00"),
        record("2025-Y01", "G96", 0.5, 0.25, 0.1, "2025-12-31T23:00:00Z"),
        record("2026-X01", "G96", 1.0, 1.0, 1.0, std::nullopt),
        record("2026-X02", "G96", 1.0, 1.0, 1.0, "kein Datum"),
    };
    const PublicationDelayStatistics statistics = publication_delay_statistics(records);
    // Three months remain, in ascending label order, which here is also time order.
    ASSERT_EQ(statistics.months.size(), 3u);
    EXPECT_EQ(statistics.months[0].label, "2025-12");
    EXPECT_EQ(statistics.months[1].label, "2026-05");
    EXPECT_EQ(statistics.months[1].mpec_count, 1);
    const MonthStatistics& june = statistics.months[2];
    EXPECT_EQ(june.label, "2026-06");
    EXPECT_EQ(june.year, 2026);
    EXPECT_EQ(june.month, 6);
    EXPECT_EQ(june.mpec_count, 3);
    // June's first delays 2, 4, 3 sort to 2, 3, 4, giving 2.5, 3.0 and 3.5, with none within a
    // day. Its submission delays 0.75, 1.25 and 1.75 give 1.0, 1.25 and 1.5, with only 0.75 within
    // a day.
    EXPECT_EQ(june.delays.pub_minus_first, (DelaySummary{3, 2.5, 3.0, 3.5, 0, 0.0}));
    EXPECT_EQ(june.delays.pub_minus_last_submission, (DelaySummary{3, 1.0, 1.25, 1.5, 1, 1.0 / 3.0}));
    // Records without a readable publication time still count for their station.
    EXPECT_EQ(statistics.stations.at(0).mpec_count, 7);
}

TEST(StationStatistics, EmptyAndSingleRecordsGiveWellFormedResults) {
    // No records give no stations and no months, and the JSON still holds empty arrays for both.
    const PublicationDelayStatistics empty = publication_delay_statistics({});
    EXPECT_EQ(empty.record_count, 0);
    EXPECT_TRUE(empty.stations.empty());
    EXPECT_TRUE(empty.months.empty());
    const Json empty_json = station_statistics_json(empty, {}, "2026-05-25T14:03:00Z");
    EXPECT_EQ(empty_json["stations"], Json::array());
    EXPECT_EQ(empty_json["months"], Json::array());

    const PublicationDelayStatistics single =
        publication_delay_statistics({record("2026-K01", "", 1.5, std::nullopt, -0.25)});
    ASSERT_EQ(single.stations.size(), 1u);
    const ObservatoryNames names{{"G96", "Mt. Lemmon Survey"}};
    const Json json = station_statistics_json(single, names, "2026-05-25T14:03:00Z");
    EXPECT_EQ(json["generated_at"], "2026-05-25T14:03:00Z");
    EXPECT_EQ(json["record_count"], 1);
    const Json& station = json["stations"][0];
    // The unknown station "" is written as JSON null, and its name is null even though the names
    // table is not empty.
    EXPECT_TRUE(station["station"].is_null());
    EXPECT_TRUE(station["name"].is_null());
    EXPECT_EQ(station["mpec_count"], 1);
    EXPECT_EQ(station["pub_minus_first"],
              Json::parse(R"({"count": 1, "median_days": 1.5, "p25_days": 1.5, "p75_days": 1.5, "within_24h": 0,
                              "within_24h_share": 0.0})"));
    // An empty delay list is written with count 0 and nulls for the percentiles and the share.
    EXPECT_EQ(station["pub_minus_last"],
              Json::parse(R"({"count": 0, "median_days": null, "p25_days": null, "p75_days": null, "within_24h": 0,
                              "within_24h_share": null})"));
    EXPECT_EQ(station["pub_minus_last_submission"]["median_days"], -0.25);
    // The month key in JSON is "month", holding the label.
    EXPECT_EQ(json["months"][0]["month"], "2026-05");

    // A known code is looked up in the names table and written with its name.
    const Json named = station_statistics_json(publication_delay_statistics({record("2026-K01", "G96", 1.0, 1.0, 1.0)}),
                                               names, "2026-05-25T14:03:00Z");
    EXPECT_EQ(named["stations"][0]["station"], "G96");
    EXPECT_EQ(named["stations"][0]["name"], "Mt. Lemmon Survey");
}

}  // namespace
}  // namespace orvanta

namespace orvanta {
namespace {

// 2004-O01: first observation 2004-07-14 04:12:00, publication 2004-07-16 01:30:00, so 45:18 to the
// minute; the stored day value 1.887 (three decimals) would give 45:17.
CacheRecord record_2004_o01() {
    // The timestamps give 45:18, 44:27 and 39:43 by subtraction. The stored day values are rounded
    // to three decimals: 1.852 days is 2666.88 minutes, shown as 44:27.
    CacheRecord r;
    r.mpec = "2004-O01";
    r.source = "NEOCP";
    r.first_observation = "2004-07-14T04:12:00Z";
    r.last_observation = "2004-07-14T05:03:00Z";
    r.last_submission_datetime = "2004-07-14T09:47:00Z";
    r.publication_datetime = "2004-07-16T01:30:00Z";
    r.days_pub_minus_first = 1.887;
    r.days_pub_minus_last = 1.852;
    r.days_pub_minus_last_submission = 1.655;
    r.discovery_residual_table = discovery_rows({{{"644", "2004-07-14T04:12:00Z"}}});
    return r;
}

// When the publication time is readable and the matching timestamp exists, the delay is computed
// from the timestamps. Otherwise the stored day value is used, and with neither, the median is
// empty and delay_text shows "-".
TEST(StationStatistics, DelaysToTheMinuteFromTheTimestamps) {
    struct Case {
        const char* what;
        void (*change)(CacheRecord&);
        const char* first;
        const char* last;
        const char* submission;
    };
    const Case cases[] = {
        // 45:18, 44:27 and 39:43 by hand; the stored values give 45:17, 44:27 and 39:43.
        {"all timestamps", [](CacheRecord&) {}, "45:18", "44:27", "39:43"},
        {"no first observation: the stored value", [](CacheRecord& r) { r.first_observation.reset(); }, "45:17",
         "44:27", "39:43"},
        {"unreadable publication: the stored values",
         [](CacheRecord& r) { r.publication_datetime = "16. Juli 2004"; }, "45:17", "44:27", "39:43"},
        {"no submission time and no stored value",
         [](CacheRecord& r) {
             r.last_submission_datetime.reset();
             r.days_pub_minus_last_submission.reset();
         },
         "45:18", "44:27", "-"},
    };
    for (const Case& c : cases) {
        CacheRecord r = record_2004_o01();
        // Each case changes a fresh copy of the same record, so exactly one input differs from the
        // baseline.
        c.change(r);
        const PublicationDelayStatistics statistics = publication_delay_statistics({r});
        ASSERT_EQ(statistics.stations.size(), 1u) << c.what;
        const DelayMeasures& delays = statistics.stations[0].delays;
        EXPECT_EQ(delay_text(delays.pub_minus_first.median), c.first) << c.what;
        EXPECT_EQ(delay_text(delays.pub_minus_last.median), c.last) << c.what;
        EXPECT_EQ(delay_text(delays.pub_minus_last_submission.median), c.submission) << c.what;
    }
    const PublicationDelayStatistics statistics = publication_delay_statistics({record_2004_o01()});
    // The median itself equals 45:18 expressed in days (2718 / 1440), not only its text. The month
    // summary uses the same timestamp-based value.
    EXPECT_DOUBLE_EQ(statistics.stations[0].delays.pub_minus_first.median.value(), (45 * 60 + 18) / 1440.0);
    EXPECT_DOUBLE_EQ(statistics.months.at(0).delays.pub_minus_first.median.value(), (45 * 60 + 18) / 1440.0);
}

TEST(StationStatistics, OwnStationsRowOverTheRecordsWithOwnObservations) {
    // The folder must exist before the fixture is installed, because the fixture and the copies
    // below write into it.
    testing::TempProgramFolder folder;
    const CacheRecord fixture = testing::install_own_station_fixture();
    CacheRecord second = fixture;  // the same page under another MPEC: published a day later
    second.mpec = "2026-K32";
    second.publication_datetime = "2026-05-22T06:00:00Z";
    // The copies give the second MPEC the same cached page and WAMO "all" answer under its own
    // paths, so it has the same own observations.
    std::filesystem::copy_file(cache_path_for_mpec(fixture.mpec), cache_path_for_mpec(second.mpec));
    std::filesystem::copy_file(wamo_cache_path(fixture.mpec, WAMO_SCOPE_ALL), wamo_cache_path(second.mpec, WAMO_SCOPE_ALL));
    second.cached_html.reset();
    const CacheRecord without = record("2026-K01", "G96", 1.0, 0.5, 0.5);
    const std::vector<CacheRecord> records{fixture, without, second};

    // Without an own-station table, and with a default-constructed one, no own row is made.
    EXPECT_FALSE(publication_delay_statistics(records).own.has_value());
    const OwnStationTable inactive;
    EXPECT_FALSE(publication_delay_statistics(records, &inactive).own.has_value());

    // The record without own observations is left out, so the own row has 2 MPECs with 5 own
    // observations each, 10 in total.
    const OwnStationTable own({"G96", "703"}, records);
    const PublicationDelayStatistics statistics = publication_delay_statistics(records, &own);
    ASSERT_TRUE(statistics.own.has_value());
    const OwnStationsStatistics& o = *statistics.own;
    EXPECT_EQ(o.stations, (std::vector<std::string>{"G96", "703"}));
    EXPECT_EQ(o.mpec_count, 2);
    EXPECT_EQ(o.neocp_count, 2);
    EXPECT_EQ(o.observation_count, 10);
    // Newest publication first.
    ASSERT_EQ(o.records.size(), 2u);
    EXPECT_EQ(o.records[0].mpec, "2026-K32");
    EXPECT_EQ(o.records[1].mpec, "2026-K31");
    // Publication minus the own first observation: 49:30 and 73:30; minus the own last
    // observation 24:00 and 48:00; minus the own last submission: 22:54:40 (the second record
    // has no discovery answer, so its last submission stays 07:05:20) and 46:54:40.
    EXPECT_EQ(delay_text(o.delays.pub_minus_first.median), "61:30");
    EXPECT_EQ(delay_text(o.delays.pub_minus_last.p25), "30:00");
    EXPECT_DOUBLE_EQ(o.delays.pub_minus_last_submission.median.value(), (34 * 3600 + 54 * 60 + 40) / 86400.0);
    EXPECT_EQ(o.delays.pub_minus_last_submission.within_24h, 1);

    // The station table ends in the own row; without names it has no name cell.
    const StatisticsTable table = station_table(statistics, {});
    const auto& last = table.rows.back();
    // Without names, cell 1 of the own row holds the MPEC count. With names, an extra cell holds
    // the joined station list, so cell 1 becomes "G96, 703".
    EXPECT_EQ(last[0].text, "Eigene Stationen");
    EXPECT_EQ(last[1].text, "2");
    EXPECT_EQ(last[4].text, "61:30");  // median of publication minus the own first observation
    const StatisticsTable named = station_table(statistics, ObservatoryNames{{"G96", "Mt. Lemmon Survey"}});
    EXPECT_EQ(named.rows.back()[1].text, "G96, 703");

    const StatisticsTable own_rows = own_records_table(statistics);
    ASSERT_EQ(own_rows.rows.size(), 2u);
    std::vector<std::string> texts;
    for (const StatisticsCell& cell : own_rows.rows[1]) texts.push_back(cell.text);
    // Row 1 is K31, the older record. Its delay is publication 2026-05-21 06:00:00 minus last
    // submission 2026-05-20 07:05:20, which is 22:54:40, shown rounded as 22:55.
    EXPECT_EQ(texts, (std::vector<std::string>{"2026-K31", "2026 KZ7", "5", "2026-05-19 04:30:00 UT",
                                               "2026-05-20 06:00:00 UT", "2026-05-20 07:05:20 UT",
                                               "2026-05-21 06:00:00 UT", "22:55"}));
    // The texts round to the minute: median 34:54:40 becomes 34:55, and P25 and P75 are 6 hours
    // either side (28:54:40 and 40:54:40).
    EXPECT_EQ(own_stations_summary(statistics),
              "Eigene Stationen: G96, 703 - 2 MPECs mit 10 eigenen Beobachtungen; Publikation minus eigene letzte "
              "Einsendung: Median 34:55 (P25 28:55, P75 40:55), bis 24 h 50 % (1/2)");

    const Json json = station_statistics_json(statistics, {}, "2026-05-25T14:03:00Z");
    const Json& own_json = json["own_stations"];
    EXPECT_EQ(own_json["stations"], Json::parse(R"(["G96", "703"])"));
    EXPECT_EQ(own_json["mpec_count"], 2);
    EXPECT_EQ(own_json["records"][1]["last_submission"], "2026-05-20T07:05:20Z");
    EXPECT_EQ(own_json["records"][1]["observation_count"], 5);
    // The own_stations key is present only when the statistics hold an own row.
    EXPECT_FALSE(station_statistics_json(publication_delay_statistics(records), {}, "x").contains("own_stations"));
}

}  // namespace
}  // namespace orvanta
