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

TEST(WebsiteRun, RefusedWithoutTheButtonAndWhileABuildRuns) {
    DesktopHarness harness;
    OrvantaApp& app = harness.app();
    app.build_local_website();
    EXPECT_EQ(harness.log_messages().back(), "Lokaler Website-Build ist in dieser Installation nicht freigeschaltet.");
    EXPECT_FALSE(app.website_running);

    app.local_website_button = new QPushButton(QStringLiteral("Website bauen"), &app);
    app.website_running = true;
    app.build_local_website();
    EXPECT_EQ(harness.log_messages().back(), "Website-Build laeuft bereits.");
    EXPECT_TRUE(app.local_website_button->isEnabled());  // nothing changed
    app.website_running = false;
}

TEST(WebsiteRun, BuildsTheSiteReportsProgressAndOpensTheStartPage) {
    DesktopHarness harness;
    write_small_cache();
    OrvantaApp& app = harness.app();
    app.local_website_button = new QPushButton(QStringLiteral("Website bauen"), &app);
    int preset_saves = 0;
    app.save_plot_preset_quietly = [&] { ++preset_saves; };

    app.build_local_website();
    EXPECT_TRUE(app.website_running);
    EXPECT_FALSE(app.local_website_button->isEnabled());
    EXPECT_EQ(app.progress_label->text().toStdString(), "0.0 Prozent");
    EXPECT_EQ(harness.log_messages().back(), "Baue lokale Website aus aktuellem Cache ...");
    EXPECT_EQ(preset_saves, 1);
    app.build_local_website();  // a second press while it runs
    EXPECT_EQ(harness.log_messages().back(), "Website-Build laeuft bereits.");

    app._poll_queue();
    ASSERT_TRUE(run_until([&] { return !app.website_running; }, std::chrono::seconds(120)));
    const fs::path start = harness.root() / "website/index.html";
    EXPECT_TRUE(fs::exists(start));
    EXPECT_TRUE(app.local_website_button->isEnabled());
    EXPECT_EQ(harness.seams().opened_urls, std::vector<std::string>{"file://" + start.string()});
    EXPECT_TRUE(harness.log_contains("Lokale Website geoeffnet: " + start.string()));
    EXPECT_EQ(app.progress_label->text().toStdString(), "100.0 Prozent - Website fertig");

    // The builder's progress reaches the status line through the queue. (In the run above the last
    // progress and the done message may share a poll tick, whose log line then takes the status.)
    app.queue()->post("website_progress", WebsiteProgress{1, 2});
    app._poll_queue();
    EXPECT_EQ(app.status_label->text().toStdString(), "Website bauen: 1/2 MPECs (50.0 Prozent)");
    EXPECT_EQ(app.progress_label->text().toStdString(), "50.0 Prozent");
}

TEST(WebsiteRun, AFailingBuildClearsTheFlagAndEnablesTheButton) {
    DesktopHarness harness;
    write_small_cache();
    write_file_atomic(harness.root() / "website", "eine Datei, wo der Ordner hin soll");
    OrvantaApp& app = harness.app();
    app.local_website_button = new QPushButton(QStringLiteral("Website bauen"), &app);
    app.build_local_website();
    app._poll_queue();
    ASSERT_TRUE(run_until([&] { return !app.website_running; }, std::chrono::seconds(120)));
    EXPECT_TRUE(app.local_website_button->isEnabled());
    EXPECT_TRUE(harness.log_contains("Website-Build fehlgeschlagen: "));
    EXPECT_EQ(app.progress->value(), 0);
    EXPECT_TRUE(harness.seams().opened_urls.empty());
}

}  // namespace
}  // namespace orvanta
