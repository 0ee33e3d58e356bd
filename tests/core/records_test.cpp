/*
 * Checks how a cache record is written to JSON and read back. cache_record_to_json writes every
 * field in the order of cache_record_fields, with absent optional values as null, and
 * cache_record_from_json rebuilds an equal record. Reading fills defaults for missing optional
 * keys and drops unknown keys. A missing required key, a wrong type, or a whole number that has a
 * fraction or lies outside long raises OrvantaError with a German message that names the field.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>

#include "core/error.hpp"
#include "core/records.hpp"

namespace orvanta {
namespace {

// Every field differs from its default, and the texts include a newline and non-ASCII letters, so
// a field lost or swapped on the round trip shows up as inequality.
CacheRecord full_record() {
    CacheRecord r;
    r.mpec = "2026-K12";
    r.object_name = "2026 KA1";
    r.source = "NEOCP";
    r.temp_designations = {"A11bcDE", "ZTF0abc"};
    r.link = "https://minorplanetcenter.net/mpec/K26/K26K12.html";
    r.first_observation = "2026-05-20T03:04:05Z";
    r.last_observation = "2026-05-24T06:07:08Z";
    r.observation_count = 42;
    r.publication_datetime = "2026-05-25T14:03:00Z";
    r.days_pub_minus_first = 5.458;
    r.days_pub_minus_last = 1.332;
    r.listed_date = "2026 May 25";
    r.title = "2026 KA1 Größe";
    r.last_submission_datetime = "2026-05-24T07:00:00Z";
    r.days_pub_minus_last_submission = 1.293;
    r.last_submission_is_fallback = true;
    r.is_comet = false;
    r.residual_rms = 3.536;
    r.initial_residual_rms = 0.5;
    r.residual_count = 40;
    r.find_orbit_status = "ok";
    r.wamo_status = "WAMO ok";
    r.ephemeris_uncertainty = 12.5;
    r.ephemeris_uncertainty_label = "12.5";
    r.ephemeris_detail_text = "Zeile 1\nZeile 2";
    r.mpec_uncertainty = 5.0;
    // The null inside the nested table must survive as null.
    r.discovery_residual_table = Json::array({Json{{"submitted_at", nullptr}, {"observation_count", 3}}});
    r.previous_designations = {{"A11bcDE", "2026 KA1", "", "MPEC 2026-K12", "https://x/y", "2026-05-25 14:03"}};
    r.cached_html = "cache/mpec_html/2026_K12.html";
    return r;
}

TEST(CacheRecordJson, WritesEveryFieldInOrderAndReadsItBack) {
    const CacheRecord record = full_record();
    const Json json = cache_record_to_json(record);

    std::vector<std::string> keys;
    // The JSON object keeps keys in the order they were written, so this list is the written
    // order.
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, cache_record_fields());
    EXPECT_EQ(keys.front(), "mpec");
    EXPECT_EQ(keys.back(), "cached_html");
    EXPECT_EQ(json["previous_designations"][0].begin().key(), "trksub");

    EXPECT_EQ(cache_record_from_json(json), record);
    // The second round trip goes through the pretty text and parse_json, covering the form a file
    // holds as well as the Json in memory.
    EXPECT_EQ(cache_record_from_json(parse_json(dump_pretty(json))), record);
}

// A default record writes its absent optionals as null but the residual table as an empty array,
// and reading that back gives the default record again.
TEST(CacheRecordJson, AbsentValuesAreNull) {
    CacheRecord record;
    record.mpec = "2026-K12";
    const Json json = cache_record_to_json(record);
    for (const char* key : {"first_observation", "publication_datetime", "days_pub_minus_first", "residual_rms",
                            "mpec_uncertainty", "cached_html", "last_submission_datetime"}) {
        EXPECT_TRUE(json.at(key).is_null()) << key;
    }
    EXPECT_TRUE(json.at("discovery_residual_table").is_array());
    EXPECT_EQ(cache_record_from_json(json), record);
}

// Every key that has a default is removed, and the record still reads. The unknown key is neither
// an error nor written out again.
TEST(CacheRecordJson, MissingKeysWithDefaultsTakeThemAndUnknownKeysAreIgnored) {
    Json json = cache_record_to_json(full_record());
    for (const char* key : {"last_submission_datetime", "days_pub_minus_last_submission", "last_submission_is_fallback",
                            "is_comet", "residual_rms", "initial_residual_rms", "residual_count", "find_orbit_status",
                            "wamo_status", "ephemeris_uncertainty", "ephemeris_uncertainty_label",
                            "ephemeris_detail_text", "mpec_uncertainty", "discovery_residual_table",
                            "previous_designations", "cached_html"}) {
        json.erase(key);
    }
    json["no_such_field"] = "ignored";
    const CacheRecord record = cache_record_from_json(json);
    EXPECT_EQ(record.mpec, "2026-K12");
    EXPECT_FALSE(record.residual_rms.has_value());
    EXPECT_FALSE(record.last_submission_is_fallback);
    EXPECT_EQ(record.residual_count, 0);
    EXPECT_TRUE(record.find_orbit_status.empty());
    EXPECT_TRUE(record.discovery_residual_table.empty());
    EXPECT_TRUE(record.previous_designations.empty());
    EXPECT_FALSE(cache_record_to_json(record).contains("no_such_field"));
}

TEST(CacheRecordJson, MissingRequiredFieldOrWrongTypeIsAGermanError) {
    struct Case {
        const char* key;
        Json value;  // null Json with erase = true means: remove the key
        bool erase;
    };
    const std::vector<Case> cases{
        {"mpec", nullptr, true},
        {"listed_date", nullptr, true},
        {"observation_count", "viele", false},
        {"temp_designations", "A11", false},
        {"is_comet", "ja", false},
        {"residual_rms", "3.5", false},
        {"discovery_residual_table", Json::array({1, 2}), false},
    };
    // Each case spoils one key of an otherwise valid record, and the message must contain that
    // key's name.
    for (const auto& c : cases) {
        Json json = cache_record_to_json(full_record());
        if (c.erase) {
            json.erase(c.key);
        } else {
            // A number given as text, such as "3.5" for residual_rms, is a wrong type, not
            // converted.
            json[c.key] = c.value;
        }
        try {
            cache_record_from_json(json);
            ADD_FAILURE() << "no error for " << c.key;
        } catch (const OrvantaError& error) {
            EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << error.what();
        }
    }
    // A top level that is not an object is rejected as well.
    EXPECT_THROW(cache_record_from_json(Json::array()), OrvantaError);
}

TEST(CacheRecordJson, WholeNumbersBeyondTheRangeAreErrors) {
    struct Case {
        const char* text;  // the value as the file writes it
        const char* problem;
    };
    // Each value comes from parse_json with the kind a file gives it: 1e300 as a real,
    // 18446744073709551615 as unsigned, and 9223372036854775808.0 as a real one past the largest
    // long.
    const Case cases[] = {
        {"1e300", "liegt außerhalb des Zahlenbereichs"},
        {"-1e300", "liegt außerhalb des Zahlenbereichs"},
        {"9223372036854775808.0", "liegt außerhalb des Zahlenbereichs"},
        {"18446744073709551615", "liegt außerhalb des Zahlenbereichs"},
        {"2.5", "ist keine ganze Zahl"},
    };
    for (const char* field : {"observation_count", "residual_count"}) {
        for (const Case& c : cases) {
            Json json = cache_record_to_json(full_record());
            json[field] = parse_json(c.text);
            try {
                cache_record_from_json(json);
                ADD_FAILURE() << "no error for " << field << " = " << c.text;
            } catch (const OrvantaError& error) {
                // The whole message is compared, so any change to its wording breaks this test.
                EXPECT_EQ(error.what(), fmt::format("Cache-Datensatz ungültig: Feld \"{}\" {}", field, c.problem));
            }
        }
    }
    // The ends of the range are read.
    Json json = cache_record_to_json(full_record());
    json["observation_count"] = parse_json("9223372036854775807");
    // The smallest long is given as a real without fraction. That it reads shows both ends of the
    // range are accepted and that a whole real counts as a whole number.
    json["residual_count"] = parse_json("-9223372036854775808.0");
    const CacheRecord record = cache_record_from_json(json);
    EXPECT_EQ(record.observation_count, std::numeric_limits<long>::max());
    EXPECT_EQ(record.residual_count, std::numeric_limits<long>::min());
}

}  // namespace
}  // namespace orvanta
