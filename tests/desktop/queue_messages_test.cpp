// Every message kind of the queue and what it does to the window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "record_store/cache_store.hpp"
#include "tests/desktop/desktop_test_support.hpp"
#include "tests/support/record_builder.hpp"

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
using testing::run_until;

// Builds a record with a listing and the given publication time.
CacheRecord record_named(const std::string& mpec, const std::string& published) {
    return testing::RecordBuilder(mpec).with_listing().published(published);
}

// Reads the text drawn over the progress bar.
std::string bar_text(MainWindow& app) { return find<QLabel>(app, object_names::PROGRESS_LABEL)->text().toStdString(); }

// Handles every message posted so far in one pass.
void poll(MainWindow& app) { SessionProbe::poll(app.session()); }

// Three log lines posted before one poll come out in order. The unknown kind is ignored, and the
// status label shows the last line.
TEST(QueueMessages, LogLinesOfOneTickAreAppendedTogetherInOrder) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    for (int i = 1; i <= 3; ++i) SessionProbe::post(app.session(), "log", "Zeile " + std::to_string(i));
    SessionProbe::post(app.session(), "unbekannt", std::string("wird nicht beachtet"));
    poll(app);
    EXPECT_EQ(harness.log_messages(), (std::vector<std::string>{"Zeile 1", "Zeile 2", "Zeile 3"}));
    EXPECT_EQ(find<QLabel>(app, object_names::STATUS_LABEL)->text().toStdString(), "Zeile 3");
}

// Fills the scan counts and also the bar's own done, total and label, which can differ from the
// counts.
ScanProgress six_values(long scanned, long total, long matches, long bar_done, long bar_total, const char* label) {
    ScanProgress scan;
    scan.scanned = scanned;
    scan.total = total;
    scan.matches = matches;
    scan.bar = ScanProgress::Bar{bar_done, bar_total, label};
    return scan;
}

// Leaves the bar unset, so the window uses scanned of total for the bar, as in the 7 of 10 case.
ScanProgress three_values(long scanned, long total, long matches) {
    ScanProgress scan;
    scan.scanned = scanned;
    scan.total = total;
    scan.matches = matches;
    return scan;
}

TEST(QueueMessages, ScanMessagesDriveLabelsAndTheClampedBar) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    // `started`: monotonic start of the refresh; the clock stands at 1000.
    const auto check = [&](const ScanProgress& scan, std::optional<double> started, const std::string& scan_label,
                           const std::string& count_label, int value, int maximum, const std::string& text) {
        SCOPED_TRACE(text);
        SessionProbe::set_refresh_started(app.session(), started);
        SessionProbe::post(app.session(), "scan", scan);
        poll(app);
        EXPECT_EQ(find<QLabel>(app, object_names::SCAN_LABEL)->text().toStdString(), scan_label);
        EXPECT_EQ(find<QLabel>(app, object_names::COUNT_LABEL)->text().toStdString(), count_label);
        EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->value(), value);
        EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->maximum(), maximum);
        EXPECT_EQ(bar_text(app), text);
    };
    // 25 of 60 is 41.7 percent. The scan label takes its name from the bar but its numbers from
    // scanned and total.
    check(six_values(5, 20, 2, 25, 60, "Gescannt"), std::nullopt, "Gescannt: 5/20", "Treffer: 2", 25, 60,
          "41.7 Prozent - Rest --:--");
    // Started at 990 with the clock at 1000, 25 units took 10 s, which is 2.5 per second. The
    // remaining 35 units therefore take 14 s, shown as 00:14.
    check(six_values(5, 20, 2, 25, 60, "Gescannt"), 990.0, "Gescannt: 5/20", "Treffer: 2", 25, 60,
          "41.7 Prozent - Rest 00:14");
    check(three_values(7, 10, 1), std::nullopt, "Gescannt: 7/10", "Treffer: 1", 7, 10, "70.0 Prozent - Rest --:--");
    // 90 of 60 is clamped to 60 of 60, so the bar is full and no rest is shown.
    check(six_values(3, 20, 0, 90, 60, "Gecacht"), 990.0, "Gecacht: 3/20", "Treffer: 0", 60, 60,
          "100.0 Prozent - Rest --:--");
    // A zero total gets maximum 1 and value 0 but reads as 100 percent.
    check(six_values(0, 0, 0, 0, 0, "Geladen"), std::nullopt, "Geladen: 0/0", "Treffer: 0", 0, 1,
          "100.0 Prozent - Rest --:--");
    // 7200 of 3600 is clamped to 3600.
    check(six_values(20, 20, 4, 7200, 3600, "Analysiert"), 0.0, "Analysiert: 20/20", "Treffer: 4", 3600, 3600,
          "100.0 Prozent - Rest --:--");
    // One unit in 1000 s leaves 1000 units, which take 1,000,000 s, shown as 277:46:40. Hours are
    // not wrapped at a day, and 1/1001 rounds to 0.1 percent.
    check(six_values(1, 1001, 0, 1, 1001, "Geladen"), 0.0, "Geladen: 1/1001", "Treffer: 0", 1, 1001,
          "0.1 Prozent - Rest 277:46:40");
}

