// The application shell: construction, log, progress display, PID file, auxiliary-window registry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <climits>

#include "core/constants.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/timestamps.hpp"
#include "desktop/widgets/child_windows.hpp"
#include "desktop/widgets/object_names.hpp"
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

// Checks the state right after start-up: the title and the sizes, the two menus and their entries,
// the PID file, an empty session with no run active, and the default sort by "pd", descending.
TEST(Shell, ConstructionBuildsTheWindowMenuAndPidFile) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    EXPECT_EQ(app.windowTitle().toStdString(), "Orvanta 2026.05.25.2 - NEOCP/PCCP MPEC Cache");
    EXPECT_EQ(app.size(), QSize(1240, 820));
    EXPECT_EQ(app.minimumSize(), QSize(980, 650));
    const auto menus = app.menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text().toStdString(), "Info");
    std::vector<std::string> entries;
    for (const QAction* action : menus[0]->menu()->actions()) entries.push_back(action->text().toStdString());
    EXPECT_EQ(entries, (std::vector<std::string>{"Info", "Hilfe", "Über", "Webseite"}));
    EXPECT_EQ(menus[1]->text().toStdString(), "Ansicht");
    entries.clear();
    for (const QAction* action : menus[1]->menu()->actions()) entries.push_back(action->text().toStdString());
    // The empty entry is the menu separator.
    EXPECT_EQ(entries, (std::vector<std::string>{"Ablauf anzeigen", "Grafiken anzeigen", "", "Ansicht zurücksetzen"}));
    EXPECT_FALSE(menus[0]->menu()->isTearOffEnabled());
    // The PID file holds the process id as bare decimal text, with no newline.
    EXPECT_EQ(read_file_bytes(at_root(PID_FILE)), std::to_string(::getpid()));
    EXPECT_EQ(find<QLabel>(app, object_names::STATUS_LABEL)->text().toStdString(), "Bereit");
    EXPECT_TRUE(app.session().records().empty());
    EXPECT_FALSE(app.session().is_active(RunKind::refresh) || app.session().background_run_active() || app.session().is_active(RunKind::website));
    EXPECT_EQ(results(app).sort_column(), "pd");
    EXPECT_TRUE(results(app).sort_descending());
}

TEST(Shell, LogStampsEachLineAndShowsTheMessageInTheStatusLine) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    // The stamp comes from the harness's fixed clock, so the expected log text can be built in
    // advance.
    const std::string stamp = local_time_text(harness.seams().now, "%H:%M:%S");
    app.session().log("Erste Zeile");
    app.session().log("Zwei\nZeilen");
    // Each call gets one stamp, even for a message with a newline. Its further lines are written
    // without a stamp, while the status line shows the whole message.
    EXPECT_EQ(harness.log_text(), "[" + stamp + "] Erste Zeile\n[" + stamp + "] Zwei\nZeilen\n");
    EXPECT_EQ(find<QLabel>(app, object_names::STATUS_LABEL)->text().toStdString(), "Zwei\nZeilen");
    click(app, object_names::CLEAR_LOG_BUTTON);
    EXPECT_EQ(harness.log_text(), "");
    EXPECT_EQ(find<QLabel>(app, object_names::STATUS_LABEL)->text().toStdString(), "Ablauf gelöscht.");
}

TEST(Shell, ProgressDisplayClampsAndScalesWithoutOverflow) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    struct Case {
        double value;
        double maximum;
        std::optional<std::string> text;
        int bar_value;
        int bar_maximum;
        std::string label;
    };
    // A negative value clamps to 0, and a value above the maximum clamps to it. A maximum of 0
    // gives a full 1 / 1 bar at 100 %. 3e12 of 6e12 is drawn as 500000 of 1000000, so the ratio
    // stays 50 % within int range.
    const std::vector<Case> cases{
        {-5, 100, std::nullopt, 0, 100, "0.0 Prozent"},
        {5, 0, std::nullopt, 1, 1, "100.0 Prozent"},
        {30, 60, std::nullopt, 30, 60, "50.0 Prozent"},
        {250, 100, std::nullopt, 100, 100, "100.0 Prozent"},
        {1, 3, "eigener Text", 1, 3, "eigener Text"},
        // A count far beyond the bar's int range is drawn scaled.
        {3e12, 6e12, std::nullopt, 500000, 1000000, "50.0 Prozent"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.label);
        app.session().set_progress(item.value, item.maximum, item.text);
        EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->value(), item.bar_value);
        EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->maximum(), item.bar_maximum);
        EXPECT_EQ(find<QLabel>(app, object_names::PROGRESS_LABEL)->text().toStdString(), item.label);
    }
}

