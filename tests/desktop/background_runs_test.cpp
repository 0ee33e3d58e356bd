// Background runs started from the window against the replayed MPC: refresh, WAMO reports, repair,
// their stops, overlapping writes and failing writes; the start-up paths.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "refresh/refresh.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "desktop/session/background_threads.hpp"
#include "presentation/table_selection.hpp"
#include "record_store/cache_store.hpp"
#include "record_store/record_artifacts.hpp"
#include "tests/desktop/desktop_test_support.hpp"
#include "tests/support/findorb_test_support.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/offline_replay.hpp"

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
using testing::HarnessOptions;
using testing::run_until;

// The replayed MPC and WAMO on a fake server; no Find_Orb on the search path unless a test installs
// the fake one.
struct ReplayedMpc {
    // The fake server holds the replayed MPC and WAMO answers from construction on, so it is ready
    // before any harness takes its address.
    testing::FakeServer server;
    ReplayedMpc() { testing::install_offline_replay(server); }
    // Options for a harness pointed at the fake server for both the MPC base address and the WAMO
    // address; own_folder and timers pass straight to the harness options.
    HarnessOptions harness(bool own_folder = true, bool timers = false) const {
        HarnessOptions options;
        options.own_program_folder = own_folder;
        options.start_timers = timers;
        options.base_url = server.base_url();
        options.wamo_url = server.url(testing::REPLAY_WAMO_PATH);
        return options;
    }
};

// Holds a worker when it posts a message that begins with `prefix`, until the test lets it go.
class WorkerGate {
public:
    // The hook runs on the thread that posts, so a matching post blocks that worker there. It
    // ignores other kinds, takes the line from a text payload or a WamoProgress payload, and
    // compares only its start with prefix.
    WorkerGate(MainWindow& app, std::string kind, std::string prefix) : kind_(std::move(kind)), prefix_(std::move(prefix)) {
        SessionProbe::queue(app.session()).set_on_post([this](const DesktopMessage& message) {
            if (message.kind != kind_) return;
            const std::string* text = std::get_if<std::string>(&message.payload);
            const auto* wamo = std::get_if<WamoProgress>(&message.payload);
            const std::string line = text != nullptr ? *text : wamo != nullptr ? wamo->text : std::string();
            // rfind with start position 0 looks only at the beginning, so this is a starts-with
            // test.
            if (line.rfind(prefix_, 0) != 0) return;
            std::unique_lock lock(mutex_);
            reached_ = true;
            // The wait ends when open_ is set or after 60 seconds; since open_ stays set after
            // release, later matching posts pass straight through.
            released_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; });
        });
    }
    // Read from the test thread while the hook writes from the worker, hence the lock.
    bool reached() {
        const std::lock_guard lock(mutex_);
        return reached_;
    }
    // open_ is set under the lock before the notify, so a waiter woken now or checking later sees
    // it.
    void release() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        released_.notify_all();
    }
    // The worker may still post after the test is done with it: it is let go and awaited.
    ~WorkerGate() {
        // Releasing first lets a held worker go on, so the wait for background threads can finish
        // before the gate, which the hook points to, is gone.
        release();
        wait_for_background_threads(std::chrono::seconds(120));
    }

private:
    std::string kind_;
    std::string prefix_;
    std::mutex mutex_;
    std::condition_variable released_;
    // Set by the hook on its first match and never cleared.
    bool reached_ = false;
    // Set only by release(); once true, no post is held again.
    bool open_ = false;
};

// The replayed MPC for a fresh program folder, with the addresses set for direct refreshes too and
// no Find_Orb on the search path.
struct ReplayedProgramFolder {
    // Members are built in declaration order: the server exists before the environment entries
    // take its addresses, and the folder exists before PATH is pointed inside it; they are undone
    // in reverse.
    ReplayedMpc mpc;
    testing::TempProgramFolder folder;
    testing::ScopedEnv no_find_orb{"PATH", (folder.path() / "no-programs").string()};
    testing::ScopedEnv base{"ORVANTA_BASE_URL", mpc.server.base_url()};
    testing::ScopedEnv wamo{"ORVANTA_WAMO_API_URL", mpc.server.url(testing::REPLAY_WAMO_PATH)};
    HarnessOptions harness(bool timers = false) const { return mpc.harness(false, timers); }
};

