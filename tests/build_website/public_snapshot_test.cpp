/*
 * Checks the public snapshot of the website. It covers which records pass the three-day limit and
 * how each record is written as a JSON row. It also covers how rows are read back into
 * CacheContents, skipping rows with wrong types, and how the dataset limit is resolved. The
 * remaining tests cover when a snapshot file counts as unusable, and how the public dataset is
 * built by a refresh function while the cache file is put back byte for byte.
 */
#include "build_website/public_snapshot.hpp"

#include <gtest/gtest.h>

#include "core/error.hpp"
#include "core/paths.hpp"
#include "record_store/cache_store.hpp"
#include "tests/build_website/website_test_support.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramFolder;
using testing::web_record;

// Both delays must be at most 3 days when present. Exactly 3.0 passes, while 3.0001 in either one
// fails. Missing values pass, and negative ones pass too.
TEST(PublicSnapshot, OnlyRecordsWithinThreeDaysArePublished) {
    const struct {
        std::optional<double> first, submission;
        bool published;
    } cases[] = {
        {3.0, 3.0, true},      {3.0001, 1.0, false}, {1.0, 3.0001, false}, {std::nullopt, std::nullopt, true},
        {std::nullopt, 5.0, false}, {-2.0, -9.0, true},
    };
    for (const auto& c : cases) {
        CacheRecord record = web_record("2026-K01");
        record.days_pub_minus_first = c.first;
        record.days_pub_minus_last_submission = c.submission;
        // value_or(-1) only labels the failure message.
        EXPECT_EQ(within_limit(record), c.published) << c.first.value_or(-1) << " " << c.submission.value_or(-1);
    }
}

TEST(PublicSnapshot, WrittenAndReadBackKeepsThePublishedFields) {
    TempProgramFolder folder;
    CacheRecord comet = web_record("2026-K12");
    comet.is_comet = true;
    comet.source = "PCCP";
    // An mpec_uncertainty of 0 counts as unknown and is written as null, while an
    // ephemeris_uncertainty of 0 is written as 0.0 under "unc".
    comet.mpec_uncertainty = 0.0;  // unknown: written as null
    comet.ephemeris_uncertainty = 0.0;  // stored 0 stays 0
    comet.residual_rms = std::nullopt;
    CacheRecord plain = web_record("2026-K13");
    plain.object_name = "";
    plain.temp_designations = {};
    plain.last_submission_datetime = std::nullopt;
    plain.days_pub_minus_last_submission = std::nullopt;

    // The run statistics pass through unchanged under "stats".
    const Json stats = {{"recent_mpecs_scanned", 200}, {"requested_mpec_limit", 200}};
    const Json data = website_data({comet, plain}, read_run_statistics(stats));
    EXPECT_EQ(data["max_diff_days"].dump(), "3.0");
    ASSERT_TRUE(parse_iso_datetime(data["generated_at"].get<std::string>()));
    EXPECT_EQ(data["stats"], stats);
    const Json& row = data["records"][0];
    std::vector<std::string> keys;
    // The expected list fixes the order in which items() yields the row's keys.
    for (const auto& item : row.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"mpec", "object", "temp", "link", "first_observation",
                                              "last_observation", "last_submission", "observation_count",
                                              "publication_datetime", "days_pub_minus_first",
                                              "days_pub_minus_last_submission", "unc", "unc_mpec", "delta_unc",
                                              "residual_rms", "wamo_status", "source", "is_comet"}));
    EXPECT_EQ(row["unc"].dump(), "0.0");
    EXPECT_TRUE(row["unc_mpec"].is_null());
    // With unc_mpec null, delta_unc is null as well.
    EXPECT_TRUE(row["delta_unc"].is_null());
    EXPECT_EQ(data["records"][1]["delta_unc"].dump(), "1.1");
    EXPECT_EQ(row["wamo_status"], "fehlt");

    // A full round trip through pretty-printed text, as the file would be written and read.
    const CacheContents back = records_from_website_data(parse_json(dump_pretty(data)));
    ASSERT_EQ(back.records.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const CacheRecord& before = i == 0 ? comet : plain;
        const CacheRecord& after = back.records[i];
        EXPECT_EQ(after.mpec, before.mpec);
        EXPECT_EQ(after.object_name, before.object_name);
        EXPECT_EQ(after.temp_designations, before.temp_designations);
        EXPECT_EQ(after.link, before.link);
        EXPECT_EQ(after.first_observation, before.first_observation);
        EXPECT_EQ(after.last_observation, before.last_observation);
        EXPECT_EQ(after.last_submission_datetime, before.last_submission_datetime);
        EXPECT_EQ(after.publication_datetime, before.publication_datetime);
        EXPECT_EQ(after.observation_count, before.observation_count);
        EXPECT_EQ(after.days_pub_minus_first, before.days_pub_minus_first);
        EXPECT_EQ(after.days_pub_minus_last_submission, before.days_pub_minus_last_submission);
        EXPECT_EQ(after.ephemeris_uncertainty, before.ephemeris_uncertainty);
        EXPECT_EQ(after.residual_rms, before.residual_rms);
        EXPECT_EQ(after.source, before.source);
        EXPECT_EQ(after.is_comet, before.is_comet);
        // Fields outside the snapshot come back empty.
        EXPECT_FALSE(after.days_pub_minus_last);
        EXPECT_EQ(after.listed_date, "");
    }
    EXPECT_EQ(back.records[0].mpec_uncertainty, std::nullopt);
    EXPECT_EQ(back.records[1].mpec_uncertainty, 2.0);
    EXPECT_EQ(back.records[0].title, comet.object_name);
    // Without an object name the title falls back to the MPEC identifier.
    EXPECT_EQ(back.records[1].title, "2026-K13");  // no object name: the identifier
    // With no public_dataset_mpec_limit in the stats, the requested limit of 200 is used.
    EXPECT_EQ(back.stats.public_dataset_mpec_limit.json(), 200);
}

