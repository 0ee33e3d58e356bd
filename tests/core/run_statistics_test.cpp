#include "core/run_statistics.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvanta {
namespace {

std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

std::string written_back(const std::string& text) {
    return dump_pretty(run_statistics_json(read_run_statistics(parse_json(text))));
}

TEST(RunStatistics, WritesBackWhatItReadByteForByte) {
    // "stats" objects as this version writes them and as older or newer versions left them: every
    // kind of value under known and unknown keys, in orders the members do not have.
    const std::vector<std::string> texts{
        "{}",
        R"({"requested_mpec_limit": 20, "scan_stop_before": null, "scan_report": "", "scan_resume":
            "cache/scan_resume.json", "recent_mpecs_scanned": 20, "find_orbit_path": "/usr/bin/fo",
            "analysis_elapsed_seconds": 0.123, "cancelled": false, "refresh_elapsed_seconds": 12.5,
            "last_run_requested_mpec_limit": "", "last_run_recent_mpecs_scanned": "", "last_run_cancelled": true})",
        // Counts as reals, texts and beyond long; a real without fraction stays a real.
        R"({"recent_mpecs_scanned": 250.0, "scan_skipped_count": "12", "cached_mpec_pages": 1e300,
            "all_mpec_pages_cached": 18446744073709551615, "previous_designation_rows": -7,
            "current_neocp_count": " 42 ", "cache_total_records": 0})",
        // Keys of another version between known ones, with lists and maps as values.
        R"({"cached_wamo_files": 3, "kuenftige_zaehler": {"a": [1, 2.5, null]}, "cancelled": true,
            "alte_liste": [], "repair_cache_hits": 0, "hinweis": "Ä \u00fc", "leer": {}})",
        // A known key holding a shape this program never writes.
        R"({"find_orbit_path": ["fo", "fo64"], "cancelled": "ja", "scan_stop_before": 5})",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(written_back(text), dump_pretty(parse_json(text))) << text;
        EXPECT_EQ(written_back(written_back(text)), written_back(text)) << text;
    }
}

TEST(RunStatistics, UnknownKeysAreKeptInTheirPlace) {
    const Json stored = parse_json(R"({"recent_mpecs_scanned": 20, "kuenftiger_zaehler": 7, "cancelled": false})");
    RunStatistics stats = read_run_statistics(stored);
    ASSERT_EQ(stats.kept.size(), 1u);
    EXPECT_EQ(stats.kept[0].key, "kuenftiger_zaehler");
    EXPECT_EQ(stats.recent_mpecs_scanned.whole(), 20);
    EXPECT_FALSE(stats.cancelled.flag());

    // Setting present values keeps their places; a new value comes last.
    stats.cancelled = true;
    stats.recent_mpecs_scanned = 25;
    stats.cache_total_records = 3;
    const Json written = run_statistics_json(stats);
    EXPECT_EQ(keys_of(written), (std::vector<std::string>{"recent_mpecs_scanned", "kuenftiger_zaehler", "cancelled",
                                                          "cache_total_records"}));
    EXPECT_EQ(written["kuenftiger_zaehler"], 7);
    EXPECT_EQ(written["recent_mpecs_scanned"], 25);
    EXPECT_EQ(written["cancelled"], true);
}

TEST(RunStatistics, KeysComeInTheOrderTheyWereFirstSet) {
    RunStatistics stats;
    stats.refresh_elapsed_seconds = 1.5;
    stats.requested_mpec_limit = 10;
    stats.scan_stop_before = nullptr;
    stats.requested_mpec_limit = 20;  // keeps its place
    EXPECT_EQ(dump_pretty(run_statistics_json(stats)),
              dump_pretty(parse_json(
                  R"({"refresh_elapsed_seconds": 1.5, "requested_mpec_limit": 20, "scan_stop_before": null})")));

    // A cleared value leaves the object and comes back at the end.
    stats.refresh_elapsed_seconds.clear();
    EXPECT_FALSE(stats.refresh_elapsed_seconds.present());
    stats.refresh_elapsed_seconds = 2.0;
    EXPECT_EQ(keys_of(run_statistics_json(stats)),
              (std::vector<std::string>{"requested_mpec_limit", "scan_stop_before", "refresh_elapsed_seconds"}));

    // Taking over another object's values: its order for the new keys, the own places for the others.
    RunStatistics run;
    run.cancelled = true;
    run.scan_stop_before = "2026-05-01T00:00:00Z";
    run.kept.push_back(KeptField{"neu", FieldValue(1)});
    run.current_pccp_count = 2;
    take_present(stats, run);
    const Json merged = run_statistics_json(stats);
    EXPECT_EQ(keys_of(merged),
              (std::vector<std::string>{"requested_mpec_limit", "scan_stop_before", "refresh_elapsed_seconds",
                                        "cancelled", "neu", "current_pccp_count"}));
    EXPECT_EQ(merged["scan_stop_before"], "2026-05-01T00:00:00Z");

    // A copy keeps the order of its original.
    const RunStatistics copy = stats;
    EXPECT_EQ(run_statistics_json(copy), merged);
}

TEST(RunStatistics, ValuesReadAsTheirKind) {
    struct Case {
        const char* json;
        std::optional<long> whole;
        std::optional<double> real;
        bool flag;
        bool given;
    };
    const std::vector<Case> cases{
        {"12", 12, 12.0, false, true},
        {"12.9", 12, 12.9, false, true},
        {"\" 7 \"", 7, 7.0, false, true},
        {"\"\"", std::nullopt, std::nullopt, false, false},
        {"null", std::nullopt, std::nullopt, false, false},
        {"true", std::nullopt, std::nullopt, true, true},
        {"false", std::nullopt, std::nullopt, false, false},
        {"0", 0, 0.0, false, false},
        {"0.0", 0, 0.0, false, false},
        {"18446744073709551615", std::nullopt, 18446744073709551615.0, false, true},
        {"[1]", std::nullopt, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        const FieldValue value = FieldValue::from_json(parse_json(c.json));
        EXPECT_TRUE(value.present()) << c.json;
        EXPECT_EQ(value.whole(), c.whole) << c.json;
        EXPECT_EQ(value.real(), c.real) << c.json;
        EXPECT_EQ(value.flag(), c.flag) << c.json;
        EXPECT_EQ(value.given(), c.given) << c.json;
        EXPECT_EQ(value.json().dump(), parse_json(c.json).dump()) << c.json;
    }
    const FieldValue missing;
    EXPECT_FALSE(missing.present());
    EXPECT_FALSE(missing.given());
    EXPECT_EQ(missing.whole(), std::nullopt);

    // Whatever is not an object reads as no statistics.
    for (const char* text : {"null", "[]", "\"stats\"", "3"}) {
        const RunStatistics none = read_run_statistics(parse_json(text));
        EXPECT_TRUE(no_fields(none)) << text;
        EXPECT_EQ(run_statistics_json(none), Json::object()) << text;
    }
}

}  // namespace
}  // namespace orvanta