// Tests start polling after requesting a run, so checks made before this call see the window right
// after the request.
void start_polling(MainWindow& app) { SessionProbe::poll(app.session()); }

// Idle means neither a refresh nor a background run is active; a refresh's end can start a WAMO
// run, so both are checked.
bool idle(MainWindow& app) { return !app.session().is_active(RunKind::refresh) && !app.session().background_run_active(); }

std::string cache_bytes() { return read_file_bytes(at_root(CACHE_FILE)); }

// Counts newline characters in the run history, 0 when the file is absent; the WAMO stop test
// reads one more line as one more cache write.
long history_lines() {
    const auto text = read_text_file_if_exists(at_root(RUN_HISTORY_FILE));
    return text ? static_cast<long>(std::count(text->begin(), text->end(), '\n')) : 0;
}

// Fills the cache outside the window through refresh_cache, with only the MPEC count set; the
// addresses come from environment entries set by ReplayedProgramFolder or by the test itself.
CacheContents refresh_directly(long count) {
    RefreshOptions options;
    options.mpec_count = count;
    return refresh_cache(options);
}

TEST(BackgroundRuns, RefreshFromTheWindowEndsInFertigAndTheWamoRunWritesTheMissingReports) {
    ReplayedProgramFolder replay;
    const ReplayedMpc& mpc = replay.mpc;
    DesktopHarness harness(mpc.harness(false));
    MainWindow& app = harness.app();
    // The count 10 is typed before the request. The button's disabled state, the bar's maximum of
    // 30 and the empty progress text are then checked before polling starts.
    find<QLineEdit>(app, object_names::MPEC_COUNT_BOX)->setText(QStringLiteral("10"));
    scan_controls(app).request_refresh();
    scan_controls(app).request_refresh();  // a second press while running starts nothing
    EXPECT_FALSE(find<QPushButton>(app, object_names::REFRESH_BUTTON)->isEnabled());
    EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->maximum(), 30);
    EXPECT_EQ(find<QLabel>(app, object_names::PROGRESS_LABEL)->text().toStdString(), "0.0 Prozent - Rest --:--");
    start_polling(app);
    // The refresh is followed by the WAMO background run, so the wait is for its final message and
    // then for both runs to be over.
    ASSERT_TRUE(run_until([&] { return harness.log_contains("WAMO-All-Berichte fertig"); }));
    ASSERT_TRUE(run_until([&] { return idle(app); }));

    const auto messages = harness.log_messages();
    // Exactly one start message shows that the second press started no second run.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Starte Aktualisierung für 10 MPECs ..."), 1);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Fertig."), 1);
    ASSERT_FALSE(app.session().records().empty());
    EXPECT_TRUE(find<QPushButton>(app, object_names::REFRESH_BUTTON)->isEnabled());
    // The rebuilt table shows the scan counts of the new statistics.
    EXPECT_EQ(find<QLabel>(app, object_names::SCAN_LABEL)->text().toStdString(), scan_count_label(app.session().stats()));
    // A starts-with check; on failure it prints the label and the statistics as JSON.
    EXPECT_EQ(find<QLabel>(app, object_names::SCAN_LABEL)->text().toStdString().rfind("Gescannt: ", 0), 0u) << find<QLabel>(app, object_names::SCAN_LABEL)->text().toStdString()
                                                                           << "\n" << run_statistics_json(app.session().stats()).dump();
    // No report existed in the fresh folder, so every record counts as missing and as new, with no
    // cache hits.
    EXPECT_TRUE(harness.log_contains(fmt::format("Starte WAMO-All-Berichte schonend im Hintergrund für {} fehlende MPECs ...",
                                                 app.session().records().size())));
    EXPECT_TRUE(harness.log_contains(fmt::format(
        "WAMO-All-Berichte fertig; Cache gespeichert. Cachetreffer: 0, neu: {}.", app.session().records().size())));
    EXPECT_TRUE(harness.log_contains(fmt::format("[WAMO 1/{}] {}: letzte Einsendung ", app.session().records().size(),
                                                 app.session().records()[0].mpec)));
    for (const CacheRecord& record : app.session().records()) EXPECT_TRUE(wamo_artifacts_complete(record)) << record.mpec;
    const CacheContents stored = load_cache_records_with_stats();
    EXPECT_EQ(stored.records.size(), app.session().records().size());
    EXPECT_EQ(stored.stats.wamo_background_generated.json(), app.session().records().size());
    EXPECT_EQ(stored.stats.wamo_background_cache_hits.json(), 0);
    EXPECT_TRUE(stored.stats.wamo_background_elapsed_seconds.json().is_number());
    EXPECT_EQ(app.session().stats().wamo_background_generated.json(), app.session().records().size());
    // The file's last submission times equal the window's, so the WAMO results reached the file as
    // well as the session.
    for (size_t i = 0; i < stored.records.size(); ++i) {
        EXPECT_EQ(stored.records[i].last_submission_datetime, app.session().records()[i].last_submission_datetime);
    }
}

