// Submission times read from WAMO identifiers, and the latest time of rows and answers.
#include "wamo/submission_times.hpp"

#include <gtest/gtest.h>

#include "tests/support/fake_wamo.hpp"
#include "tests/support/test_env.hpp"
#include "tests/wamo/notebook_answers.hpp"

namespace orvanta {
namespace {

using namespace std::chrono;

// One expected parse. text is the whole-second ISO form, and microseconds is the fraction below
// the second.
struct TimeCase {
    const char* identifier;
    const char* text;  // iso_text of the time; nullptr: absent
    long microseconds;
};

// Only a strict leading date-time counts. Seven fraction digits are cut to six (…4569 gives
// 123456, not 123457), and a fraction without digits counts as zero. Impossible dates, such as 30
// February, hour 24, second 60 or year 0, give nothing. So do a leading space, a single-digit
// month, a space for the T, and missing seconds.
TEST(SubmissionTime, ReadsTheDateTimeAnIdentifierBeginsWith) {
    const TimeCase cases[] = {
        {"2026-05-25T14:03:12.345_0000FzZw", "2026-05-25T14:03:12Z", 345000},
        {"2026-05-25T14:03:12.345_0000FzZw_01", "2026-05-25T14:03:12Z", 345000},
        {"2026-05-25T14:03:12", "2026-05-25T14:03:12Z", 0},
        {"2026-05-25T14:03:12.1234569_x", "2026-05-25T14:03:12Z", 123456},  // beyond microseconds dropped
        {"2026-05-25T14:03:12.9", "2026-05-25T14:03:12Z", 900000},          // text drops, never rounds
        {"2026-05-25T14:03:12.x", "2026-05-25T14:03:12Z", 0},               // no fraction digits: ignored
        {"2026-05-25T14:03:12Z", "2026-05-25T14:03:12Z", 0},
        {"2024-02-29T23:59:59.001_a", "2024-02-29T23:59:59Z", 1000},
        {"2026-13-01T00:00:00.001_0000FzZw", nullptr, 0},  // month 13
        {"2026-02-30T00:00:00", nullptr, 0},
        {"2026-05-25T24:00:00", nullptr, 0},
        {"2026-05-25T14:03:60", nullptr, 0},
        {"0000-01-01T00:00:00", nullptr, 0},
        {"0000FzZw_01", nullptr, 0},  // a bare block number
        {"12345", nullptr, 0},
        {"", nullptr, 0},
        {"2026-05-25 14:03:12", nullptr, 0},
        {" 2026-05-25T14:03:12", nullptr, 0},
        {"2026-5-25T14:03:12", nullptr, 0},
        {"2026-05-25T14:03", nullptr, 0},
        {"unbekannt", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        const auto time = parse_submission_time(std::string(c.identifier));
        if (c.text == nullptr) {
            EXPECT_FALSE(time.has_value());
            continue;
        }
        ASSERT_TRUE(time.has_value());
        EXPECT_EQ(iso_text(*time), c.text);
        // The time minus its whole second. For .345 the count is 345000, so the time unit here is
        // microseconds.
        EXPECT_EQ((*time - floor<seconds>(*time)).count(), c.microseconds);
    }
    // An absent identifier gives no time rather than an error.
    EXPECT_FALSE(parse_submission_time(std::nullopt).has_value());
}

TEST(SubmissionTime, LatestOfAnAnswerComparesFractionsAndSkipsWhatIsNoEntry) {
    Json payload = Json::parse(R"({
      "found": [
        "not a group",
        {"line A": [
          {"submission_id": "2026-05-25T14:03:12.100_a", "submission_block_id": "2026-05-25T14:03:12.100_a_01"},
          "not an entry",
          {"submission_id": null, "submission_block_id": "2026-05-25T14:03:12.350_b_01"},
          {"submission_id": "", "submission_block_id": "2026-05-25T14:03:12.200_c_01"}
        ]},
        {"line B": [
          {"submission_id": "0000FzZw", "submission_block_id": "2027-01-01T00:00:00.000_d_01"},
          {"submission_block_id": 17},
          {}
        ]},
        {"line C": "not a list"}
      ],
      "malformed": [], "not_found": []
    })");
    // "0000FzZw" is a submission id without a time: the block id does not stand in for it.
    auto latest = latest_submission_from_wamo_payload(payload);
    // Traced through the payload. Group A gives 12.100 from its submission id, 12.350 from the
    // block id under a null id, and 12.200 from the block id under an empty id. B's untimed id
    // 0000FzZw keeps its 2027 block id out. So the latest is 12.350, which is 350000 microseconds.
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(iso_text(*latest), "2026-05-25T14:03:12Z");
    EXPECT_EQ((*latest - floor<seconds>(*latest)).count(), 350000);

    // No found list, found of the wrong type, a top level that is not an object, or only untimed
    // ids: each gives no time.
    for (const char* nothing : {R"({"found": []})", R"({"found": "x"})", R"([])", R"(null)",
                                R"({"found": [{"l": [{"submission_id": "abc"}]}]})"}) {
        SCOPED_TRACE(nothing);
        EXPECT_FALSE(latest_submission_from_wamo_payload(Json::parse(nothing)).has_value());
    }
}

TEST(SubmissionTime, LatestOfDiscoveryRows) {
    const Json rows = Json::parse(R"([
      {"submitted_at": "2026-05-24T10:00:00Z"},
      {"submitted_at": null},
      {"submitted_at": ""},
      {"submitted_at": "kein Datum"},
      "not a row",
      {"submitted_at": "2026-05-25T09:30:00Z", "submission_id": "2026-05-25T09:30:00.500_x"},
      {"submitted_at": "2026-05-25T01:00:00Z"}
    ])");
    // Rows are read by submitted_at alone. The .500 in the 09:30 row's submission_id plays no
    // part. Null, empty, unparsable and non-object rows are skipped, so 09:30 on the 25th wins
    // over 01:00 and over the day before.
    const auto latest = latest_submission_from_rows(rows);
    ASSERT_TRUE(latest.has_value());
    // The row result is wrapped into PreciseInstant before iso_text is applied.
    EXPECT_EQ(iso_text(PreciseInstant{*latest}), "2026-05-25T09:30:00Z");

