// The plot panels without a window: choices, fallbacks, log switches, presets and points.
#include <gtest/gtest.h>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "plots/panel_choices.hpp"
#include "plots/panel_points.hpp"
#include "tests/support/test_env.hpp"
#include "tests/support/record_builder.hpp"

namespace orvanta {
namespace {

using testing::TempProgramFolder;

// The uncm argument becomes the record's UncM, which the points test later reads back as y.
CacheRecord record_of(std::string mpec, std::string source, double uncm, long count, bool comet = false) {
    return testing::RecordBuilder(std::move(mpec))
        .source(std::move(source))
        .uncertainty(std::nullopt, uncm)
        .observation_count(count)
        .comet(comet)
        .days(std::nullopt, std::nullopt, 0.5);
}

// Known names give a title of the form "x vs y" and their kinds. Unknown or empty names fall back
// slot by slot: x to Publ.-Eins., y to UncM and colour to Standard. The three initial panels also
// start from these.
TEST(PlotPanels, UnknownChoicesAreDrawnWithTheFallbacks) {
    const PanelSetup known = resolve_panel_choice({"Anz.", "RMS", "WAMO"});
    EXPECT_EQ(known.title, "Anz. vs RMS");
    EXPECT_EQ(known.x_kind, "obs");
    EXPECT_EQ(known.y_kind, "rms");
    EXPECT_EQ(known.color_mode, "WAMO");
    const PanelSetup unknown = resolve_panel_choice({"Quatsch", "", "Lila"});
    EXPECT_EQ(unknown.title, "Publ.-Eins. vs UncM");
    EXPECT_EQ(unknown.x_kind, "hours");
    EXPECT_EQ(unknown.y_kind, "unc");
    EXPECT_EQ(unknown.color_mode, "Standard");

    const PanelChoices initial = initial_panel_choices();
    EXPECT_EQ(initial[0], (PanelChoice{"Publ.-Eins.", "UncM", "Standard"}));
    EXPECT_EQ(initial[1], (PanelChoice{"Publ.-Eins.", "Anz.", "Standard"}));
    EXPECT_EQ(initial[2], (PanelChoice{"Anz.", "UncM", "Standard"}));
}

// Each time metric turns logarithmic only under the first switch, Anz. only under the second, and
// RMS and the uncertainties only under the third. The metrics with an empty set of switches never
// match a single switch, so they stay linear under each one.
TEST(PlotPanels, EachMetricFollowsItsSwitch) {
    const struct {
        const char* metric;
        PlotSwitches on;  // the one switch that turns it logarithmic, or none
    } cases[] = {
        {"Zeit", {true, false, false}},
        {"Publ.-Eins.", {true, false, false}},
        {"Publ.-Erste", {true, false, false}},
        {"Anz.", {false, true, false}},
        {"RMS", {false, false, true}},
        {"UncM", {false, false, true}},
        {"Unc.", {false, false, true}},
        {"dUnc.", {}},
        {"Publ.", {}},
        {"Erste", {}},
        {"Letzte Beob.", {}},
        {"Letzte Eins.", {}},
    };
    const PlotSwitches singles[] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (const auto& c : cases) {
        for (const PlotSwitches& single : singles) {
            EXPECT_EQ(log_scale_for_metric(single, c.metric), single == c.on) << c.metric;
        }
    }
}

// The unknown "Quatsch" is saved as it stands and not replaced by its fallback, so a name can
// survive a round trip. The output must match byte for byte.
TEST(PlotPanels, PresetSavedByteExactWithUnknownTextsKept) {
    TempProgramFolder folder;
    PanelChoices choices = initial_panel_choices();
    choices[1].y = "Quatsch";
    const auto path = save_plot_preset_file(current_plot_preset(choices, {true, false, true}));
    EXPECT_EQ(path, at_root(PLOT_PRESET_FILE));
    EXPECT_EQ(read_file_bytes(path),
              "{\n  \"plots\": [\n"
              "    {\n      \"x\": \"Publ.-Eins.\",\n      \"y\": \"UncM\",\n      \"color\": \"Standard\"\n    },\n"
              "    {\n      \"x\": \"Publ.-Eins.\",\n      \"y\": \"Quatsch\",\n      \"color\": \"Standard\"\n    },\n"
              "    {\n      \"x\": \"Anz.\",\n      \"y\": \"UncM\",\n      \"color\": \"Standard\"\n    }\n  ],\n"
              "  \"log_time\": true,\n  \"log_obs\": false,\n  \"log_unc\": true\n}");
}

// Only the first three entries count. Within an entry, each name applies on its own: a known
// string sets its slot, while an unknown or non-string value keeps the current one. An entry that
// is not an object leaves its panel unchanged. The switches follow JSON truth, so "ja" is on while
// 0 and null are off.
TEST(PlotPanels, PresetAppliesNameByNameAndPanelByPanel) {
    TempProgramFolder folder;
    const auto path = at_root(PLOT_PRESET_FILE);
    const struct {
        const char* text;
        PanelChoices choices;
        PlotSwitches switches;
    } cases[] = {
        // Four entries: the fourth is ignored. "x" unknown keeps X, "y" sets Y; a non-object keeps the panel.
        {R"({"plots": [{"x": "Zeit", "y": "RMS", "color": "WAMO"}, {"x": "kein Name", "y": "RMS"}, 7,
                       {"x": "Anz."}], "log_time": "ja", "log_obs": 0, "log_unc": null})",
         {PanelChoice{"Zeit", "RMS", "WAMO"}, PanelChoice{"Publ.-Eins.", "RMS", "Standard"},
          PanelChoice{"Anz.", "UncM", "Standard"}},
         {true, false, false}},
        // One entry changes panel 1 only; missing switches are off.
        {R"({"plots": [{"color": "Quelle", "y": 3}]})",
         {PanelChoice{"Publ.-Eins.", "UncM", "Quelle"}, PanelChoice{"Publ.-Eins.", "Anz.", "Standard"},
          PanelChoice{"Anz.", "UncM", "Standard"}},
         {}},
    };
    for (const auto& c : cases) {
        write_file_atomic(path, c.text);
        PanelChoices choices = initial_panel_choices();
        // The switches start as the opposite of the results, so each case shows every switch being
        // overwritten, and an absent switch turns off.
        PlotSwitches switches{false, true, true};
        apply_plot_preset(*read_plot_preset(path), choices, switches);
        EXPECT_EQ(choices, c.choices) << c.text;
        EXPECT_EQ(switches, c.switches) << c.text;
    }
}