TEST(BackgroundRuns, StartUpWithoutACacheFileRefreshesByItself) {
    ReplayedProgramFolder replay;
    const ReplayedMpc& mpc = replay.mpc;
    // With timers on, the start-up runs by itself. The count is typed before the event loop turns,
    // so the refresh that follows reads 6.
    DesktopHarness harness(mpc.harness(false, true));
    MainWindow& app = harness.app();
    find<QLineEdit>(app, object_names::MPEC_COUNT_BOX)->setText(QStringLiteral("6"));
    ASSERT_TRUE(run_until([&] { return harness.log_contains("Starte Aktualisierung für 6 MPECs ..."); }));
    // The wait matches the end of a log line, not a whole message.
    ASSERT_TRUE(run_until([&] { return harness.log_contains("] Fertig.\n"); }));
    const auto messages = harness.log_messages();
    // The first three messages must be the cache check, its result and the refresh start, in that
    // order.
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Start: prüfe lokalen Cache ...");
    EXPECT_EQ(messages[1].rfind("Cache: ", 0), 0u);
    EXPECT_EQ(messages[2], "Starte Aktualisierung für 6 MPECs ...");
    EXPECT_FALSE(app.session().records().empty());
}

TEST(BackgroundRuns, StartUpWithRecordsShowsThemAndStartsNoRun) {
    ReplayedProgramFolder replay;
    const ReplayedMpc& mpc = replay.mpc;
    // The file is written before the window exists. The request count taken now must be unchanged
    // at the end, showing that the start-up only read the file.
    const size_t stored = refresh_directly(6).records.size();
    const int requests = mpc.server.request_count();
    DesktopHarness harness(mpc.harness(false, true));
    MainWindow& app = harness.app();
    // Both spies exist before run_until turns the event loop, so they catch every change from the
    // start-up.
    QSignalSpy runs(&app.session(), &Session::run_state_changed);
    QSignalSpy progress(&app.session(), &Session::progress);
    ASSERT_TRUE(run_until([&] { return harness.log_contains("vorhandene Cache-Berichte werden nur gelesen."); }));
    EXPECT_TRUE(harness.log_contains(fmt::format("Cache eingelesen: {} Treffer aus {}.", stored,
                                                 at_root(CACHE_FILE).string())));
    EXPECT_TRUE(harness.log_contains("Cache-Audit: "));
    EXPECT_EQ(app.session().records().size(), stored);
    EXPECT_TRUE(idle(app));
    // The start-up's last step: the bar emptied 1.2 s after the load. No run started meanwhile.
    ASSERT_TRUE(run_until([&] { return !progress.isEmpty() && progress.last().at(2).toString().isEmpty(); }));
    for (const QList<QVariant>& change : runs) {
        EXPECT_TRUE(change.at(0).value<RunKind>() == RunKind::startup) << "ein weiterer Lauf begann";
    }
    EXPECT_EQ(mpc.server.request_count(), requests);
}