    for (const char* nothing : {"[]", "null", "{}", R"([{"submitted_at": "x"}, {"other": 1}])"}) {
        SCOPED_TRACE(nothing);
        EXPECT_FALSE(latest_submission_from_rows(Json::parse(nothing)).has_value());
    }
}

TEST(SubmissionTime, RealAnswersOfTheServiceCarryTheirSubmissionTime) {
    ORVANTA_REAL_FIXTURES(real);
    const auto answers = testing::read_notebook_answers(real / "wamo" / "wamo-tutorial-with-real-answers.ipynb");
    ASSERT_FALSE(answers.groups.empty());
    Json payload = {{"found", Json::array()}, {"malformed", Json::array()}, {"not_found", Json::array()}};
    for (const auto& [sent, entries] : answers.groups) payload["found"].push_back(Json{{sent, entries}});

    // All real grouped entries together give 11:25:48 with 1000 microseconds, a fraction of .001.
    const auto latest = latest_submission_from_wamo_payload(payload);
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(iso_text(*latest), "2005-10-10T11:25:48Z");
    EXPECT_EQ((*latest - floor<seconds>(*latest)).count(), 1000);

    // The answer to a text that is no identifier: nothing found, one malformed pair, HTTP 200.
    bool saw_malformed = false;
    // Every whole answer with a non-empty malformed list must give no time. The test also requires
    // that at least one such answer exists.
    for (const Json& answer : answers.whole_answers) {
        if (answer.value("malformed", Json::array()).empty()) continue;
        saw_malformed = true;
        EXPECT_FALSE(latest_submission_from_wamo_payload(answer).has_value());
    }
    EXPECT_TRUE(saw_malformed);
}

}  // namespace
}  // namespace orvanta