// A finished refresh replaces the records, resets the run state and fills the bar. It also logs
// "Fertig" and starts the background WAMO run for the two records.
TEST(QueueMessages, DoneReplacesRecordsReportsAndStartsTheWamoRun) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    SessionProbe::set_active(app.session(), RunKind::refresh, true);
    find<QPushButton>(app, object_names::REFRESH_BUTTON)->setEnabled(false);
    SessionProbe::set_refresh_started(app.session(), 5.0);
    RunStatistics stats;
    stats.cancelled = false;
    // The final flag is false here; in the cancelled test it is true and no WAMO run follows.
    SessionProbe::post(app.session(), "done", LoadedRecords{{{record_named("2026-K12", "2026-05-20T10:00:00Z"),
                                     record_named("2026-K11", "2026-05-19T10:00:00Z")},
                                    stats},
                                   0, false});
    poll(app);
    EXPECT_EQ(app.session().records().size(), 2u);
    EXPECT_EQ(results(app).shown_records().size(), 2u);
    EXPECT_FALSE(app.session().is_active(RunKind::refresh));
    EXPECT_TRUE(find<QPushButton>(app, object_names::REFRESH_BUTTON)->isEnabled());
    EXPECT_FALSE(SessionProbe::refresh_started(app.session()).has_value());
    // The finished run fills the bar; without "requested_mpec_limit" and "recent_mpecs_scanned"
    // the text names no requested count and nothing scanned.
    EXPECT_EQ(bar_text(app), "Fertig: 0 MPECs gescannt");
    EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->value(),
              find<QProgressBar>(app, object_names::PROGRESS_BAR)->maximum());
    EXPECT_TRUE(harness.log_contains("] Fertig.\n"));
    EXPECT_TRUE(app.session().background_run_active());
    EXPECT_TRUE(harness.log_contains("Starte WAMO-All-Berichte schonend im Hintergrund für 2 fehlende MPECs ..."));

    // Neither record has a cached page: two errors, and the run still ends and writes.
    SessionProbe::poll(app.session());
    // Waits for the background run to end. With no cached pages both records fail, yet the cache
    // is written with both records and no reports are counted as generated.
    ASSERT_TRUE(run_until([&] { return !app.session().background_run_active(); }));
    EXPECT_TRUE(harness.log_contains("[WAMO 1/2] Fehler 2026-K12: Kein gecachtes MPEC gefunden: 2026-K12"));
    EXPECT_TRUE(
        harness.log_contains("WAMO-All-Berichte fertig mit 2 Fehler(n); Cache gespeichert. Cachetreffer: 0, neu: 0."));
    EXPECT_EQ(app.session().stats().wamo_background_generated.json(), 0);
    EXPECT_EQ(load_cache_records().size(), 2u);
}

// A cancelled run fills the bar too, and its text names the requested limit only when one is
// given.
TEST(QueueMessages, DoneOfACancelledRunAndItsTotals) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    RunStatistics stats;
    stats.cancelled = true;
    stats.requested_mpec_limit = 40;
    stats.recent_mpecs_scanned = 30;
    // Interrupted: the cache stays as it was, so no WAMO run follows.
    SessionProbe::post(app.session(), "done", LoadedRecords{{{record_named("2026-K12", "2026-05-20T10:00:00Z")}, stats}, 0, true});
    poll(app);
    // 30 of 40 scanned: the bar is full all the same, the text says how far the scan came.
    EXPECT_EQ(bar_text(app), "Abgebrochen: 30 von 40 MPECs gescannt");
    EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->value(),
              find<QProgressBar>(app, object_names::PROGRESS_BAR)->maximum());
    EXPECT_TRUE(harness.log_contains("] Abgebrochener Lauf fertig ausgewertet.\n"));
    EXPECT_FALSE(app.session().background_run_active());

    // Without a usable requested count, only the scanned number appears in the text.
    stats.requested_mpec_limit = "";
    stats.recent_mpecs_scanned = 3;
    SessionProbe::post(app.session(), "done", LoadedRecords{{{record_named("2026-K12", "2026-05-20T10:00:00Z")}, stats}, 0, true});
    poll(app);
    EXPECT_EQ(bar_text(app), "Abgebrochen: 3 MPECs gescannt");
    EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->value(),
              find<QProgressBar>(app, object_names::PROGRESS_BAR)->maximum());
}