TEST(Shell, RegistryKeepsOrderAndForgetsOnlyDestroyedWindows) {
    DesktopHarness harness;
    auto* first = new QWidget();
    auto* second = new QWidget();
    // Deleting a child of a registered window must not remove that window from the registry.
    auto* inner = new QWidget(first);
    register_child_window(first, "Erstes");
    register_child_window(second, "Zweites");
    ASSERT_EQ(OPEN_CHILD_WINDOWS.size(), 2u);
    EXPECT_EQ(OPEN_CHILD_WINDOWS.open_windows()[0].second, "Erstes");
    // Registration switches on delete-on-close, so closing a window destroys it and it drops out
    // of the registry.
    EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));
    delete inner;
    EXPECT_TRUE(OPEN_CHILD_WINDOWS.contains(first));
    delete first;
    EXPECT_FALSE(OPEN_CHILD_WINDOWS.contains(first));
    ASSERT_EQ(OPEN_CHILD_WINDOWS.size(), 1u);
    EXPECT_EQ(OPEN_CHILD_WINDOWS.open_windows()[0].second, "Zweites");
    delete second;
    EXPECT_EQ(OPEN_CHILD_WINDOWS.size(), 0u);
}

TEST(Shell, ClosingAuxiliaryWindowsAsksWithTheListAndSkipsWindowsAlreadyGone) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    // With nothing registered, only an info box is shown and no question is asked.
    app.close_program_windows();
    EXPECT_EQ(harness.seams().box_texts("info"),
              std::vector<std::string>{"Keine von Orvanta geöffneten Zusatzfenster vorhanden."});

    QPointer<QWidget> mpec = new QWidget();
    QPointer<QWidget> plot = new QWidget();
    register_child_window(mpec, "MPEC 2026-K12");
    register_child_window(plot, "Grafik: Zeit");
    harness.seams().yes_no_answers = {false};
    app.close_program_windows();
    // The list has a header, a rule of 60 dashes, then one row per window: its number
    // right-aligned in 3 columns, two spaces, and its title.
    const std::string expected = "Folgende Zusatzfenster schließen?\n\nNr.  Titel\n" + std::string(60, '-') +
                                 "\n  1  MPEC 2026-K12\n  2  Grafik: Zeit";
    EXPECT_EQ(harness.seams().box_texts("question"), std::vector<std::string>{expected});
    EXPECT_FALSE(mpec.isNull());

    // The user closes one window while the question is open; the other is closed on "yes".
    harness.seams().yes_no_answers = {true};
    // The window is deleted while the question is open. The close step must skip it and still
    // close the other one.
    harness.seams().during_question = [&] { delete mpec.data(); };
    app.close_program_windows();
    EXPECT_TRUE(mpec.isNull());
    EXPECT_TRUE(plot.isNull());
    EXPECT_EQ(OPEN_CHILD_WINDOWS.size(), 0u);
}

TEST(Shell, ClosingRemovesOnlyOurOwnPidFile) {
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours ? "own PID" : "PID of a later instance");
        DesktopHarness harness;
        // A PID file written by another process must survive this window closing.
        if (!ours) write_file_atomic(at_root(PID_FILE), " 999999\n");
        QPointer<QWidget> aux = new QWidget();
        register_child_window(aux, "Hilfe");
        aux->show();
        harness.app().show();
        harness.app().close();
        // The window is destroyed only after the close event is processed, so the test waits up to
        // 10 s.
        testing::run_until([&] { return !harness.app_alive(); }, std::chrono::seconds(10));
        EXPECT_FALSE(harness.app_alive());
        EXPECT_EQ(fs::exists(at_root(PID_FILE)), !ours);
        // An auxiliary window that is still open is closed along with the main window.
        testing::run_until([&] { return aux.isNull(); }, std::chrono::seconds(10));
        EXPECT_TRUE(aux.isNull());
    }
}

}  // namespace
}  // namespace orvanta
