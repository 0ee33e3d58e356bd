// The plots in English beside the pinned German: what is shown follows the language, while the
// metric and colour-mode ids that the plot preset stores stay the same in both.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "plots/color_modes.hpp"
#include "plots/panel_choices.hpp"
#include "plots/panel_points.hpp"
#include "plots/plot_data_text.hpp"
#include "plots/plot_metrics.hpp"
#include "plots/scatter_geometry.hpp"
#include "tests/support/language_scope.hpp"
#include "tests/support/record_builder.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

using testing::TempProgramFolder;

// One PCCP record with 12 observations, a second uncertainty value of 2.5 and a last day value of
// 0.5. This is enough for one point on the publication-minus-submission against observation-count
// panel.
CacheRecord plotted_record() {
    return testing::RecordBuilder("2026-K01")
        .object("2026 KA1")
        .source("PCCP")
        .uncertainty(std::nullopt, 2.5)
        .observation_count(12)
        .days(std::nullopt, std::nullopt, 0.5);
}

// Copies what a resolved panel shows into the settings that plot_data_text and scatter_drawing
// take, with the kinds turned into std::string.
ScatterSettings settings_of(const PanelSetup& setup) {
    ScatterSettings settings;
    settings.title = setup.title;
    settings.x_label = setup.x_label;
    settings.y_label = setup.y_label;
    settings.x_kind = std::string(setup.x_kind);
    settings.y_kind = std::string(setup.y_kind);
    return settings;
}

// True when any text item of the drawing equals wanted exactly, so a label is only found when it
// is drawn as a whole text.
bool has_text(const ScatterDrawing& drawing, std::string_view wanted) {
    return std::any_of(drawing.texts.begin(), drawing.texts.end(),
                       [&](const PlotText& text) { return text.text == wanted; });
}

// Under English the stored ids keep their German form, while the title, axis labels, colour label,
// colour legend and help texts come out in English. InLanguage sets the language in use for as
// long as it lives.
TEST(PlotLanguages, PanelTitleAxesLegendAndDetailsInEnglish) {
    TempProgramFolder folder;
    const std::vector<CacheRecord> records{plotted_record()};
    const InLanguage english(Language::english);
    const PanelSetup setup = resolve_panel_choice({"Publ.-Eins.", "Anz.", "Quelle"});
    EXPECT_EQ(setup.x_metric, "Publ.-Eins.");  // the ids stay
    EXPECT_EQ(setup.y_metric, "Anz.");
    EXPECT_EQ(setup.title, "Publ.-Sub. vs Obs.");
    EXPECT_EQ(setup.x_label, "Publ.-Sub.");
    EXPECT_EQ(setup.y_label, "Obs.");
    EXPECT_EQ(setup.color_label, "Source");
    EXPECT_EQ(color_legend_text(setup.color_mode), "Colour: NEOCP blue, PCCP red.");
    EXPECT_EQ(plot_metric_help("Anz."), "Obs.: number of observations read from the MPEC.");
    EXPECT_EQ(plot_metric_help("Standard"), "Default colour: each plot uses its fixed base colour.");

    // The data text starts with the title, the X and Y lines and a blank line, then the point rows
    // begin with "MPEC ". Every English row label must appear in it.
    const std::vector<PlotPoint> points = panel_points(records, record_plot_bases(records), setup);
    const std::string data = plot_data_text(settings_of(setup), points);
    EXPECT_TRUE(data.starts_with("Publ.-Sub. vs Obs.\nX: Publ.-Sub.\nY: Obs.\n\nMPEC ")) << data;
    for (const char* english_label : {"Object ", "Source ", "First observation ", "Last submission ", "Observations ",
                                      "Publication date ", "Obs. ", "Colour "}) {
        EXPECT_NE(data.find(english_label), std::string::npos) << english_label << "\n" << data;
    }
    // The German words include the ids "Anz." and "Publ.-Eins.", so this also shows that the ids
    // themselves never reach the text.
    for (const char* german : {"Objekt", "Quelle", "Beobachtung", "Einsendung", "Farbe", "Anz.", "Publ.-Eins."}) {
        EXPECT_EQ(data.find(german), std::string::npos) << german << "\n" << data;
    }

    // The drawing carries the title and both axis labels as texts. With no points it shows "No
    // data" in English.
    const ScatterDrawing drawing = scatter_drawing(settings_of(setup), points, 400, 300);
    EXPECT_TRUE(has_text(drawing, "Publ.-Sub. vs Obs."));
    EXPECT_TRUE(has_text(drawing, "Publ.-Sub."));
    EXPECT_TRUE(has_text(drawing, "Obs."));
    EXPECT_TRUE(has_text(scatter_drawing(settings_of(setup), {}, 400, 300), "No data"));
}