TEST(BackgroundRuns, ADamagedCacheFileAtStartUpIsReportedAndKept) {
    // No fake server is set; the test checks that no refresh starts at all.
    HarnessOptions options;
    options.start_timers = true;
    DesktopHarness harness(options);
    // The harness made the program folder; the damaged file goes in before the load at 300 ms.
    write_file_atomic(at_root(CACHE_FILE), "{\"records\": [kaputt");
    MainWindow& app = harness.app();
    QSignalSpy runs(&app.session(), &Session::run_state_changed);
    ASSERT_TRUE(run_until([&] { return harness.log_contains("Startfehler beim Cache-Lesen: "); }));
    // The start-up load ends with the message that reported the failure; a refresh would have
    // started in the same step.
    ASSERT_TRUE(run_until([&] { return !app.session().is_active(RunKind::startup); }));
    for (const QList<QVariant>& change : runs) EXPECT_TRUE(change.at(0).value<RunKind>() == RunKind::startup);
    EXPECT_FALSE(app.session().is_active(RunKind::refresh));
    // No refresh starts, and one error box says no automatic refresh follows. The damaged bytes
    // stay in the file, unwritten.
    EXPECT_FALSE(harness.log_contains("Starte Aktualisierung"));
    ASSERT_EQ(harness.seams().box_texts("error").size(), 1u);
    EXPECT_NE(harness.seams().box_texts("error")[0].find("keine automatische Aktualisierung"), std::string::npos);
    EXPECT_EQ(cache_bytes(), "{\"records\": [kaputt");
}

TEST(BackgroundRuns, InterruptKeepsTheCacheFileWhileCancelWritesThePartialState) {
    ReplayedProgramFolder replay;
    const ReplayedMpc& mpc = replay.mpc;
    // Six records are in the file and the window then asks for 20, so the stop meets a run with
    // work left.
    const size_t stored_count = refresh_directly(6).records.size();

    // Each pass builds a fresh harness and gate against the same file. The interrupt pass leaves
    // the file unchanged, so the cancel pass starts from the same bytes.
    for (const bool interrupt : {true, false}) {
        SCOPED_TRACE(interrupt ? "Unterbr." : "Abbrechen");
        const std::string before = cache_bytes();
        DesktopHarness harness(mpc.harness(false));
        MainWindow& app = harness.app();
        // Made before the request, so the hook is in place before the worker posts its first
        // message.
        WorkerGate gate(app, "log", "[2/");
        find<QLineEdit>(app, object_names::MPEC_COUNT_BOX)->setText(QStringLiteral("20"));
        scan_controls(app).request_refresh();
        start_polling(app);
        // The stop is requested while the worker is held, so it lands at a known step.
        ASSERT_TRUE(run_until([&] { return gate.reached(); }));
        // The worker stands in the analysis of the second match.
        if (interrupt) {
            app.session().interrupt();
        } else {
            app.session().cancel();
        }
        // Release lets the worker finish its current step and then see the stop.
        gate.release();
        // The run's closing message ends it; what follows it (a WAMO run) starts in the same step.
        ASSERT_TRUE(run_until([&] { return !app.session().is_active(RunKind::refresh); }));
        if (interrupt) {
            EXPECT_TRUE(harness.log_contains("Unterbrechen angefordert: Scan stoppt nach dem aktuellen Arbeitsschritt; "
                                             "vorhandener Cache bleibt erhalten."));
            EXPECT_TRUE(harness.log_contains("Unterbrochen; vorhandener Cache bleibt erhalten."));
            // Interrupting keeps the old file and records and starts no WAMO run, and the log says
            // why.
            EXPECT_EQ(cache_bytes(), before);
            EXPECT_EQ(app.session().records().size(), stored_count);
            EXPECT_FALSE(harness.log_contains("Starte WAMO-All-Berichte"));
            EXPECT_TRUE(harness.log_contains("WAMO-Hintergrundberichte nicht gestartet: die Aktualisierung wurde "
                                             "unterbrochen, der Cache bleibt unverändert."));
            EXPECT_FALSE(app.session().background_run_active());
        } else {
            EXPECT_TRUE(harness.log_contains("Abbruch angefordert: Scan wird nach dem aktuellen Arbeitsschritt als "
                                             "vollständiger Zwischenstand abgeschlossen."));
            // The WAMO run that follows writes its reports into the cache when it ends.
            ASSERT_TRUE(run_until([&] { return !app.session().background_run_active(); }));
            // Cancelling writes the partial state, and the file then holds as many records as the
            // window shows.
            EXPECT_NE(cache_bytes(), before);
            EXPECT_EQ(load_cache_records().size(), app.session().records().size());
            EXPECT_TRUE(harness.log_contains("Starte WAMO-All-Berichte"));
            EXPECT_FALSE(harness.log_contains("WAMO-Hintergrundberichte nicht gestartet"));
        }
        // Both stop kinds end with the same closing message.
        EXPECT_TRUE(harness.log_contains("Abgebrochener Lauf fertig ausgewertet."));
    }
}

