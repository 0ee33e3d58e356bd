// Every message kind of the queue and what it does to the window.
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

using testing::DesktopHarness;
using testing::run_until;

CacheRecord record_named(const std::string& mpec, const std::string& published) {
    CacheRecord record;
    record.mpec = mpec;
    record.object_name = "2026 " + mpec.substr(5);
    record.source = "NEOCP";
    record.publication_datetime = published;
    return record;
}

std::string bar_text(OrvantaApp& app) { return app.progress_label->text().toStdString(); }

void poll(OrvantaApp& app) { app._poll_queue(); }

TEST(QueueMessages, LogLinesOfOneTickAreAppendedTogetherInOrder) {
    DesktopHarness harness;
    OrvantaApp& app = harness.app();
    for (int i = 1; i <= 3; ++i) app.post("log", "Zeile " + std::to_string(i));
    app.post("unbekannt", std::string("wird nicht beachtet"));
    poll(app);
    EXPECT_EQ(harness.log_messages(), (std::vector<std::string>{"Zeile 1", "Zeile 2", "Zeile 3"}));
    EXPECT_EQ(app.status_label->text().toStdString(), "Zeile 3");
}

ScanProgress six_values(long scanned, long total, long matches, long bar_done, long bar_total, const char* label) {
    ScanProgress scan;
    scan.scanned = scanned;
    scan.total = total;
    scan.matches = matches;
    scan.bar = ScanProgress::Bar{bar_done, bar_total, label};
    return scan;
}

ScanProgress three_values(long scanned, long total, long matches) {
    ScanProgress scan;
    scan.scanned = scanned;
    scan.total = total;
    scan.matches = matches;
    return scan;
}

TEST(QueueMessages, ScanMessagesDriveLabelsAndTheClampedBar) {
    DesktopHarness harness;
    OrvantaApp& app = harness.app();
    // `started`: monotonic start of the refresh; the clock stands at 1000.
    const auto check = [&](const ScanProgress& scan, std::optional<double> started, const std::string& scan_label,
                           const std::string& count_label, int value, int maximum, const std::string& text) {
        SCOPED_TRACE(text);
        app.refresh_started_perf = started;
        app.post("scan", scan);
        poll(app);
        EXPECT_EQ(app.scan_label->text().toStdString(), scan_label);
        EXPECT_EQ(app.count_label->text().toStdString(), count_label);
        EXPECT_EQ(app.progress->value(), value);
        EXPECT_EQ(app.progress->maximum(), maximum);
        EXPECT_EQ(bar_text(app), text);
    };
    check(six_values(5, 20, 2, 25, 60, "Gescannt"), std::nullopt, "Gescannt: 5/20", "Treffer: 2", 25, 60,
          "41.7 Prozent - Rest --:--");
    check(six_values(5, 20, 2, 25, 60, "Gescannt"), 990.0, "Gescannt: 5/20", "Treffer: 2", 25, 60,
          "41.7 Prozent - Rest 00:14");
    check(three_values(7, 10, 1), std::nullopt, "Gescannt: 7/10", "Treffer: 1", 7, 10, "70.0 Prozent - Rest --:--");
    check(six_values(3, 20, 0, 90, 60, "Gecacht"), 990.0, "Gecacht: 3/20", "Treffer: 0", 60, 60,
          "100.0 Prozent - Rest --:--");
    check(six_values(0, 0, 0, 0, 0, "Geladen"), std::nullopt, "Geladen: 0/0", "Treffer: 0", 0, 1,
          "100.0 Prozent - Rest --:--");
    check(six_values(20, 20, 4, 7200, 3600, "Analysiert"), 0.0, "Analysiert: 20/20", "Treffer: 4", 3600, 3600,
          "100.0 Prozent - Rest --:--");
    check(six_values(1, 1001, 0, 1, 1001, "Geladen"), 0.0, "Geladen: 1/1001", "Treffer: 0", 1, 1001,
          "0.1 Prozent - Rest 277:46:40");
}

TEST(QueueMessages, DoneReplacesRecordsReportsAndStartsTheWamoRun) {
    DesktopHarness harness;
    OrvantaApp& app = harness.app();
    app.running = true;
    app.refresh_button->setEnabled(false);
    app.refresh_started_perf = 5.0;
    RunStatistics stats;
    stats.cancelled = false;
    app.post("done", LoadedRecords{{{record_named("2026-K12", "2026-05-20T10:00:00Z"),
                                     record_named("2026-K11", "2026-05-19T10:00:00Z")},
                                    stats},
                                   0, false});
    poll(app);
    EXPECT_EQ(app.records.size(), 2u);
    EXPECT_EQ(app.display_records.size(), 2u);
    EXPECT_FALSE(app.running);
    EXPECT_TRUE(app.refresh_button->isEnabled());
    EXPECT_FALSE(app.refresh_started_perf.has_value());
    // Without "requested_mpec_limit" the two records make the total; without
    // "recent_mpecs_scanned" nothing is done.
    EXPECT_EQ(bar_text(app), "0.0 Prozent - fertig");
    EXPECT_EQ(app.progress->maximum(), 2);
    EXPECT_TRUE(harness.log_contains("] Fertig.\n"));
    EXPECT_TRUE(app.wamo_running);
    EXPECT_TRUE(harness.log_contains("Starte WAMO-All-Berichte schonend im Hintergrund fuer 2 fehlende MPECs ..."));

    // Neither record has a cached page: two errors, and the run still ends and writes.
    app._poll_queue();
    ASSERT_TRUE(run_until([&] { return !app.wamo_running; }));
    EXPECT_TRUE(harness.log_contains("[WAMO 1/2] Fehler 2026-K12: Kein gecachtes MPEC gefunden: 2026-K12"));
    EXPECT_TRUE(
        harness.log_contains("WAMO-All-Berichte fertig mit 2 Fehler(n); Cache gespeichert. Cachetreffer: 0, neu: 0."));
    EXPECT_EQ(app.stats.wamo_background_generated.json(), 0);
    EXPECT_EQ(load_cache_records().size(), 2u);
}

