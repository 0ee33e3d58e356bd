// The clearing dialog: "Alle" and the area boxes, the countdown, the selection, what OK deletes
// and reloads, the log line, and the refusals while something may write into the cache.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <fmt/format.h>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "desktop/windows/cache_clear_dialog.hpp"
#include "desktop/widgets/child_windows.hpp"
#include "desktop/widgets/detail_object_names.hpp"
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

namespace fs = std::filesystem;
using testing::DesktopHarness;
using testing::run_until;

// Both records carry the same object name; only the MPEC id differs, which is what names their
// pages, WAMO answers and Find_Orb folders.
CacheRecord record_for(const std::string& mpec) { return testing::RecordBuilder(mpec).object("2026 KA1"); }

// A cache with two records, their pages, WAMO answers and Find_Orb outputs, and some reports.
void fill_cache() {
    // Together with the loop and the two files below this makes nine files: the cache file, two
    // pages, two WAMO answers, two covar.txt, the scan state and one report, matching the "9
    // Datei(en)" the opening test expects.
    write_cache({record_for("2026-K12"), record_for("2026-K13")}, RunStatistics{});
    for (const char* id : {"2026_K12", "2026_K13"}) {
        write_file_atomic(at_root(HTML_CACHE_DIR) / (std::string(id) + ".html"), "<pre>x</pre>");
        write_file_atomic(at_root(WAMO_CACHE_DIR) / (std::string(id) + "_all.json"), "{}");
        // replace(4, 1, "-") turns "2026_K12" into "2026-K12", since the Find_Orb folders use the
        // hyphen form while pages and WAMO answers use the underscore. Each covar.txt holds one
        // byte, so that area shows "2 B, 2 Datei(en)".
        write_file_atomic(at_root(FINDORB_CACHE_DIR) / (std::string(id).replace(4, 1, "-")) / "covar.txt", "U");
    }
    // The scan state goes with the main cache area (its name appears in the log when "index" is
    // cleared); the report belongs to "Sonstige Berichte" and is the only file the "reports" area
    // deletes here.
    write_file_atomic(at_root(SCAN_RESUME_FILE), "{}");
    write_file_atomic(at_root(REPORT_DIR) / "scanbericht.html", "S");
}

// Gives null when opening was refused, since then no dialog exists. findChild gives the first
// match, so tests that reopen first wait until the earlier dialog is deleted.
CacheClearDialog* open_dialog(DesktopHarness& harness) {
    click(harness.app(), "clear_cache_button");
    return harness.app().findChild<CacheClearDialog*>(object_names::CLEAR_CACHE_DIALOG);
}

// Calls the tick directly, once per countdown second, so no test waits in real time; afterwards OK
// is enabled.
void count_down(CacheClearDialog* dialog) {
    for (int i = 0; i < CLEAR_CACHE_COUNTDOWN_SECONDS; ++i) dialog->countdown_tick();
}

// Area boxes are named by a common prefix plus a key; the keys used here are "index", "raw",
// "wamo", "findorb" and "reports".
QCheckBox* area(CacheClearDialog* dialog, const std::string& key) {
    return dialog->findChild<QCheckBox*>(QString::fromStdString(object_names::CLEAR_CACHE_AREA + key));
}

// Opens on a filled cache and checks the title, modality, registration as a child window, the
// texts and the horizontal placement.
TEST(ClearCacheDialog, ShowsSizesAreasAndIsRegisteredModalAndPlaced) {
    DesktopHarness harness;
    fill_cache();
    CacheClearDialog* dialog = open_dialog(harness);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Cache löschen");
    EXPECT_TRUE(dialog->isModal());
    EXPECT_TRUE(OPEN_CHILD_WINDOWS.contains(dialog));
    const std::string text = dialog->findChild<QLabel*>(object_names::CLEAR_CACHE_TEXT)->text().toStdString();
    // rfind(prefix, 0) == 0 is a starts-with test; the size in between is left unchecked.
    EXPECT_EQ(text.rfind("Im Cache liegen ", 0), 0u);
    EXPECT_NE(text.find(" in 9 Datei(en).\n\nWähle die zu löschenden Cache-Bereiche."), std::string::npos) << text;
    EXPECT_EQ(dialog->all_box()->text().toStdString().rfind("Alle: ", 0), 0u);
    std::vector<std::string> labels;
    for (QCheckBox* box : dialog->area_boxes()) {
        // Keeps the part before the colon, since the rest holds each area's size and file count.
        labels.push_back(box->text().toStdString().substr(0, box->text().toStdString().find(':')));
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Hauptcache und Scanstand", "MPEC- und Rohdaten",
                                                "WAMO-Cache und WAMO-Berichte", "Find_Orb-Cache", "Sonstige Berichte"}));
    EXPECT_EQ(area(dialog, "findorb")->text().toStdString(), "Find_Orb-Cache: 2 B, 2 Datei(en)");
    const QLabel* backups = dialog->findChild<QLabel*>(object_names::CLEAR_CACHE_BACKUPS);
    ASSERT_NE(backups, nullptr);
    EXPECT_EQ(backups->text().toStdString().rfind("Sicherungen der Cache-Datei (cache/backups, bleiben erhalten): ", 0),
              0u)
        << backups->text().toStdString();
    const QRect main = harness.app().geometry();
    // Centred over the main window but at least 20 px from its left edge: a 1000 px window and a
    // 700 px hint give x + 150, a 980 px hint gives x + 20.
    EXPECT_EQ(dialog->x(), main.x() + std::max(20, (main.width() - dialog->sizeHint().width()) / 2));
}