// An error clears the refresh state, empties the bar and shows a box pointing to the log window.
// It then logs the summary and the details as the last two lines, and keeps the records already
// loaded.
TEST(QueueMessages, ErrorResetsTheRunShowsTheBoxThenLogsTheDetails) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    set_records(app, {record_named("2026-K12", "2026-05-20T10:00:00Z")});
    SessionProbe::set_active(app.session(), RunKind::refresh, true);
    find<QPushButton>(app, object_names::REFRESH_BUTTON)->setEnabled(false);
    // Sets bar progress before the error so that the reset to 0 can be seen.
    app.session().set_progress(40, 100);
    SessionProbe::post(app.session(), "error", FailureReport{"Netz nicht erreichbar", "Ablauf: Aktualisierung\nMeldung: Netz nicht erreichbar"});
    poll(app);
    EXPECT_FALSE(app.session().is_active(RunKind::refresh));
    EXPECT_TRUE(find<QPushButton>(app, object_names::REFRESH_BUTTON)->isEnabled());
    EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->value(), 0);
    EXPECT_EQ(bar_text(app), "");
    EXPECT_EQ(harness.seams().box_texts("error"),
              std::vector<std::string>{"Netz nicht erreichbar\n\nDetails stehen im Ablauf-Fenster."});
    const auto messages = harness.log_messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2], "Fehler: Netz nicht erreichbar");
    EXPECT_EQ(messages.back(), "Ablauf: Aktualisierung\nMeldung: Netz nicht erreichbar");
    EXPECT_EQ(app.session().records().size(), 1u);
}

// Startup progress shows its percentage with one decimal, and its step in both the bar text and
// the status label.
TEST(QueueMessages, StartupMessagesShowProgressRecordsAndTheAudit) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    SessionProbe::post(app.session(), "startup_progress", StartupProgress{15, "Cachegröße ermitteln"});
    poll(app);
    EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->value(), 15);
    EXPECT_EQ(bar_text(app), "15.0 Prozent - Cachegröße ermitteln");
    EXPECT_EQ(find<QLabel>(app, object_names::STATUS_LABEL)->text().toStdString(), "Cachegröße ermitteln");

    // Loading at startup logs what was read and the audit, and states that no WAMO run starts. The
    // bar text clears within 10 s.
    SessionProbe::post(app.session(), "startup_done", LoadedRecords{{{record_named("2026-K12", "2026-05-20T10:00:00Z")}, RunStatistics{}}, 0, false});
    poll(app);
    EXPECT_EQ(app.session().records().size(), 1u);
    EXPECT_EQ(bar_text(app), "100.0 Prozent - Cache geladen");
    EXPECT_TRUE(harness.log_contains("Cache eingelesen: 1 Treffer aus " + at_root(CACHE_FILE).string() + "."));
    EXPECT_TRUE(harness.log_contains("Cache-Audit: 1 Treffer-Datensätze, 0 gecachte MPEC-Seiten."));
    EXPECT_TRUE(harness.log_contains("WAMO-Hintergrundberichte werden beim Start nicht automatisch gestartet; "
                                     "vorhandene Cache-Berichte werden nur gelesen."));
    EXPECT_FALSE(app.session().background_run_active());
    EXPECT_FALSE(app.session().is_active(RunKind::refresh));
    ASSERT_TRUE(run_until([&] { return bar_text(app).empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->value(), 0);
}

// done is posted before startup_done, and both are handled in one poll. The later startup result
// is dropped because a newer result already arrived, so only 2026-K20 remains and no load is
// logged.
TEST(QueueMessages, AStartupLoadOvertakenByANewerResultIsDropped) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    SessionProbe::post(app.session(), "done", LoadedRecords{{{record_named("2026-K20", "2026-05-24T10:00:00Z")}, RunStatistics{}}, 0, true});
    SessionProbe::post(app.session(), "startup_done", LoadedRecords{{{record_named("2026-K12", "2026-05-20T10:00:00Z")}, RunStatistics{}}, 0, false});
    poll(app);
    ASSERT_EQ(app.session().records().size(), 1u);
    EXPECT_EQ(app.session().records()[0].mpec, "2026-K20");
    EXPECT_FALSE(harness.log_contains("Cache eingelesen"));
}