TEST(QueueMessages, DoneOfACancelledRunAndItsTotals) {
    DesktopHarness harness;
    OrvantaApp& app = harness.app();
    RunStatistics stats;
    stats.cancelled = true;
    stats.requested_mpec_limit = 40;
    stats.recent_mpecs_scanned = 30;
    // Interrupted: the cache stays as it was, so no WAMO run follows.
    app.post("done", LoadedRecords{{{record_named("2026-K12", "2026-05-20T10:00:00Z")}, stats}, 0, true});
    poll(app);
    EXPECT_EQ(bar_text(app), "75.0 Prozent - fertig");
    EXPECT_TRUE(harness.log_contains("] Abgebrochener Lauf fertig ausgewertet.\n"));
    EXPECT_FALSE(app.wamo_running);

    stats.requested_mpec_limit = "";
    stats.recent_mpecs_scanned = 3;
    app.post("done", LoadedRecords{{{record_named("2026-K12", "2026-05-20T10:00:00Z")}, stats}, 0, true});
    poll(app);
    EXPECT_EQ(bar_text(app), "100.0 Prozent - fertig");
    EXPECT_EQ(app.progress->maximum(), 1);
}

TEST(QueueMessages, ErrorResetsTheRunShowsTheBoxThenLogsTheDetails) {
    DesktopHarness harness;
    OrvantaApp& app = harness.app();
    app.records = {record_named("2026-K12", "2026-05-20T10:00:00Z")};
    app.running = true;
    app.refresh_button->setEnabled(false);
    app.set_progress_display(40, 100);
    app.post("error", FailureReport{"Netz nicht erreichbar", "Ablauf: Aktualisierung\nMeldung: Netz nicht erreichbar"});
    poll(app);
    EXPECT_FALSE(app.running);
    EXPECT_TRUE(app.refresh_button->isEnabled());
    EXPECT_EQ(app.progress->value(), 0);
    EXPECT_EQ(bar_text(app), "");
    EXPECT_EQ(harness.seams().box_texts("error"),
              std::vector<std::string>{"Netz nicht erreichbar\n\nDetails stehen im Ablauf-Fenster."});
    const auto messages = harness.log_messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2], "Fehler: Netz nicht erreichbar");
    EXPECT_EQ(messages.back(), "Ablauf: Aktualisierung\nMeldung: Netz nicht erreichbar");
    EXPECT_EQ(app.records.size(), 1u);
}