// In English, known ids are translated. dUnc. and unknown ids pass through unchanged. In German,
// each id is shown as it is.
TEST(PlotLanguages, IdsAreShownInTheLanguageInUse) {
    const struct {
        Language language;
        const char* id;
        const char* shown;
    } cases[] = {
        {Language::english, "Anz.", "Obs."},          {Language::english, "Letzte Eins.", "Last sub."},
        {Language::english, "Quelle", "Source"},      {Language::english, "Standard", "Default"},
        {Language::german, "Anz.", "Anz."},           {Language::german, "Quelle", "Quelle"},
        {Language::german, "Letzte Eins.", "Letzte Eins."}, {Language::english, "dUnc.", "dUnc."},
        {Language::english, "no metric", "no metric"},
    };
    for (const auto& c : cases) {
        // Each case opens its own scope, so the language is set anew for each id and restored at
        // the end of each pass.
        const InLanguage scope(c.language);
        EXPECT_EQ(plot_choice_label(c.id), c.shown) << c.id;
    }
}

// A preset saved before the program spoke English, read and saved again under both languages:
// the same choices, the same file, and the panels shown in the language in use.
TEST(PlotLanguages, OldPresetReadsAndSavesTheSameUnderBothLanguages) {
    TempProgramFolder folder;
    // The exact text the writer produces, with two-space indent and keys in the order x, y, color.
    // The three switches map to log_time, log_obs and log_unc in that order.
    const std::string saved =
        "{\n  \"plots\": [\n"
        "    {\n      \"x\": \"Zeit\",\n      \"y\": \"Letzte Beob.\",\n      \"color\": \"Quelle\"\n    },\n"
        "    {\n      \"x\": \"Publ.-Erste\",\n      \"y\": \"Anz.\",\n      \"color\": \"Standard\"\n    },\n"
        "    {\n      \"x\": \"Erste\",\n      \"y\": \"dUnc.\",\n      \"color\": \"WAMO\"\n    }\n  ],\n"
        "  \"log_time\": true,\n  \"log_obs\": false,\n  \"log_unc\": true\n}";
    const PanelChoices expected{PanelChoice{"Zeit", "Letzte Beob.", "Quelle"}, PanelChoice{"Publ.-Erste", "Anz.", "Standard"},
                                PanelChoice{"Erste", "dUnc.", "WAMO"}};
    const struct {
        Language language;
        const char* first_title;
        const char* first_colour;
    } cases[] = {
        {Language::german, "Zeit vs Letzte Beob.", "Quelle"},
        {Language::english, "Span vs Last obs.", "Source"},
    };
    for (const auto& c : cases) {
        const InLanguage scope(c.language);
        // The file is written again in each pass because the save at the end of a pass overwrites
        // it. Both languages then start from the same bytes.
        write_file_atomic(at_root(PLOT_PRESET_FILE), saved);
        PanelChoices choices = initial_panel_choices();
        PlotSwitches switches;
        // All three entries are objects with known names, so every panel of the initial choices is
        // replaced.
        apply_plot_preset(*read_plot_preset(at_root(PLOT_PRESET_FILE)), choices, switches);
        EXPECT_EQ(choices, expected);
        EXPECT_EQ(switches, (PlotSwitches{true, false, true}));
        // Only the shown text follows the language: "Zeit vs Letzte Beob." in German becomes "Span
        // vs Last obs." in English.
        const PanelSetup first = resolve_panel_choice(choices[0]);
        EXPECT_EQ(first.title, c.first_title);
        EXPECT_EQ(first.color_label, c.first_colour);
        // The save returns the path it wrote. Reading it back must give the original bytes, so
        // loading and saving under either language changes nothing.
        EXPECT_EQ(read_file_bytes(save_plot_preset_file(current_plot_preset(choices, switches))), saved);
    }
}

}  // namespace
}  // namespace orvanta