// Updates apply only the fields listed as changed, so object_name keeps its value. The results
// view is rebuilt on the fifth update, not after each one.
TEST(QueueMessages, WamoUpdatesApplyChangedFieldsAndRebuildEveryFifth) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    set_records(app, {record_named("2026-K12", "2026-05-20T10:00:00Z"), record_named("2026-K11", "2026-05-19T10:00:00Z")});
    results(app).rebuild();
    SessionProbe::set_active(app.session(), RunKind::wamo, true);
    find<QPushButton>(app, object_names::REPAIR_BUTTON)->setEnabled(false);
    CacheRecord changed = app.session().records()[1];
    changed.last_submission_datetime = "2026-05-19T08:00:00Z";
    changed.object_name = "nicht uebernommen";
    // Four updates, each listing only last_submission_datetime as changed.
    for (int i = 1; i <= 4; ++i) {
        SessionProbe::post(app.session(), "wamo_update",
                 WamoProgress{"[WAMO " + std::to_string(i) + "/9] ...", {{changed, {"last_submission_datetime"}}}});
    }
    poll(app);
    EXPECT_EQ(SessionProbe::wamo_update_count(app.session()), 4);
    EXPECT_EQ(app.session().records()[1].last_submission_datetime, "2026-05-19T08:00:00Z");
    EXPECT_EQ(app.session().records()[1].object_name, "2026 K11");
    // After four updates the session holds the new time, while the shown rows still lack it.
    EXPECT_FALSE(results(app).shown_records()[1].last_submission_datetime.has_value());  // not rebuilt yet
    // A fifth update carrying no records triggers the rebuild.
    SessionProbe::post(app.session(), "wamo_update", WamoProgress{"[WAMO 5/9] ..."});
    poll(app);
    EXPECT_EQ(results(app).shown_records()[1].last_submission_datetime, "2026-05-19T08:00:00Z");
    EXPECT_EQ(find<QLabel>(app, object_names::STATUS_LABEL)->text().toStdString(), "[WAMO 5/9] ...");

    RunStatistics keys;
    keys.wamo_background_generated = 3;
    // wamo_done ends the run, re-enables the repair button and takes over the generated count.
    SessionProbe::post(app.session(), "wamo_done", WamoProgress{"WAMO-All-Berichte fertig; Cache gespeichert. Cachetreffer: 0, neu: 3.", {}, keys});
    poll(app);
    EXPECT_FALSE(app.session().background_run_active());
    EXPECT_TRUE(find<QPushButton>(app, object_names::REPAIR_BUTTON)->isEnabled());
    EXPECT_EQ(app.session().stats().wamo_background_generated.json(), 3);
    EXPECT_TRUE(harness.seams().box_texts("error").empty());

    // A final true flag also shows the finish message as an error box.
    SessionProbe::post(app.session(), "wamo_done", WamoProgress{"Reparatur fertig ... Cache konnte nicht gespeichert werden: voll", {}, {}, true});
    poll(app);
    EXPECT_EQ(harness.seams().box_texts("error"),
              std::vector<std::string>{"Reparatur fertig ... Cache konnte nicht gespeichert werden: voll"});
}

// Website progress sets the bar percentage and the status. 5 of 0 reads 100 percent, and 15 of 12
// is clamped to 100 while the status keeps the raw counts.
TEST(QueueMessages, WebsiteMessagesShowProgressOpenThePageAndReset) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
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
        SessionProbe::post(app.session(), "website_progress", item.step);
        poll(app);
        EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->value(), item.value);
        EXPECT_EQ(bar_text(app), item.text);
        EXPECT_EQ(find<QLabel>(app, object_names::STATUS_LABEL)->text().toStdString(), item.status);
    }

    const fs::path page = harness.root() / "website" / "index.html";
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "page exists" : "page missing");
        if (exists) write_file_atomic(page, "<html></html>");
        SessionProbe::set_active(app.session(), RunKind::website, true);
        SessionProbe::post(app.session(), "website_done", page.string());
        poll(app);
        EXPECT_FALSE(app.session().is_active(RunKind::website));
        EXPECT_EQ(bar_text(app), "100.0 Prozent - Website fertig");
        EXPECT_EQ(harness.seams().opened_urls.size(), exists ? 1u : 0u);
        EXPECT_EQ(harness.log_contains("Lokale Website geöffnet: " + page.string()), exists);
        ASSERT_TRUE(run_until([&] { return bar_text(app).empty(); }, std::chrono::seconds(10)));
    }
    // Only the second pass, with the page present, opened a URL.
    EXPECT_EQ(harness.seams().opened_urls[0], "file://" + page.string());

    SessionProbe::set_active(app.session(), RunKind::website, true);
    // A website error ends the run and logs its message.
    SessionProbe::post(app.session(), "website_error", FailureReport{"Platte voll", "Details"});
    poll(app);
    EXPECT_FALSE(app.session().is_active(RunKind::website));
    EXPECT_TRUE(harness.log_contains("Website-Build fehlgeschlagen: Platte voll"));
}

}  // namespace
}  // namespace orvanta