TEST(BackgroundRuns, StopRequestsWithNothingRunning) {
    DesktopHarness harness;
    harness.app().session().cancel();
    harness.app().session().interrupt();
    // With nothing running, each request logs one message, in call order, and the log holds
    // nothing else.
    EXPECT_EQ(harness.log_messages(),
              (std::vector<std::string>{"Kein laufender Scan oder WAMO-Hintergrundlauf zum Abbrechen.",
                                        "Kein laufender Scan oder WAMO-Hintergrundlauf zum Unterbrechen."}));
}

// The cache file is written in between only after ten records and 30 seconds (the cadence is
// tested with its own clock in the record store's tests): a run stopped after a few seconds wrote
// it only as its stop asks.
TEST(BackgroundRuns, WamoRunStopsAsAskedAndWritesNoIntermediateStateWithinHalfAMinute) {
    ReplayedProgramFolder replay;
    const ReplayedMpc& mpc = replay.mpc;
    const CacheContents filled = refresh_directly(32);
    const size_t n = filled.records.size();
    // At least 13 records are needed so that report 12, where the gate holds, is not the last. Ten
    // records are done by then, so only the 30-second condition keeps the intermediate write away.
    ASSERT_GE(n, 13u);

    for (const bool interrupt : {true, false}) {
        SCOPED_TRACE(interrupt ? "Unterbr." : "Abbrechen");
        // Removing the reports on each pass makes every record need a new report, hence 0 cache
        // hits in the messages.
        fs::remove_all(at_root(REPORT_DIR));
        const long history_before = history_lines();
        DesktopHarness harness(mpc.harness(false));
        MainWindow& app = harness.app();
        WorkerGate gate(app, "wamo_update", fmt::format("[WAMO 12/{}]", n));
        // The window gets the file's records before the WAMO run is started on them directly.
        set_records(app, load_cache_records());
        app.session().start_wamo_reports(app.session().records(), true, 0);
        // The run is active as soon as the call returns, before any polling.
        ASSERT_TRUE(app.session().background_run_active());
        start_polling(app);
        ASSERT_TRUE(run_until([&] { return gate.reached(); }));
        if (interrupt) {
            app.session().interrupt();
        } else {
            app.session().cancel();
        }
        gate.release();
        ASSERT_TRUE(run_until([&] { return !app.session().background_run_active(); }));
        EXPECT_FALSE(harness.log_contains(fmt::format("[WAMO] Zwischenstand gespeichert: 10/{}", n)));
        const CacheContents stored = load_cache_records_with_stats();
        if (interrupt) {
            EXPECT_TRUE(harness.log_contains(
                fmt::format("[WAMO] Unterbrechung nach 12/{} Berichten; vorhandener Cache bleibt erhalten.", n)));
            EXPECT_TRUE(harness.log_contains(
                "WAMO-All-Berichte unterbrochen mit 0 Fehler(n); MPEC-Cache nicht neu geschrieben."));
            // Interrupting writes nothing: there is no new history line and no generated count in
            // the file's statistics.
            EXPECT_EQ(history_lines(), history_before);  // the cache file stays as it was
            EXPECT_FALSE(stored.stats.wamo_background_generated.present());
        } else {
            EXPECT_TRUE(harness.log_contains(
                fmt::format("[WAMO] Abbruch nach 12/{} Berichten; schreibe bisherigen Stand.", n)));
            EXPECT_TRUE(harness.log_contains("WAMO-All-Berichte fertig; Cache gespeichert. Cachetreffer: 0, neu: 12."));
            // Cancelling writes once, at the end, with the 12 reports done so far.
            EXPECT_EQ(history_lines(), history_before + 1);  // the write at the end only
            EXPECT_EQ(stored.stats.wamo_background_generated.json(), 12);
        }
        // The record count in the file is unchanged either way.
        EXPECT_EQ(stored.records.size(), n);
    }
}