// A row with any key of the wrong type is dropped whole. Rows that are not objects are dropped
// too.
TEST(PublicSnapshot, RowsWithWrongTypesAreSkipped) {
    const Json good = website_data({web_record("2026-K01")}, RunStatistics{})["records"][0];
    const std::pair<const char*, Json> wrong[] = {
        {"mpec", 12},
        {"object", Json::array()},
        {"temp", "C0ABC"},
        {"temp", Json::array({"C0ABC", 5})},
        {"first_observation", 20260520},
        {"observation_count", "24"},
        {"observation_count", true},
        {"days_pub_minus_first", "1.5"},
        {"unc_mpec", Json::object()},
    };
    // The good row is followed by three rows that are not objects, then one copy of the good row
    // for each wrong key.
    Json rows = Json::array({good, 7, "Zeile", nullptr});
    for (const auto& [key, value] : wrong) {
        Json row = good;
        row[key] = value;
        rows.push_back(row);
    }
    // Missing keys and nulls are no wrong types; a fraction of a count is cut off.
    Json sparse = Json::object({{"mpec", "2026-K99"}, {"observation_count", 7.9}, {"temp", nullptr},
                                {"is_comet", "ja"}});
    rows.push_back(sparse);

    // Of 1 + 3 + 9 + 1 rows, only the good row and the sparse row remain.
    const CacheContents back = records_from_website_data(Json{{"records", rows}});
    ASSERT_EQ(back.records.size(), 2u);
    EXPECT_EQ(back.records[0].mpec, "2026-K01");
    const CacheRecord& restored = back.records[1];
    EXPECT_EQ(restored.mpec, "2026-K99");
    EXPECT_EQ(restored.observation_count, 7);
    EXPECT_TRUE(restored.temp_designations.empty());
    EXPECT_TRUE(restored.is_comet);
    // A missing publication time stays unset.
    EXPECT_FALSE(restored.publication_datetime);
}

// The limit comes from public_dataset_mpec_limit. When that is missing or null, the positive
// requested_mpec_limit is used. Otherwise the number of rows is used, here 2, which also holds for
// a limit of 0 or stats that are not an object.
TEST(PublicSnapshot, RestoredStatisticsAlwaysNameTheDatasetLimit) {
    const Json two_rows = website_data({web_record("2026-K01"), web_record("2026-K02")}, RunStatistics{})["records"];
    const struct {
        Json stats;
        Json limit;
    } cases[] = {
        {Json{{"public_dataset_mpec_limit", 50}, {"requested_mpec_limit", 500}}, 50},
        {Json{{"requested_mpec_limit", 500}}, 500},
        {Json{{"public_dataset_mpec_limit", nullptr}, {"requested_mpec_limit", 500}}, 500},
        {Json{{"requested_mpec_limit", 0}}, 2},
        {Json::object(), 2},
        {Json("keine Statistik"), 2},
    };
    for (const auto& c : cases) {
        const CacheContents back = records_from_website_data(Json{{"stats", c.stats}, {"records", two_rows}});
        EXPECT_EQ(back.stats.public_dataset_mpec_limit.json(), c.limit) << c.stats.dump();
    }
}

