// The three plot panels: choices, updates, log switches and the preset file.
#include "desktop/plots/plot_panels.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "tests/desktop/plot_test_support.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

using testing::PlotRecorder;
using testing::recording_services;
using testing::TempProgramFolder;

// Builds four records whose values step with the index: i = 0 gives "2026-K01", NEOCP, 5
// observations, uncertainty 1.0 and 0.25 days, and i = 3 gives "2026-K04", PCCP, 8, 4.0 and 1.0,
// so each plot later holds four points.
std::vector<CacheRecord> some_records() {
    std::vector<CacheRecord> records;
    for (int i = 0; i < 4; ++i) {
        CacheRecord record;
        record.mpec = "2026-K0" + std::to_string(i + 1);
        // Odd indexes give PCCP and even ones NEOCP, so each source appears twice.
        record.source = i % 2 ? "PCCP" : "NEOCP";
        record.observation_count = 5 + i;
        record.mpec_uncertainty = 1.0 + i;
        record.days_pub_minus_last_submission = 0.25 * (i + 1);
        records.push_back(record);
    }
    return records;
}

// Keeps a temporary program folder for the fixture's lifetime. The panels member is declared last,
// so it is built after the records and destroyed before them, while its row callback still reads
// them.
struct PanelsFixture {
    TempProgramFolder folder;
    std::shared_ptr<PlotRecorder> recorder = std::make_shared<PlotRecorder>();
    std::vector<CacheRecord> records = some_records();
    std::unique_ptr<PlotPanels> panels;

    PanelsFixture() {
        // The callback captures this and returns the fixture's current records, with an empty
        // second part, each time the panels ask for their shown rows.
        panels = std::make_unique<PlotPanels>(nullptr, recording_services(recorder),
                                              [this] { return PlotPanels::ShownRows{records, {}}; });
        panels->resize(1200, 320);
        // Draws once up front, so tests compare the update counter with a value read after this
        // call rather than with zero.
        panels->update_plots(records);
    }
    // Finds a choice box by its object name, such as "plot_1_x"; findChild yields null when no
    // child has that name.
    QComboBox* box(const char* name) const { return panels->findChild<QComboBox*>(name); }
};

// Boxes come three per panel (x, y, colour), so box panel * 3 + which matches
// expected[panel][which]. The shared_details check shows that each panel's first point uses the
// same details object as panel 0.
TEST(PlotPanelsWidget, StartsWithTheThreeInitialPanels) {
    PanelsFixture fixture;
    const char* expected[][3] = {
        {"Publ.-Eins.", "UncM", "Standard"}, {"Publ.-Eins.", "Anz.", "Standard"}, {"Anz.", "UncM", "Standard"}};
    const char* titles[] = {"Publ.-Eins. vs UncM", "Publ.-Eins. vs Anz.", "Anz. vs UncM"};
    const char* colours[] = {"#1f77b4", "#2ca02c", "#d34a32"};
    const char* kinds[][2] = {{"hours", "unc"}, {"hours", "obs"}, {"obs", "unc"}};
    // Asserted first, because the loop below indexes up to box 8.
    ASSERT_EQ(fixture.panels->choice_boxes().size(), 9u);
    for (size_t panel = 0; panel < 3; ++panel) {
        for (size_t which = 0; which < 3; ++which) {
            EXPECT_EQ(fixture.panels->choice_boxes()[panel * 3 + which]->currentText(), expected[panel][which]);
        }
        ScatterPlot* plot = fixture.panels->plot(panel);
        EXPECT_EQ(plot->title(), titles[panel]);
        EXPECT_EQ(plot->color(), colours[panel]);
        EXPECT_EQ(plot->x_kind(), kinds[panel][0]);
        EXPECT_EQ(plot->y_kind(), kinds[panel][1]);
        EXPECT_EQ(plot->points()->size(), 4u);
        EXPECT_EQ(fixture.panels->legend(panel)->text(), "Farbe: feste Plotfarbe; Kometen ungefüllt.");
        EXPECT_EQ(plot->points()->at(0).shared_details.get(),
                  fixture.panels->plot(0)->points()->at(0).shared_details.get());
    }
    // An axis offers twelve metrics and the colour box three colourings.
    EXPECT_EQ(fixture.box("plot_1_x")->count(), 12);
    EXPECT_EQ(fixture.box("plot_1_color")->count(), 3);
}

// setCurrentIndex alone does not emit activated, which Qt reserves for user choices, so the test
// emits it by hand to act like a user.
TEST(PlotPanelsWidget, ChoosingAnEntryUpdatesOnceAndSwitchesApplyAtDrawingTime) {
    PanelsFixture fixture;
    const int before = fixture.panels->updates();
    QComboBox* colour = fixture.box("plot_2_color");
    colour->setCurrentIndex(colour->findText("WAMO"));
    emit colour->activated(colour->currentIndex());
    EXPECT_EQ(fixture.panels->updates(), before + 1);
    EXPECT_EQ(fixture.panels->choices()[1].color, "WAMO");
    EXPECT_EQ(fixture.panels->legend(1)->text(), "Farbe: OK grün, teilweise gelb, fehlt grau, Fehler rot.");
    EXPECT_EQ(fixture.panels->plot(1)->points()->at(0).color, "#7f7f7f");

    ScatterPlot* plot = fixture.panels->plot(0);
    EXPECT_FALSE(plot->settings().log_x);
    // Checking the time switch changes the drawing settings of plots already shown without another
    // update, as the unchanged counter below shows.
    fixture.panels->findChild<QCheckBox*>("plot_log_time")->setChecked(true);
    EXPECT_TRUE(fixture.panels->switches().log_time);
    EXPECT_TRUE(plot->settings().log_x);                   // Publ.-Eins.
    EXPECT_FALSE(plot->settings().log_y);                  // UncM follows its own switch
    EXPECT_EQ(fixture.panels->updates(), before + 1);  // a switch only redraws

    // A date metric stays linear whatever the switches say.
    QComboBox* x = fixture.box("plot_1_x");
    // Picking "Publ." for panel 1's x axis makes it a datetime axis, and log_x stays off although
    // log_time is still checked.
    x->setCurrentIndex(x->findText("Publ."));
    emit x->activated(x->currentIndex());
    EXPECT_EQ(plot->x_kind(), "datetime");
    EXPECT_FALSE(plot->settings().log_x);
}