TEST(BackgroundRuns, ARefreshOverlappingAWamoRunKeepsTheNewerRecordsInTheFile) {
    ReplayedProgramFolder replay;
    const ReplayedMpc& mpc = replay.mpc;
    std::vector<CacheRecord> old_copies = refresh_directly(6).records;
    for (CacheRecord& record : old_copies) record.title = "alte Fassung";
    // The file is rewritten with six records marked by an old title, and the WAMO run starts on
    // these copies.
    write_cache(old_copies, RunStatistics{});

    DesktopHarness harness(mpc.harness(false));
    MainWindow& app = harness.app();
    WorkerGate gate(app, "wamo_update", "[WAMO 1/");
    set_records(app, load_cache_records());
    app.session().start_wamo_reports(app.session().records(), true, 0);
    start_polling(app);
    ASSERT_TRUE(run_until([&] { return gate.reached(); }));
    // While the WAMO run holds its old copies, a refresh writes newer records (and more of them).
    find<QLineEdit>(app, object_names::MPEC_COUNT_BOX)->setText(QStringLiteral("12"));
    // The refresh of 12 runs to its end while the WAMO worker is held at its first report.
    scan_controls(app).request_refresh();
    ASSERT_TRUE(run_until([&] { return !app.session().is_active(RunKind::refresh); }));
    gate.release();
    ASSERT_TRUE(run_until([&] { return !app.session().background_run_active(); }));

    const std::vector<CacheRecord> stored = load_cache_records();
    // After the WAMO run's own write, the file holds more records than the old copies and none
    // with the old title, in the window as in the file. The old copies' MPECs still have complete
    // WAMO artifacts.
    EXPECT_GT(stored.size(), old_copies.size());
    for (const CacheRecord& record : stored) EXPECT_NE(record.title, "alte Fassung") << record.mpec;
    for (const CacheRecord& record : app.session().records()) EXPECT_NE(record.title, "alte Fassung") << record.mpec;
    for (const CacheRecord& record : old_copies) {
        EXPECT_TRUE(wamo_artifacts_complete(record)) << record.mpec;
    }
}