TEST(QueueMessages, StartupMessagesShowProgressRecordsAndTheAudit) {
    DesktopHarness harness;
    OrvantaApp& app = harness.app();
    app.post("startup_progress", StartupProgress{15, "Cachegröße ermitteln"});
    poll(app);
    EXPECT_EQ(app.progress->value(), 15);
    EXPECT_EQ(bar_text(app), "15.0 Prozent - Cachegröße ermitteln");
    EXPECT_EQ(app.status_label->text().toStdString(), "Cachegröße ermitteln");

    app.post("startup_done", LoadedRecords{{{record_named("2026-K12", "2026-05-20T10:00:00Z")}, RunStatistics{}}, 0, false});
    poll(app);
    EXPECT_EQ(app.records.size(), 1u);
    EXPECT_EQ(bar_text(app), "100.0 Prozent - Cache geladen");
    EXPECT_TRUE(harness.log_contains("Cache eingelesen: 1 Treffer aus " + at_root(CACHE_FILE).string() + "."));
    EXPECT_TRUE(harness.log_contains("Cache-Audit: 1 Treffer-Datensaetze, 0 gecachte MPEC-Seiten."));
    EXPECT_TRUE(harness.log_contains("WAMO-Hintergrundberichte werden beim Start nicht automatisch gestartet; "
                                     "vorhandene Cache-Berichte werden nur gelesen."));
    EXPECT_FALSE(app.wamo_running);
    EXPECT_FALSE(app.running);
    ASSERT_TRUE(run_until([&] { return bar_text(app).empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(app.progress->value(), 0);
}

TEST(QueueMessages, AStartupLoadOvertakenByANewerResultIsDropped) {
    DesktopHarness harness;
    OrvantaApp& app = harness.app();
    app.post("done", LoadedRecords{{{record_named("2026-K20", "2026-05-24T10:00:00Z")}, RunStatistics{}}, 0, true});
    app.post("startup_done", LoadedRecords{{{record_named("2026-K12", "2026-05-20T10:00:00Z")}, RunStatistics{}}, 0, false});
    poll(app);
    ASSERT_EQ(app.records.size(), 1u);
    EXPECT_EQ(app.records[0].mpec, "2026-K20");
    EXPECT_FALSE(harness.log_contains("Cache eingelesen"));
}

TEST(QueueMessages, WamoUpdatesApplyChangedFieldsAndRebuildEveryFifth) {
    DesktopHarness harness;
    OrvantaApp& app = harness.app();
    app.records = {record_named("2026-K12", "2026-05-20T10:00:00Z"), record_named("2026-K11", "2026-05-19T10:00:00Z")};
    app.populate_records();
    app.wamo_running = true;
    app.repair_button->setEnabled(false);
    CacheRecord changed = app.records[1];
    changed.last_submission_datetime = "2026-05-19T08:00:00Z";
    changed.object_name = "nicht uebernommen";
    for (int i = 1; i <= 4; ++i) {
        app.post("wamo_update",
                 WamoProgress{"[WAMO " + std::to_string(i) + "/9] ...", {{changed, {"last_submission_datetime"}}}});
    }
    poll(app);
    EXPECT_EQ(app.wamo_refresh_counter, 4);
    EXPECT_EQ(app.records[1].last_submission_datetime, "2026-05-19T08:00:00Z");
    EXPECT_EQ(app.records[1].object_name, "2026 K11");
    EXPECT_FALSE(app.display_records[1].last_submission_datetime.has_value());  // not rebuilt yet
    app.post("wamo_update", WamoProgress{"[WAMO 5/9] ..."});
    poll(app);
    EXPECT_EQ(app.display_records[1].last_submission_datetime, "2026-05-19T08:00:00Z");
    EXPECT_EQ(app.status_label->text().toStdString(), "[WAMO 5/9] ...");

    RunStatistics keys;
    keys.wamo_background_generated = 3;
    app.post("wamo_done", WamoProgress{"WAMO-All-Berichte fertig; Cache gespeichert. Cachetreffer: 0, neu: 3.", {}, keys});
    poll(app);
    EXPECT_FALSE(app.wamo_running);
    EXPECT_TRUE(app.repair_button->isEnabled());
    EXPECT_EQ(app.stats.wamo_background_generated.json(), 3);
    EXPECT_TRUE(harness.seams().box_texts("error").empty());

    app.post("wamo_done", WamoProgress{"Reparatur fertig ... Cache konnte nicht gespeichert werden: voll", {}, {}, true});
    poll(app);
    EXPECT_EQ(harness.seams().box_texts("error"),
              std::vector<std::string>{"Reparatur fertig ... Cache konnte nicht gespeichert werden: voll"});
}

TEST(QueueMessages, WebsiteMessagesShowProgressOpenThePageAndReset) {
    DesktopHarness harness;
    OrvantaApp& app = harness.app();
    struct Case {
        WebsiteProgress step;
        int value;
        std::string text;
        std::string status;
    };
    for (const Case& item : std::vector<Case>{
             {{3, 12}, 25, "25.0 Prozent", "Website bauen: 3/12 MPECs (25.0 Prozent)"},
             {{5, 0}, 100, "100.0 Prozent", "Website bauen: 5/0 MPECs (100.0 Prozent)"},
             {{15, 12}, 100, "100.0 Prozent", "Website bauen: 15/12 MPECs (100.0 Prozent)"},
         }) {
        app.post("website_progress", item.step);
        poll(app);
        EXPECT_EQ(app.progress->value(), item.value);
        EXPECT_EQ(bar_text(app), item.text);
        EXPECT_EQ(app.status_label->text().toStdString(), item.status);
    }

    const fs::path page = harness.root() / "website" / "index.html";
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "page exists" : "page missing");
        if (exists) write_file_atomic(page, "<html></html>");
        app.website_running = true;
        app.post("website_done", page.string());
        poll(app);
        EXPECT_FALSE(app.website_running);
        EXPECT_EQ(bar_text(app), "100.0 Prozent - Website fertig");
        EXPECT_EQ(harness.seams().opened_urls.size(), exists ? 1u : 0u);
        EXPECT_EQ(harness.log_contains("Lokale Website geoeffnet: " + page.string()), exists);
        ASSERT_TRUE(run_until([&] { return bar_text(app).empty(); }, std::chrono::seconds(10)));
    }
    EXPECT_EQ(harness.seams().opened_urls[0], "file://" + page.string());

    app.website_running = true;
    app.post("website_error", FailureReport{"Platte voll", "Details"});
    poll(app);
    EXPECT_FALSE(app.website_running);
    EXPECT_TRUE(harness.log_contains("Website-Build fehlgeschlagen: Platte voll"));
}

}  // namespace
}  // namespace orvanta