// A missing file, unparsable text, a top-level array, a missing or empty "records", or rows of
// which none can be used all make load_public_snapshot return nothing. The last text has a good
// row and still counts as unusable.
TEST(PublicSnapshot, UnusableSnapshotFilesCountAsNone) {
    TempProgramFolder folder;
    const fs::path file = folder / "website/data/orvanta.json";
    EXPECT_FALSE(load_public_snapshot());

    const Json row = website_data({web_record("2026-K01")}, RunStatistics{})["records"][0];
    const std::string unusable[] = {
        "",
        "{\"records\": [",
        "[" + row.dump() + "]",
        "{\"records\": []}",
        "{\"stats\": {}}",
        "{\"records\": [1, \"x\", null]}",
        "{\"records\": [" + row.dump() + "], \"note\": \"\xff\"}",
    };
    for (const auto& text : unusable) {
        write_file_atomic(file, text);
        EXPECT_FALSE(load_public_snapshot()) << text;
    }
    write_file_atomic(file, "{\"records\": [" + row.dump() + "]}");
    const auto snapshot = load_public_snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->records.size(), 1u);
    // The stats are missing, so the limit falls back to the one row.
    EXPECT_EQ(snapshot->stats.public_dataset_mpec_limit.json(), 1);
}

// A refresh that merges one record into the cache file, as the pipeline does, then fails or not.
RefreshFn merging_refresh(bool fail, RefreshOptions* seen = nullptr) {
    // The refresh records the options it was given and writes a one-record cache before it may
    // throw. This means load_public_records must put the cache file back even after a failure.
    return [fail, seen](const RefreshOptions& options) {
        if (seen) *seen = options;
        CacheContents merged =
            write_cache({web_record("2026-K50")}, read_run_statistics(Json{{"requested_mpec_limit", options.mpec_count}}));
        if (fail) throw OrvantaError("Abruf fehlgeschlagen");
        return merged;
    };
}

// Every mix of an existing or absent cache file with a failing or succeeding refresh.
TEST(PublicSnapshot, PublicDatasetLeavesTheCacheFileAsItWas) {
    for (const bool had_cache : {true, false}) {
        for (const bool fail : {true, false}) {
            TempProgramFolder folder;
            const fs::path cache = folder / "cache/mpec_cache.json";
            // Bytes that no rewrite of the file would reproduce.
            const std::string before = "{\"records\": [],   \"stats\": {\"x\": \"\xc3\xa4\"}}\r\n";
            if (had_cache) write_file_atomic(cache, before);

            RefreshOptions seen;
            if (fail) {
                // A requested count of 0 reaches the refresh as 1.
                EXPECT_THROW(load_public_records(0, merging_refresh(true, &seen)), OrvantaError);
            } else {
                const CacheContents dataset = load_public_records(5, merging_refresh(false, &seen));
                ASSERT_EQ(dataset.records.size(), 1u);
                EXPECT_EQ(dataset.stats.public_dataset_mpec_limit.json(), 5);
                EXPECT_EQ(dataset.stats.public_dataset_note.json(),
                          "Öffentlicher Beispieldatensatz aus den letzten 5 MPECs. Für aktuelle oder größere "
                          "Auswertungen muss Orvanta lokal ausgeführt werden.");
            }
            // A count of 5 is passed on unchanged.
            EXPECT_EQ(seen.mpec_count, fail ? 1 : 5);
            // The public dataset passes no cancel, progress or stop hooks.
            EXPECT_FALSE(seen.cancel || seen.progress || seen.stop_before);
            // A cache file that did not exist before must not be left behind.
            EXPECT_EQ(fs::exists(cache), had_cache) << had_cache << fail;
            if (had_cache) {
                EXPECT_EQ(testing::file_text(cache), before) << fail;
            }
            // What else the refresh wrote stays.
            EXPECT_TRUE(fs::exists(folder / "cache/run_history.jsonl"));
        }
    }
}

TEST(PublicSnapshot, UnreadableCacheFileStopsThePublicDatasetBeforeTheRefresh) {
    TempProgramFolder folder;
    // The cache path is a folder, so the cache file cannot be read. load_public_records must throw
    // before it calls the refresh, and `ran` stays false.
    fs::create_directories(folder / "cache/mpec_cache.json");  // a folder where the file belongs
    bool ran = false;
    EXPECT_ANY_THROW(load_public_records(3, [&](const RefreshOptions&) {
        ran = true;
        return CacheContents{};
    }));
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace orvanta