TEST(BackgroundRuns, RunsWhoseCacheWriteFailsStillEnd) {
    ReplayedProgramFolder replay;
    const ReplayedMpc& mpc = replay.mpc;
    DesktopHarness harness(mpc.harness(false));
    MainWindow& app = harness.app();
    // A folder where the cache file belongs: neither read nor written.
    fs::create_directories(at_root(CACHE_FILE));
    CacheRecord record;
    // A record with only an MPEC name is enough for the WAMO and repair runs to start.
    record.mpec = "2026-K12";
    set_records(app, {record});
    start_polling(app);

    app.session().start_wamo_reports(app.session().records(), true, 0);
    ASSERT_TRUE(run_until([&] { return !app.session().background_run_active(); }));
    // The WAMO run ends, logging one error and the failed write.
    EXPECT_TRUE(harness.log_contains("WAMO-All-Berichte beendet mit 1 Fehler(n); Cache konnte nicht gespeichert werden: "));

    app.session().start_repair();
    ASSERT_TRUE(run_until([&] { return !app.session().background_run_active(); }));
    EXPECT_TRUE(harness.log_contains("Reparatur fertig: WAMO neu 0, Find_Orb neu 0, Cachetreffer 0, Fehler 1. Cache "
                                     "konnte nicht gespeichert werden: "));
    // After the failed repair the button is enabled again.
    EXPECT_TRUE(find<QPushButton>(app, object_names::REPAIR_BUTTON)->isEnabled());

    find<QLineEdit>(app, object_names::MPEC_COUNT_BOX)->setText(QStringLiteral("4"));
    scan_controls(app).request_refresh();
    ASSERT_TRUE(run_until([&] { return !app.session().is_active(RunKind::refresh); }));
    EXPECT_TRUE(harness.log_contains("] Fehler: "));
    // The refresh logs an error, and three error boxes appear in all after the three runs.
    EXPECT_EQ(harness.seams().box_texts("error").size(), 3u);
}

