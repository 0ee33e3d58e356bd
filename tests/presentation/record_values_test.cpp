// Values derived from a record.
#include "presentation/record_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvanta {
namespace {

using Text = std::optional<std::string>;

// Observation span is last minus first observation, in days. Submission span is submission minus
// first observation, floored at zero, and falls back to the observation span when the submission
// is missing or unreadable. Example: first 00:00 and last 12:00 give 0.5; a submission at 06:00
// the next day is 30 h, so 1.25. One second is 1/86400 d, about 0.0000116, which rounds to
// 0.000012 at six decimals; seven seconds round to 0.000081. Without a first observation, both
// spans are missing.
TEST(RecordValues, Spans) {
    const struct {
        const char* name;
        Text first, last, submission;
        std::optional<double> observation_span, submission_span;
    } cases[] = {
        {"all there", "2026-05-24T00:00:00Z", "2026-05-24T12:00:00Z", "2026-05-25T06:00:00Z", 0.5, 1.25},
        {"submission before first observation", "2026-05-24T00:00:00Z", "2026-05-24T12:00:00Z", "2026-05-23T00:00:00Z",
         0.5, 0.0},
        {"no submission: observation span", "2026-05-24T00:00:00Z", "2026-05-24T12:00:00Z", std::nullopt, 0.5, 0.5},
        {"unreadable submission", "2026-05-24T00:00:00Z", "2026-05-24T12:00:00Z", "bald", 0.5, 0.5},
        {"last before first", "2026-05-24T12:00:00Z", "2026-05-24T00:00:00Z", std::nullopt, 0.0, 0.0},
        {"six decimals", "2026-05-24T00:00:00Z", "2026-05-24T00:00:01Z", "2026-05-24T00:00:07Z", 0.000012, 0.000081},
        {"no first observation", std::nullopt, "2026-05-24T12:00:00Z", "2026-05-25T06:00:00Z", std::nullopt,
         std::nullopt},
        {"only first and submission", "2026-05-24T00:00:00Z", std::nullopt, "2026-05-24T06:00:00Z", std::nullopt, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CacheRecord record;
        record.first_observation = c.first;
        record.last_observation = c.last;
        record.last_submission_datetime = c.submission;
        EXPECT_EQ(observation_span_days(record), c.observation_span);
        EXPECT_EQ(submission_span_days(record), c.submission_span);
        // EXPECT_EQ treats -0.0 as equal to 0.0, so signbit is what shows the floor never yields a
        // negative zero.
        if (auto span = submission_span_days(record)) {
            EXPECT_FALSE(std::signbit(*span));
        }
    }
}

// Plot uncertainty is the MPEC uncertainty only when it is positive; it never falls back to the
// ephemeris value. Delta is ephemeris minus MPEC, only when both are positive, e.g. 3.5 - 2.0 =
// 1.5 and 2.0 - 3.5 = -1.5.
TEST(RecordValues, UncertaintiesAndRmsOfZeroOrLessAreMissing) {
    const struct {
        std::optional<double> ephemeris, mpec, rms;
        std::optional<double> plot_unc, delta, rms_value;
    } cases[] = {
        {3.5, 2.0, 0.45, 2.0, 1.5, 0.45},
        {2.0, 3.5, 0.0, 3.5, -1.5, std::nullopt},
        {0.0, 3.5, -1.0, 3.5, std::nullopt, std::nullopt},
        {3.5, 0.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, 4.0, 1.0, 4.0, std::nullopt, 1.0},
        {-1.0, -2.0, 1.0, std::nullopt, std::nullopt, 1.0},
    };
    for (const auto& c : cases) {
        CacheRecord record;
        record.ephemeris_uncertainty = c.ephemeris;
        record.mpec_uncertainty = c.mpec;
        record.residual_rms = c.rms;
        EXPECT_EQ(plot_uncertainty(record), c.plot_unc);
        EXPECT_EQ(uncertainty_delta(record), c.delta);
        EXPECT_EQ(residual_rms_value(record), c.rms_value);
    }
    EXPECT_TRUE(known_positive(0.001));
    EXPECT_FALSE(known_positive(0.0));
    EXPECT_FALSE(known_positive(std::nullopt));
    // NaN fails because any comparison with NaN, including > 0, is false.
    EXPECT_FALSE(known_positive(std::numeric_limits<double>::quiet_NaN()));
}

TEST(RecordValues, HoursAndPlotTimes) {
    EXPECT_EQ(days_to_hours(1.5), 36.0);
    EXPECT_EQ(days_to_hours(std::nullopt), std::nullopt);
    // Plot values are hours since the Unix epoch: one day plus six hours gives 30.
    EXPECT_EQ(datetime_plot_value(Text("1970-01-02T06:00:00Z")), 30.0);
    EXPECT_EQ(datetime_plot_value(Text("1970-01-01T00:30:00Z")), 0.5);
    // The +01:00 offset is taken back to UTC first, so this is the epoch itself.
    EXPECT_EQ(datetime_plot_value(Text("1970-01-01T01:00:00+01:00")), 0.0);
    EXPECT_EQ(datetime_plot_value(Text("1969-12-31T23:00:00Z")), -1.0);
    // 14:03 is 14.05 h, added to the whole hours of the earlier days.
    EXPECT_EQ(datetime_plot_value(Text("2026-05-25T14:03:00Z")), 494366.05);
    EXPECT_EQ(datetime_plot_value(Text("gestern")), std::nullopt);
    EXPECT_EQ(datetime_plot_value(Text("")), std::nullopt);
    EXPECT_EQ(datetime_plot_value(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace orvanta