TEST(ClearCacheDialog, AllFollowsTheAreaBoxesInBothDirections) {
    DesktopHarness harness;
    CacheClearDialog* dialog = open_dialog(harness);
    ASSERT_NE(dialog, nullptr);
    dialog->all_box()->setChecked(true);
    for (QCheckBox* box : dialog->area_boxes()) EXPECT_TRUE(box->isChecked());
    // Unticking one area unticks "Alle", and the selection is what the boxes show.
    area(dialog, "findorb")->setChecked(false);
    EXPECT_FALSE(dialog->all_box()->isChecked());
    // The selection holds only the paths of ticked areas, so the unticked Find_Orb folder must be
    // absent.
    for (const fs::path& path : dialog->selection()) EXPECT_NE(path, at_root(FINDORB_CACHE_DIR));
    area(dialog, "findorb")->setChecked(true);
    // Ticking the last unticked area ticks "Alle" again.
    EXPECT_TRUE(dialog->all_box()->isChecked());
    dialog->all_box()->setChecked(false);
    for (QCheckBox* box : dialog->area_boxes()) EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(dialog->selection().empty());
}

TEST(ClearCacheDialog, CountdownEnablesOkOnlyAtTheEnd) {
    DesktopHarness harness;
    CacheClearDialog* dialog = open_dialog(harness);
    ASSERT_NE(dialog, nullptr);
    // The text before the first tick is kept too, so ten ticks yield eleven texts; the expected
    // list assumes a ten-second countdown.
    std::vector<std::string> texts{dialog->ok_button()->text().toStdString()};
    for (int i = 0; i < CLEAR_CACHE_COUNTDOWN_SECONDS; ++i) {
        EXPECT_FALSE(dialog->ok_button()->isEnabled());
        dialog->countdown_tick();
        texts.push_back(dialog->ok_button()->text().toStdString());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"OK in 10 s", "OK in 9 s", "OK in 8 s", "OK in 7 s", "OK in 6 s",
                                               "OK in 5 s", "OK in 4 s", "OK in 3 s", "OK in 2 s", "OK in 1 s",
                                               "OK"}));
    EXPECT_TRUE(dialog->ok_button()->isEnabled());
}

TEST(ClearCacheDialog, EmptySelectionKeepsTheDialogAndDeletesNothing) {
    DesktopHarness harness;
    fill_cache();
    // QPointer turns null once the dialog is deleted, which is how these tests see it close.
    QPointer<CacheClearDialog> dialog = open_dialog(harness);
    count_down(dialog);
    dialog->ok_button()->click();
    // With nothing ticked, OK only shows this info box: the dialog stays open and the cache file
    // stays.
    EXPECT_EQ(harness.seams().box_texts("info"), std::vector<std::string>{"Kein Cache-Bereich ausgewählt."});
    EXPECT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(fs::exists(at_root(CACHE_FILE)));
}