// The PCCP comet has an UncM of 0, so its y is missing. Each point holds its record's 13 rows
// through a shared pointer, and its own rows give x, y and colour. The labels of one panel are
// held once for all its points. The hover text therefore has 16 lines with 15 line breaks, and
// Farbe comes last.
TEST(PlotPanels, PointsCarryValuesColoursAndSixteenDetailRows) {
    TempProgramFolder folder;
    const std::vector<CacheRecord> records{record_of("2026-K01", "NEOCP", 2.5, 12),
                                           record_of("2026-K02", "PCCP", 0.0, 3, true)};
    const std::vector<RecordPlotBase> bases = record_plot_bases(records);
    ASSERT_EQ(bases.size(), 2u);

    const std::vector<PlotPoint> by_source =
        panel_points(records, bases, resolve_panel_choice({"Anz.", "UncM", "Quelle"}));
    ASSERT_EQ(by_source.size(), 2u);
    EXPECT_EQ(by_source[0].x, 12.0);
    EXPECT_EQ(by_source[0].y, 2.5);
    EXPECT_EQ(by_source[0].color, "#1f77b4");
    EXPECT_EQ(by_source[1].y, std::nullopt);  // UncM 0 is unknown: the plot leaves the point out
    EXPECT_EQ(by_source[1].color, "#d34a32");
    EXPECT_TRUE(by_source[1].is_comet);
    EXPECT_EQ(by_source[1].label, "2026-K02");
    ASSERT_TRUE(by_source[0].shared_details);
    EXPECT_EQ(by_source[0].shared_details->size(), 13u);
    EXPECT_EQ(point_own_rows(by_source[0]), (DetailRows{{"Anz.", "12"}, {"UncM", "2.50"}, {"Farbe", "Quelle"}}));
    EXPECT_EQ(by_source[0].panel_rows.get(), by_source[1].panel_rows.get());  // labels once per panel
    const std::string hover = format_point_details(by_source[0]);
    EXPECT_EQ(std::count(hover.begin(), hover.end(), '\n'), 15);
    EXPECT_EQ(hover.substr(hover.rfind('\n') + 1, 5), "Farbe") << hover;

    // Standard leaves the base colour; the panels share one set of rows per record.
    const std::vector<PlotPoint> standard =
        panel_points(records, bases, resolve_panel_choice({"Zeit", "Anz.", "Standard"}));
    // Bases are computed once per record, so a second panel reuses the very same detail rows and
    // only its own rows differ.
    EXPECT_EQ(standard[0].color, std::nullopt);
    EXPECT_EQ(standard[0].shared_details.get(), by_source[0].shared_details.get());
}

// A failed query status gives red and the fallback flag gives amber. A plain record in the fresh
// folder gives grey. The last shared row then names the status.
TEST(PlotPanels, WamoColoursFollowTheRecordsStatus) {
    TempProgramFolder folder;
    CacheRecord failed = record_of("2026-K03", "NEOCP", 1.0, 5);
    failed.wamo_status = "WAMO-Abfrage fehlgeschlagen";
    CacheRecord partial = record_of("2026-K04", "NEOCP", 1.0, 5);
    partial.last_submission_is_fallback = true;
    const std::vector<CacheRecord> records{failed, partial, record_of("2026-K05", "NEOCP", 1.0, 5)};
    const std::vector<PlotPoint> points =
        panel_points(records, record_plot_bases(records), resolve_panel_choice({"Anz.", "UncM", "WAMO"}));
    EXPECT_EQ(points[0].color, "#d62728");
    EXPECT_EQ(points[1].color, "#d99a00");
    EXPECT_EQ(points[2].color, "#7f7f7f");
    EXPECT_EQ(points[0].shared_details->back(), (std::pair<std::string, std::string>{"WAMO", "Fehler"}));

    // The status the table already worked out is taken as it is, one per record; a list of another
    // length is not used.
    const std::vector<WamoStatusKind> known(3, WamoStatusKind::complete);
    // A status list with one entry per record is used as it is. The two-entry list for three
    // records is ignored, so the first record's own failed status comes back as error.
    for (const RecordPlotBase& base : record_plot_bases(records, known)) EXPECT_EQ(base.wamo_status, WamoStatusKind::complete);
    EXPECT_EQ(record_plot_bases(records, std::span(known).first(2))[0].wamo_status, WamoStatusKind::error);
}

}  // namespace
}  // namespace orvanta
