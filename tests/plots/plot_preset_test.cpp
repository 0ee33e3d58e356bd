/*
 * Checks reading and writing the plot preset file. read_plot_preset keeps the entries by position
 * and takes a field only when it is a string. It reads each switch by JSON truth, returns nothing
 * for a missing file and throws OrvantaError on content it cannot use. plot_preset_to_json writes
 * a fixed shape, and log_switch_for_metric maps each metric to the switch that makes it
 * logarithmic.
 */
#include "plots/plot_preset.hpp"

#include <gtest/gtest.h>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

using testing::TempProgramFolder;

TEST(PlotPreset, ReadsChoicesByPositionAndSwitchesByTruth) {
    TempProgramFolder folder;
    const auto path = folder / "cache/plot_preset.json";
    // The non-string y of 5 is read as missing. The string "kaputt" keeps its slot as an empty
    // entry, so the later entries still match their panels. An array of [1] counts as true.
    write_file_atomic(path, R"({"plots": [{"x": "Anz.", "y": 5, "color": "WAMO"}, "kaputt", {"y": "RMS"}, {}],
                               "log_time": "ja", "log_obs": 0, "log_unc": [1]})");
    const auto preset = read_plot_preset(path);
    ASSERT_TRUE(preset);
    ASSERT_EQ(preset->plots.size(), 4u);
    ASSERT_TRUE(preset->plots[0]);
    EXPECT_EQ(preset->plots[0]->x, "Anz.");
    EXPECT_EQ(preset->plots[0]->y, std::nullopt);
    EXPECT_EQ(preset->plots[0]->color, "WAMO");
    EXPECT_FALSE(preset->plots[1]);
    ASSERT_TRUE(preset->plots[2]);
    EXPECT_EQ(preset->plots[2]->y, "RMS");
    EXPECT_TRUE(preset->log_time);
    EXPECT_FALSE(preset->log_obs);
    EXPECT_TRUE(preset->log_unc);

    // Written back, the file has its fixed shape.
    EXPECT_EQ(dump_pretty(plot_preset_to_json(PlotPreset{{PlotPresetPanel{"Anz.", "UncM", "Standard"}}, true})),
              "{\n  \"plots\": [\n    {\n      \"x\": \"Anz.\",\n      \"y\": \"UncM\",\n      \"color\": "
              "\"Standard\"\n    }\n  ],\n  \"log_time\": true,\n  \"log_obs\": false,\n  \"log_unc\": false\n}");
}

TEST(PlotPreset, MissingFileIsNoPresetAndBadFilesRaise) {
    TempProgramFolder folder;
    const auto path = folder / "cache/plot_preset.json";
    EXPECT_FALSE(read_plot_preset(path));

    // Broken JSON, 100000 nested arrays, a top level that is not an object and bytes that are not
    // UTF-8 each throw. A "plots" value that is not an array, or an empty object, gives a preset
    // with no entries and all switches off.
    const std::pair<std::string, bool> cases[] = {
        {"{\"plots\": [", true},                   // not JSON
        {"{\"plots\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"log_time\": true}", true},
        {"[1, 2]", true},                          // not an object
        {"{\"plots\": \"\xff\xfe\"}", true},       // not UTF-8
        {"{\"plots\": {\"x\": \"Anz.\"}}", false},  // no array: no entries
        {"{}", false},
    };
    for (const auto& [text, raises] : cases) {
        write_file_atomic(path, text);
        if (raises) {
            EXPECT_THROW(read_plot_preset(path), OrvantaError) << text;
        } else {
            const auto preset = read_plot_preset(path);
            ASSERT_TRUE(preset) << text;
            EXPECT_TRUE(preset->plots.empty()) << text;
            EXPECT_FALSE(preset->log_time || preset->log_obs || preset->log_unc) << text;
        }
    }
}

TEST(PlotPreset, TruthOfJsonValues) {
    // null, false, numeric zero and an empty string, array or object are false. Any other value is
    // true, including "0" and [0].
    const std::pair<const char*, bool> cases[] = {
        {"null", false}, {"false", false}, {"0", false},     {"0.0", false}, {"\"\"", false}, {"[]", false},
        {"{}", false},   {"true", true},   {"-1", true},     {"0.5", true},  {"\"0\"", true}, {"[0]", true},
        {"{\"a\": 0}", true},
    };
    for (const auto& [text, truth] : cases) EXPECT_EQ(json_truth(parse_json(text)), truth) << text;
}

TEST(PlotPreset, LogSwitchOfEachMetric) {
    // The time metrics map to time, Anz. to obs and RMS and the uncertainties to unc. dUnc., the
    // dates and unknown names have no switch.
    const std::pair<const char*, std::optional<LogSwitch>> cases[] = {
        {"Zeit", LogSwitch::time},   {"Publ.-Eins.", LogSwitch::time}, {"Publ.-Erste", LogSwitch::time},
        {"Anz.", LogSwitch::obs},    {"RMS", LogSwitch::unc},          {"UncM", LogSwitch::unc},
        {"Unc.", LogSwitch::unc},    {"dUnc.", std::nullopt},          {"Publ.", std::nullopt},
        {"Erste", std::nullopt},     {"Letzte Beob.", std::nullopt},   {"Letzte Eins.", std::nullopt},
        {"Quatsch", std::nullopt},
    };
    for (const auto& [metric, expected] : cases) EXPECT_EQ(log_switch_for_metric(metric), expected) << metric;
}

}  // namespace
}  // namespace orvanta
