// "Website bauen": refused without the button (no developer installation) and while a build runs,
// a build from the window that writes website/index.html and opens it, and a failing build that
// clears the flag and enables the button again.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "record_store/cache_store.hpp"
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

namespace fs = std::filesystem;
using testing::DesktopHarness;
using testing::run_until;

void write_small_cache() {
    std::vector<CacheRecord> records;
    for (const char* mpec : {"2026-K12", "2026-K13"}) {
        CacheRecord record;
        record.mpec = mpec;
        record.object_name = "2026 KA1";
        record.source = "NEOCP";
        record.publication_datetime = "2026-05-25T14:03:00Z";
        record.days_pub_minus_first = 1.5;
        record.observation_count = 12;
        records.push_back(record);
    }
    write_cache(records, RunStatistics{});
}

// A window of a local developer installation, which offers "Website bauen".
struct DeveloperWindow {
    testing::TempProgramFolder folder;
    bool marked = [this] {
        write_file_atomic(folder / ".local_dev_controls", "");
        return true;
    }();
    testing::ScopedEnv computer{"COMPUTERNAME", "devbox"};
    testing::ScopedEnv machine{"ORVANTA_DEV_MACHINE", "DEVBOX"};
    testing::ScopedEnv dev_folder{"ORVANTA_DEV_FOLDER", folder.path().string()};
    DesktopHarness harness{[] {
        testing::HarnessOptions options;
        options.own_program_folder = false;
        return options;
    }()};
};

TEST(WebsiteRun, RefusedWithoutTheButtonAndWhileABuildRuns) {
    {
        DesktopHarness harness;
        MainWindow& app = harness.app();
        ASSERT_EQ(find<QPushButton>(app, object_names::LOCAL_WEBSITE_BUTTON), nullptr);
        app.session().build_website();
        EXPECT_EQ(harness.log_messages().back(), "Lokaler Website-Build ist in dieser Installation nicht freigeschaltet.");
        EXPECT_FALSE(app.session().is_active(RunKind::website));
    }
    DeveloperWindow developer;
    DesktopHarness& harness = developer.harness;
    MainWindow& app = harness.app();
    SessionProbe::set_active(app.session(), RunKind::website, true);
    find<QPushButton>(app, object_names::LOCAL_WEBSITE_BUTTON)->setEnabled(true);
    app.session().build_website();
    EXPECT_EQ(harness.log_messages().back(), "Website-Build läuft bereits.");
    EXPECT_TRUE(find<QPushButton>(app, object_names::LOCAL_WEBSITE_BUTTON)->isEnabled());  // nothing changed
    SessionProbe::set_active(app.session(), RunKind::website, false);
}

TEST(WebsiteRun, BuildsTheSiteReportsProgressAndOpensTheStartPage) {
    DeveloperWindow developer;
    DesktopHarness& harness = developer.harness;
    write_small_cache();
    MainWindow& app = harness.app();
    // The plot choices are saved (quietly) before the build, for the website's plots.
    QSignalSpy preset_saves(&app.session(), &Session::website_build_starting);

    app.session().build_website();
    EXPECT_TRUE(app.session().is_active(RunKind::website));
    EXPECT_FALSE(find<QPushButton>(app, object_names::LOCAL_WEBSITE_BUTTON)->isEnabled());
    EXPECT_EQ(find<QLabel>(app, object_names::PROGRESS_LABEL)->text().toStdString(), "0.0 Prozent");
    EXPECT_EQ(harness.log_messages().back(), "Baue lokale Website aus aktuellem Cache ...");
    EXPECT_EQ(preset_saves.count(), 1);
    EXPECT_TRUE(fs::exists(at_root(PLOT_PRESET_FILE)));
    app.session().build_website();  // a second press while it runs
    EXPECT_EQ(harness.log_messages().back(), "Website-Build läuft bereits.");

    SessionProbe::poll(app.session());
    ASSERT_TRUE(run_until([&] { return !app.session().is_active(RunKind::website); }, std::chrono::seconds(120)));
    const fs::path start = harness.root() / "website/index.html";
    EXPECT_TRUE(fs::exists(start));
    EXPECT_TRUE(find<QPushButton>(app, object_names::LOCAL_WEBSITE_BUTTON)->isEnabled());
    EXPECT_EQ(harness.seams().opened_urls, std::vector<std::string>{"file://" + start.string()});
    EXPECT_TRUE(harness.log_contains("Lokale Website geöffnet: " + start.string()));
    EXPECT_EQ(find<QLabel>(app, object_names::PROGRESS_LABEL)->text().toStdString(), "100.0 Prozent - Website fertig");

    // The builder's progress reaches the status line through the queue. (In the run above the last
    // progress and the done message may share a poll tick, whose log line then takes the status.)
    SessionProbe::post(app.session(), "website_progress", WebsiteProgress{1, 2});
    SessionProbe::poll(app.session());
    EXPECT_EQ(find<QLabel>(app, object_names::STATUS_LABEL)->text().toStdString(), "Website bauen: 1/2 MPECs (50.0 Prozent)");
    EXPECT_EQ(find<QLabel>(app, object_names::PROGRESS_LABEL)->text().toStdString(), "50.0 Prozent");
}

TEST(WebsiteRun, AFailingBuildClearsTheFlagAndEnablesTheButton) {
    DeveloperWindow developer;
    DesktopHarness& harness = developer.harness;
    write_small_cache();
    write_file_atomic(harness.root() / "website", "eine Datei, wo der Ordner hin soll");
    MainWindow& app = harness.app();
    app.session().build_website();
    SessionProbe::poll(app.session());
    ASSERT_TRUE(run_until([&] { return !app.session().is_active(RunKind::website); }, std::chrono::seconds(120)));
    EXPECT_TRUE(find<QPushButton>(app, object_names::LOCAL_WEBSITE_BUTTON)->isEnabled());
    EXPECT_TRUE(harness.log_contains("Website-Build fehlgeschlagen: "));
    EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->value(), 0);
    EXPECT_TRUE(harness.seams().opened_urls.empty());
}

}  // namespace
}  // namespace orvanta