TEST(BackgroundRuns, RepairMakesMissingReportsAndFindOrbRunsWithItsTexts) {
    testing::FakeFindOrbInstall find_orb;
    ReplayedMpc mpc;
    testing::ScopedEnv base("ORVANTA_BASE_URL", mpc.server.base_url());
    testing::ScopedEnv wamo("ORVANTA_WAMO_API_URL", mpc.server.url(testing::REPLAY_WAMO_PATH));
    {
        // Records made without Find_Orb: no summaries, no reports.
        testing::ScopedEnv no_find_orb("PATH", (find_orb.root().path() / "no-programs").string());
        refresh_directly(6);
    }
    DesktopHarness harness(mpc.harness(false));
    MainWindow& app = harness.app();
    start_polling(app);
    app.session().start_repair();
    // Before any load the window holds no records, so the repair does not start.
    EXPECT_TRUE(harness.log_contains("Reparatur nicht gestartet: keine Treffer im Cache geladen."));

    app.session().load_cache();
    const size_t n = app.session().records().size();
    ASSERT_GE(n, 3u);
    // One record loses its cached page: its Find_Orb run cannot be made.
    const CacheRecord lost = app.session().records()[1];
    const std::string old_status = lost.find_orbit_status;
    fs::remove(mpec_cache_path(lost.mpec));
    // Removing all reports makes every record need WAMO again. The lost page makes the second
    // record fail, so it gets neither product, which gives n-1 of each and one error.
    fs::remove_all(at_root(REPORT_DIR));

    app.session().start_repair();
    // The button is disabled while the repair runs, and a second request is refused with a log
    // message.
    EXPECT_FALSE(find<QPushButton>(app, object_names::REPAIR_BUTTON)->isEnabled());
    EXPECT_TRUE(harness.log_contains(
        fmt::format("Reparatur startet für {} Treffer mit fehlenden WAMO-/Find_Orb-Artefakten ...", n)));
    app.session().start_repair();
    EXPECT_TRUE(harness.log_contains("Reparatur nicht gestartet: es läuft bereits ein Scan oder Hintergrundlauf."));
    ASSERT_TRUE(run_until([&] { return !app.session().background_run_active(); }));
    EXPECT_TRUE(find<QPushButton>(app, object_names::REPAIR_BUTTON)->isEnabled());
    EXPECT_TRUE(harness.log_contains(fmt::format("[Reparatur 1/{}] {}: WAMO neu, Find_Orb neu; ", n, app.session().records()[0].mpec)));
    EXPECT_TRUE(harness.log_contains(
        fmt::format("[Reparatur 2/{}] Fehler {}: Kein gecachtes MPEC gefunden: {}", n, lost.mpec, lost.mpec)));
    EXPECT_TRUE(harness.log_contains(fmt::format("Reparatur fertig: WAMO neu {}, Find_Orb neu {}, Cachetreffer 0, Fehler 1.",
                                                 n - 1, n - 1)));
    const CacheContents stored = load_cache_records_with_stats();
    EXPECT_EQ(stored.stats.repair_generated_findorb.json(), n - 1);
    EXPECT_EQ(stored.stats.repair_cache_hits.json(), 0);
    // The lost record keeps its old status; every other one gains a Find_Orb summary and a new
    // status.
    for (const CacheRecord& record : stored.records) {
        if (record.mpec == lost.mpec) {
            EXPECT_EQ(record.find_orbit_status, old_status);
        } else {
            EXPECT_TRUE(findorb_summary_present(record)) << record.mpec;
            EXPECT_NE(record.find_orbit_status, old_status) << record.mpec;
        }
    }

    // With the page back (a refresh without Find_Orb fetches it again), the second repair makes the
    // rest.
    {
        testing::ScopedEnv no_find_orb("PATH", (find_orb.root().path() / "no-programs").string());
        refresh_directly(6);
    }
    // Once the page is back, loading and repairing again makes just the one missing WAMO report
    // and Find_Orb run; a third repair finds nothing to do.
    app.session().load_cache();
    app.session().start_repair();
    ASSERT_TRUE(run_until([&] { return !app.session().background_run_active(); }));
    EXPECT_TRUE(harness.log_contains("Reparatur fertig: WAMO neu 1, Find_Orb neu 1, Cachetreffer 0, Fehler 0."));
    app.session().start_repair();
    EXPECT_TRUE(harness.log_contains("Reparatur: alle WAMO-Berichte und Find_Orb-Ausgaben sind vorhanden."));
}

TEST(BackgroundRuns, RepairWithoutFindOrbReportsTheRecordAndKeepsItsStatus) {
    ReplayedProgramFolder replay;
    const ReplayedMpc& mpc = replay.mpc;
    // Three records are made while Find_Orb is hidden. The repair makes each WAMO report but fails
    // each Find_Orb run, so the error count equals the record count.
    refresh_directly(3);
    DesktopHarness harness(mpc.harness(false));
    MainWindow& app = harness.app();
    start_polling(app);
    app.session().load_cache();
    const std::vector<CacheRecord> before = app.session().records();
    app.session().start_repair();
    ASSERT_TRUE(run_until([&] { return !app.session().background_run_active(); }));
    EXPECT_TRUE(harness.log_contains(fmt::format("[Reparatur 1/{}] Fehler {}: Find_Orb hat keine Zusammenfassung "
                                                 "hinterlassen: ",
                                                 before.size(), before[0].mpec)));
    EXPECT_TRUE(harness.log_contains(fmt::format("Reparatur fertig: WAMO neu {}, Find_Orb neu 0, Cachetreffer 0, "
                                                 "Fehler {}.",
                                                 before.size(), before.size())));
    // Find_Orb statuses stay as before, while the WAMO artifacts are complete for every record.
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(app.session().records()[i].find_orbit_status, before[i].find_orbit_status);
        EXPECT_TRUE(wamo_artifacts_complete(app.session().records()[i]));
    }
}

}  // namespace
}  // namespace orvanta