TEST(PlotPanelsWidget, PresetRoundTripWithItsFourLogTexts) {
    PanelsFixture fixture;
    // The fixture's folder starts without a preset, so the first load only logs that none was
    // found.
    const std::string path = at_root(PLOT_PRESET_FILE).string();
    fixture.panels->load_plot_preset();
    EXPECT_EQ(fixture.recorder->log.back(), "Kein Plot-Preset gefunden: " + path);

    // A choice the boxes cannot show is plotted with the fallback but saved unchanged.
    fixture.panels->set_choice(2, {"Quatsch", "RMS", "Quelle"});
    fixture.panels->update_plots(fixture.records);
    EXPECT_EQ(fixture.panels->plot(2)->title(), "Publ.-Eins. vs RMS");
    fixture.panels->findChild<QCheckBox*>("plot_log_unc")->setChecked(true);
    fixture.panels->save_plot_preset();
    EXPECT_EQ(fixture.recorder->log.back(), "Plot-Preset gespeichert: " + path);
    // Exact bytes: two-space indentation, keys in x, y, color order, the three switches after the
    // plots and no trailing newline.
    EXPECT_EQ(read_file_bytes(path),
              "{\n  \"plots\": [\n"
              "    {\n      \"x\": \"Publ.-Eins.\",\n      \"y\": \"UncM\",\n      \"color\": \"Standard\"\n    },\n"
              "    {\n      \"x\": \"Publ.-Eins.\",\n      \"y\": \"Anz.\",\n      \"color\": \"Standard\"\n    },\n"
              "    {\n      \"x\": \"Quatsch\",\n      \"y\": \"RMS\",\n      \"color\": \"Quelle\"\n    }\n  ],\n"
              "  \"log_time\": false,\n  \"log_obs\": false,\n  \"log_unc\": true\n}");

    // This preset lists only one plot and gives a string for log_time. Loading it replaces panel 0
    // and leaves panel 2's stored choice. It reads "ja" as on and turns log_unc off although it
    // was on before. The load costs exactly one update.
    write_file_atomic(path, R"({"plots": [{"x": "Zeit", "y": "Anz.", "color": "WAMO"}], "log_time": "ja"})");
    const int before = fixture.panels->updates();
    fixture.panels->load_plot_preset();
    EXPECT_EQ(fixture.recorder->log.back(), "Plot-Preset geladen: " + path);
    EXPECT_EQ(fixture.panels->updates(), before + 1);
    EXPECT_EQ(fixture.panels->choices()[0], (PanelChoice{"Zeit", "Anz.", "WAMO"}));
    EXPECT_EQ(fixture.panels->choices()[2].x, "Quatsch");
    EXPECT_EQ(fixture.box("plot_1_x")->currentText(), "Zeit");
    EXPECT_EQ(fixture.panels->switches(), (PlotSwitches{true, false, false}));
    EXPECT_TRUE(fixture.panels->findChild<QCheckBox*>("plot_log_time")->isChecked());
    EXPECT_FALSE(fixture.panels->findChild<QCheckBox*>("plot_log_unc")->isChecked());

    // A cut-off file logs a message starting with the read-error text and leaves the choices as
    // they were.
    write_file_atomic(path, "{\"plots\": [");
    fixture.panels->load_plot_preset();
    // rfind with start 0 equals 0 only when the log line begins with the given text.
    EXPECT_EQ(fixture.recorder->log.back().rfind("Plot-Preset konnte nicht gelesen werden: ", 0), 0u);
    EXPECT_EQ(fixture.panels->choices()[0].x, "Zeit");
}

TEST(PlotPanelsWidget, AFailedPresetWriteIsLoggedAndShownUnlessSilent) {
    PanelsFixture fixture;
    // A directory at the preset path makes the write fail. Passing true logs the failure without
    // an error box, while save_plot_preset adds exactly one box.
    std::filesystem::create_directories(at_root(PLOT_PRESET_FILE));  // a folder where the file belongs
    EXPECT_FALSE(fixture.panels->write_plot_preset(true));
    EXPECT_EQ(fixture.recorder->log.back().rfind("Plot-Preset konnte nicht gespeichert werden: ", 0), 0u);
    EXPECT_TRUE(fixture.recorder->errors.empty());
    fixture.panels->save_plot_preset();
    EXPECT_EQ(fixture.recorder->errors.size(), 1u);
}

}  // namespace
}  // namespace orvanta