TEST(ClearCacheDialog, IndexAloneEmptiesTheTableAndKeepsPagesWamoAndFindOrb) {
    DesktopHarness harness;
    fill_cache();
    MainWindow& app = harness.app();
    // Loads the written cache into the session and table, so emptying them is visible afterwards.
    set_records(app, load_cache_records_with_stats().records);
    results(app).rebuild();
    QPointer<CacheClearDialog> dialog = open_dialog(harness);
    area(dialog, "index")->setChecked(true);
    count_down(dialog);
    dialog->ok_button()->click();
    // OK finishes the deletion through the event loop; this pumps events until the dialog is gone,
    // at most 10 s.
    ASSERT_TRUE(run_until([&] { return dialog.isNull(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(app.session().records().empty());
    EXPECT_TRUE(results(app).shown_records().empty());
    EXPECT_EQ(find<QLabel>(app, object_names::SCAN_LABEL)->text().toStdString(), "Gescannt: 0");
    EXPECT_EQ(find<QLabel>(app, object_names::COUNT_LABEL)->text().toStdString(), "Treffer: 0");
    EXPECT_FALSE(fs::exists(at_root(CACHE_FILE)));
    // Clearing only the index leaves the pages, the WAMO answers and the Find_Orb outputs in
    // place.
    EXPECT_TRUE(fs::exists(at_root(HTML_CACHE_DIR) / "2026_K12.html"));
    EXPECT_TRUE(fs::exists(at_root(WAMO_CACHE_DIR) / "2026_K12_all.json"));
    EXPECT_TRUE(fs::exists(at_root(FINDORB_CACHE_DIR) / "2026-K12/covar.txt"));
    EXPECT_EQ(harness.log_messages().back(), "Cache-Bereiche gelöscht: mpec_cache.json, scan_resume.json, plot_preset.json.");
    // The progress bar is back at zero after clearing.
    EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->value(), 0);
}

TEST(ClearCacheDialog, RawAloneKeepsTheRecordsAndTenPathsNameEightAndTheRest) {
    DesktopHarness harness;
    fill_cache();
    // Eight extra WAMO reports push the "wamo" area past the number of names the log line spells
    // out.
    for (int i = 0; i < 8; ++i) write_file_atomic(at_root(REPORT_DIR) / fmt::format("wamo_report_{}.txt", i), "T");
    MainWindow& app = harness.app();
    QPointer<CacheClearDialog> raw = open_dialog(harness);
    area(raw, "raw")->setChecked(true);
    count_down(raw);
    raw->ok_button()->click();
    ASSERT_TRUE(run_until([&] { return raw.isNull(); }, std::chrono::seconds(10)));
    // The cache file was not in the "raw" area, so reading it again brings both records back.
    EXPECT_EQ(app.session().records().size(), 2u);  // reloaded from the cache file
    EXPECT_FALSE(fs::exists(at_root(HTML_CACHE_DIR) / "2026_K12.html"));
    EXPECT_TRUE(fs::is_directory(at_root(HTML_CACHE_DIR)));  // folders made again

    // "wamo": cache/wamo and the eight reports; "findorb": one more; ten paths in all.
    QPointer<CacheClearDialog> many = open_dialog(harness);
    area(many, "wamo")->setChecked(true);
    area(many, "findorb")->setChecked(true);
    count_down(many);
    many->ok_button()->click();
    ASSERT_TRUE(run_until([&] { return many.isNull(); }, std::chrono::seconds(10)));
    // Ten paths: the wamo folder, eight reports and the Find_Orb folder. The line names the first
    // eight (the folder and reports 0 to 6) and counts reports 7 and the Find_Orb folder as "2
    // weitere".
    EXPECT_EQ(harness.log_messages().back(),
              "Cache-Bereiche gelöscht: wamo, wamo_report_0.txt, wamo_report_1.txt, wamo_report_2.txt, "
              "wamo_report_3.txt, wamo_report_4.txt, wamo_report_5.txt, wamo_report_6.txt und 2 weitere.");
}

TEST(ClearCacheDialog, RefusedAtOpenAndAgainAtOk) {
    DesktopHarness harness;
    fill_cache();
    MainWindow& app = harness.app();
    const std::string refusal =
        "Bitte laufende Aktualisierung oder WAMO-Auswertung zuerst abbrechen oder unterbrechen.";
    // Each kind is switched on alone and off again, so every refusal comes from that one kind;
    // four kinds give four identical warnings.
    for (const RunKind run : {RunKind::refresh, RunKind::wamo, RunKind::website, RunKind::startup}) {
        SessionProbe::set_active(app.session(), run, true);
        EXPECT_EQ(open_dialog(harness), nullptr);
        SessionProbe::set_active(app.session(), run, false);
    }
    EXPECT_EQ(harness.seams().box_texts("warning"), std::vector<std::string>(4, refusal));

    // A run that starts while the dialog counts down is noticed when OK is pressed.
    QPointer<CacheClearDialog> dialog = open_dialog(harness);
    dialog->all_box()->setChecked(true);
    count_down(dialog);
    // The run starts after the countdown; OK checks again, warns a fifth time, keeps the dialog
    // and deletes nothing.
    SessionProbe::set_active(app.session(), RunKind::refresh, true);
    dialog->ok_button()->click();
    EXPECT_EQ(harness.seams().box_texts("warning").size(), 5u);
    EXPECT_FALSE(dialog.isNull());
    EXPECT_TRUE(fs::exists(at_root(CACHE_FILE)));
    SessionProbe::set_active(app.session(), RunKind::refresh, false);
}

TEST(ClearCacheDialog, DamagedCacheFileAfterClearingIsReportedAndTheTableEmptied) {
    DesktopHarness harness;
    fill_cache();
    // Unparseable JSON, so reading the cache back after clearing fails.
    write_file_atomic(at_root(CACHE_FILE), "{ kaputt");
    MainWindow& app = harness.app();
    // One record in the session beforehand makes the emptying after the failed reload visible.
    set_records(app, {record_for("2026-K12")});
    QPointer<CacheClearDialog> dialog = open_dialog(harness);
    area(dialog, "reports")->setChecked(true);
    count_down(dialog);
    dialog->ok_button()->click();
    ASSERT_TRUE(run_until([&] { return dialog.isNull(); }, std::chrono::seconds(10)));
    // Exactly one error box, even though only the report was deleted.
    ASSERT_EQ(harness.seams().box_texts("error").size(), 1u);
    EXPECT_EQ(harness.seams().box_texts("error")[0].rfind("Cache-Datei nach dem Löschen nicht lesbar: ", 0), 0u);
    EXPECT_TRUE(app.session().records().empty());
    EXPECT_EQ(harness.log_messages().back(), "Cache-Bereiche gelöscht: scanbericht.html.");
}

}  // namespace
}  // namespace orvanta
