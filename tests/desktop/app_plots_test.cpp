// The plots inside the application: the chart row's panels on the window's seams, registry and log.
#include <gtest/gtest.h>

#include <QPushButton>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "desktop/widgets/child_windows.hpp"
#include "desktop/plots/plot_panels.hpp"
#include "tests/desktop/desktop_test_support.hpp"

namespace orvanta {
namespace {

using testing::click;
using testing::find;
using testing::results;
using testing::results_view;
using testing::scan_controls;
using testing::SessionProbe;
using testing::set_records;
using testing::text_of;
using testing::trigger_info_menu;

using testing::DesktopHarness;

// A single record yields one point in the first plot once the table has been rebuilt from it.
TEST(AppPlots, PanelsUseTheWindowsSeamsRegistryAndLog) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    CacheRecord record;
    record.mpec = "2026-K01";
    record.observation_count = 7;
    record.mpec_uncertainty = 2.0;
    record.days_pub_minus_last_submission = 0.5;
    // The chart row's panels are redrawn by the table whenever it shows records.
    set_records(app, {record});
    results(app).rebuild();
    PlotPanels* panels = find<PlotPanels>(app, object_names::PLOT_PANELS);
    ASSERT_NE(panels, nullptr);
    ASSERT_EQ(results(app).shown_records().size(), 1u);
    EXPECT_EQ(panels->plot(0)->points()->size(), 1u);

    // The preset button is found by object name; saving logs the full path of the preset file
    // under the program root.
    panels->findChild<QPushButton*>("plot_preset_save")->click();
    EXPECT_TRUE(harness.log_contains("Plot-Preset gespeichert: " + at_root(PLOT_PRESET_FILE).string()));

    ScatterPlot* plot = panels->plot(0);
    plot->open_popup(QPoint(400, 300), false);
    ASSERT_TRUE(plot->popup_window());
    // The popup must appear among the open child windows with its exact German title; the loop
    // checks every entry.
    bool registered = false;
    for (const auto& [window, title] : OPEN_CHILD_WINDOWS.open_windows()) {
        registered = registered || (window == plot->popup_window() && title == "Grafik: Publ.-Eins. vs UncM");
    }
    EXPECT_TRUE(registered);

    // The seams answer the save dialog with this path: one dialog is recorded, and the file holds
    // exactly the bytes to_svg returns.
    harness.seams().save_answer = harness.root() / "plot.svg";
    plot->popup_plot()->export_svg();
    ASSERT_EQ(harness.seams().dialogs.size(), 1u);
    EXPECT_EQ(harness.seams().dialogs[0].title, "Grafik als SVG exportieren");
    EXPECT_EQ(read_file_bytes(harness.root() / "plot.svg"), plot->popup_plot()->to_svg());

    // Copying puts an image of the popup plot's own size on the seams' clipboard.
    plot->popup_plot()->copy_plot_data();
    EXPECT_EQ(harness.seams().clipboard_image.size(), plot->popup_plot()->size());
    plot->popup_window()->close();
}

}  // namespace
}  // namespace orvanta
