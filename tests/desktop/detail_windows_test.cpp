// The small and text windows, saving and copying, the "Info" menu, the detail windows of the
// table (cached MPEC, ephemeris, Find_Orb with the fake program, WAMO report with the fake WAMO
// server) and the report buttons.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QPushButton>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "desktop/widgets/child_windows.hpp"
#include "desktop/widgets/copy_logo.hpp"
#include "desktop/widgets/detail_object_names.hpp"
#include "desktop/windows/detail_windows.hpp"
#include "desktop/windows/text_windows.hpp"
#include "tests/desktop/desktop_test_support.hpp"
#include "tests/support/findorb_test_support.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/fake_wamo.hpp"
#include "tests/support/synthetic_mpec_page.hpp"
#include "wamo/wamo_report.hpp"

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
using testing::HarnessOptions;
using testing::run_until;

// The labels' texts without the zero-width spaces that let long paths wrap.
std::vector<std::string> texts_of(const QList<QLabel*>& labels) {
    std::vector<std::string> texts;
    // The label text is copied into a QString first because remove() changes the string it is
    // called on; every U+200B is stripped, so a wrapped path compares equal to the plain path.
    for (const QLabel* label : labels) texts.push_back(QString(label->text()).remove(QChar(0x200B)).toStdString());
    return texts;
}

// Only labels named WINDOW_LINE_LABEL count, so the title label and button texts are left out; the
// order is the order findChildren returns them in.
std::vector<std::string> line_texts(QWidget* window) {
    return texts_of(window->findChildren<QLabel*>(object_names::WINDOW_LINE_LABEL));
}

// Button texts in their order in the window.
std::vector<std::string> button_texts(QWidget* window) {
    // Each QPushButton below the window is listed, including the close button the window adds
    // itself.
    std::vector<std::string> texts;
    for (const QPushButton* button : window->findChildren<QPushButton*>()) texts.push_back(button->text().toStdString());
    return texts;
}

// Returns the first button whose text matches exactly, or null; callers call click() on the result
// directly, so a wrong text crashes the test rather than failing an expectation.
QPushButton* button(QWidget* window, const std::string& text) {
    for (QPushButton* candidate : window->findChildren<QPushButton*>()) {
        if (candidate->text().toStdString() == text) return candidate;
    }
    return nullptr;
}

void click_copy_logo(QWidget* window) {
    // ASSERT_NE in a void helper returns only from this helper; the calling test records the fatal
    // failure but carries on.
    auto* logo = window->findChild<CopyLogo*>(object_names::COPY_LOGO);
    ASSERT_NE(logo, nullptr);
    // Both the pressed button and the held buttons are left, and the global position is mapped
    // from the same local point (5, 5), so the logo receives a consistent left press.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), logo->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the press synchronously, so the clipboard and the log can be checked on
    // the next line without running the event loop.
    QApplication::sendEvent(logo, &press);
}

// The most recently registered window with the title, or null.
QWidget* window_titled(const std::string& title) {
    QWidget* found = nullptr;
    // The loop never breaks, so a later entry with the same title replaces an earlier one; with
    // two "Hilfe - Orvanta" windows the newer one is returned.
    for (const auto& [window, registered] : OPEN_CHILD_WINDOWS.open_windows()) {
        if (registered == title) found = window;
    }
    return found;
}

std::string text_area(QWidget* window) {
    auto* area = window->findChild<QPlainTextEdit*>(object_names::WINDOW_TEXT_AREA);
    // A missing text area gives a marker string instead of null, so a failed comparison prints
    // readable output and does not crash.
    return area == nullptr ? std::string("<kein Textfeld>") : area->toPlainText().toStdString();
}

TEST(SmallWindow, TitleSizeLinesButtonsRegistryAndCopy) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    // Counts calls of the "Eins" callback, to show that the button runs the function it was given.
    int pressed = 0;
    // The long line checks that wrapping on screen leaves the label text whole; the umlauts and
    // angle brackets check that text() returns the line exactly as passed.
    const std::vector<std::string> lines = {
        "Erste Zeile",
        "Eine lange Zeile, die auf dem Bildschirm umbricht, weil sie viel breiter ist als die 470 Pixel, die ein "
        "Fenster dieser Art einer Zeile gibt, bevor sie umbricht.",
        "Ümläute & <Zeichen>"};
    // QPointer turns null once the widget is deleted, which is what the wait after "Schließen"
    // relies on.
    QPointer<QWidget> window =
        SmallWindow::open(testing::window_host(app), "Info - Test", lines, {{"Eins", [&] { ++pressed; }}, {"Zwei", [] {}}});
    EXPECT_EQ(window->objectName().toStdString(), object_names::SMALL_WINDOW);
    EXPECT_EQ(window->windowTitle().toStdString(), "Info - Test");
    EXPECT_EQ(window->size(), QSize(520, 250));
    EXPECT_EQ(window->minimumSize(), QSize(420, 210));
    EXPECT_EQ(window->findChild<QLabel*>(object_names::WINDOW_TITLE_LABEL)->text().toStdString(), "Info - Test");
    EXPECT_EQ(line_texts(window), lines);
    // The window appends "Schließen" after the given buttons, in that order.
    EXPECT_EQ(button_texts(window), (std::vector<std::string>{"Eins", "Zwei", "Schließen"}));
    button(window, "Eins")->click();
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(OPEN_CHILD_WINDOWS.contains(window));

    click_copy_logo(window);
    // The copy joins the lines with "\n" and adds no newline at the end.
    EXPECT_EQ(harness.seams().clipboard_text, lines[0] + "\n" + lines[1] + "\n" + lines[2]);
    EXPECT_EQ(harness.log_messages().back(), "Fensterinhalt in den Pufferspeicher kopiert.");

    // Two windows of the same title are two entries; closing one removes only it.
    QPointer<QWidget> second = SmallWindow::open(testing::window_host(app), "Info - Test", {"x"});
    // Registry entries are per window, not per title, so a second window with the same title makes
    // the count 2.
    EXPECT_EQ(OPEN_CHILD_WINDOWS.size(), 2u);
    button(window, "Schließen")->click();
    // The window is not gone the moment the click returns; run_until keeps processing events until
    // the QPointer is null, for at most 10 seconds.
    ASSERT_TRUE(run_until([&] { return window.isNull(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(OPEN_CHILD_WINDOWS.contains(window));
    EXPECT_TRUE(OPEN_CHILD_WINDOWS.contains(second));
}

TEST(TextWindow, SaveOnlyWithAPathReadOnlyUnwrappedAndCopied) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    const std::string text = "Zeile 1\nZeile 2 mit Ümlaut\n";
    QWidget* plain = TextWindow::open(testing::window_host(app), "Gecachtes MPEC - 2026-K12", text);
    EXPECT_EQ(plain->objectName().toStdString(), object_names::TEXT_WINDOW);
    EXPECT_EQ(plain->size(), QSize(980, 700));
    EXPECT_EQ(plain->minimumSize(), QSize(760, 480));
    // Without a save path, the text window has no buttons at all, not even "Schließen".
    EXPECT_EQ(button_texts(plain), std::vector<std::string>{});
    auto* area = plain->findChild<QPlainTextEdit*>(object_names::WINDOW_TEXT_AREA);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isReadOnly());
    // NoWrap keeps the lines of the text as they are.
    EXPECT_EQ(area->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(area->toPlainText().toStdString(), text);
    click_copy_logo(plain);
    EXPECT_EQ(harness.seams().clipboard_text, text);

    const fs::path target = harness.root() / "reports/validierung.txt";
    // Passing a size and a target path gives the window this size and a "Speichern" button.
    QWidget* saving = TextWindow::open(testing::window_host(app), "Validierungsbericht", text, QSize(1080, 720), target);
    EXPECT_EQ(saving->size(), QSize(1080, 720));
    EXPECT_EQ(button_texts(saving), std::vector<std::string>{"Speichern"});
    // The fake dialog answers with a different path than the proposed target, so the file must
    // land where the dialog says, not at the target.
    harness.seams().save_answer = harness.root() / "gespeichert.txt";
    button(saving, "Speichern")->click();
    ASSERT_EQ(harness.seams().dialogs.size(), 1u);
    const FileDialogRequest& request = harness.seams().dialogs[0];
    EXPECT_EQ(request.title.toStdString(), "Text speichern");
    // The target path passed to open() is what the dialog proposes.
    EXPECT_EQ(request.proposed.toStdString(), target.string());
    EXPECT_EQ(request.default_suffix.toStdString(), "txt");
    EXPECT_EQ(request.filters, (QStringList{"Text (*.txt)", "Alle Dateien (*)"}));
    EXPECT_EQ(read_file_bytes(harness.root() / "gespeichert.txt"), text);  // UTF-8 bytes
    EXPECT_EQ(harness.log_messages().back(), "Text gespeichert: " + (harness.root() / "gespeichert.txt").string());
}

TEST(SaveTextContent, CancelWritesNothingAndAFailedWriteIsReported) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    // With no answer set, the fake dialog behaves as if it were cancelled.
    harness.seams().save_answer.reset();
    save_text_content(app.session(), &app, "Text", std::nullopt);
    ASSERT_EQ(harness.seams().dialogs.size(), 1u);
    // Without a path, the proposal is "orvanta.txt" in the program folder.
    EXPECT_EQ(harness.seams().dialogs[0].proposed.toStdString(), (harness.root() / "orvanta.txt").string());
    EXPECT_FALSE(fs::exists(harness.root() / "orvanta.txt"));
    // Cancelling shows no message box and writes no file.
    EXPECT_TRUE(harness.seams().boxes.empty());

    fs::create_directories(harness.root() / "ein_ordner");
    // A directory as the answer makes the write fail, which tests the error path without changing
    // permissions.
    harness.seams().save_answer = harness.root() / "ein_ordner";
    save_text_content(app.session(), &app, "Text", std::nullopt);
    ASSERT_EQ(harness.seams().box_texts("error").size(), 1u);
    // rfind(prefix, 0) == 0 checks that the text starts with the prefix; what follows it depends
    // on the system's error message.
    EXPECT_EQ(harness.seams().box_texts("error")[0].rfind("Text konnte nicht gespeichert werden: ", 0), 0u);
    EXPECT_EQ(harness.log_messages().back().rfind("Text konnte nicht gespeichert werden: ", 0), 0u);
    // The failed save leaves the directory in place.
    EXPECT_TRUE(fs::is_directory(harness.root() / "ein_ordner"));
}

TEST(InfoMenu, InfoAndAboutWindows) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    // The Info menu entries are found by their German texts, since the harness runs in German.
    trigger_info_menu(app, QStringLiteral("Info"));
    QWidget* info = window_titled("Info - Orvanta");
    ASSERT_NE(info, nullptr);
    // The info window has exactly nine lines; the checks below index into them.
    ASSERT_EQ(line_texts(info).size(), 9u);
    EXPECT_EQ(line_texts(info)[0], "Orvanta prüft MPECs gegen frühere NEOCP/PCCP-Bezeichnungen.");
    // Where the data lies, and the rule that put it there.
    EXPECT_EQ(line_texts(info)[6],
              "Programmordner: " + harness.root().string() + " (ORVANTA_ROOT=" + harness.root().string() + ")");
    EXPECT_EQ(line_texts(info)[7].rfind("Der Programmordner ist ORVANTA_ROOT, sonst $XDG_DATA_HOME/orvanta", 0), 0u);
    // The language, and how to choose another.
    EXPECT_EQ(line_texts(info)[8].rfind("Sprache: Deutsch. ORVANTA_LANGUAGE=de oder en wählt sie", 0), 0u) << line_texts(info)[8];
    EXPECT_EQ(button_texts(info), std::vector<std::string>{"Schließen"});
    trigger_info_menu(app, QStringLiteral("Über"));
    // The about window is found by its own title, separate from the info window.
    QWidget* about = window_titled("Über Orvanta");
    ASSERT_NE(about, nullptr);
    // The about window's four lines are compared whole, in order.
    EXPECT_EQ(line_texts(about), (std::vector<std::string>{"Orvanta", "Version 2026.05.25.2",
                                                            "Lokales Werkzeug für MPEC-/WAMO-/Find_Orb-Auswertung.",
                                                            "Quillmarsh"}));
}

TEST(InfoMenu, HelpButtonOnlyWithTheHelpPage) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    const fs::path help = harness.root() / "docs/hilfe.html";
    trigger_info_menu(app, QStringLiteral("Hilfe"));
    QWidget* without = window_titled("Hilfe - Orvanta");
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(line_texts(without)[1], "Pfad: " + help.string());
    // Without the page, the only button is "Schließen".
    EXPECT_EQ(button_texts(without), std::vector<std::string>{"Schließen"});

    // Once the page exists, opening the menu again gives a new window with an extra button;
    // ASSERT_NE makes sure a new window was found, not the earlier one.
    write_file_atomic(help, "<html>Hilfe</html>");
    trigger_info_menu(app, QStringLiteral("Hilfe"));
    QWidget* with = window_titled("Hilfe - Orvanta");
    ASSERT_NE(with, without);
    EXPECT_EQ(button_texts(with), (std::vector<std::string>{"HTML-Hilfe öffnen", "Schließen"}));
    button(with, "HTML-Hilfe öffnen")->click();
    EXPECT_EQ(harness.seams().opened_urls, std::vector<std::string>{"file://" + help.string()});
}

TEST(InfoMenu, WebsiteWindowWithAndWithoutTheLocalSiteAndAFailingLauncher) {
    DesktopHarness harness;
    // ScopedEnv sets the online address for this test's scope; it is set before the menu is
    // triggered.
    testing::ScopedEnv online("ORVANTA_WEBSITE_URL", "https://beispiel.example/orvanta/");
    MainWindow& app = harness.app();
    trigger_info_menu(app, QStringLiteral("Webseite"));
    QWidget* without = window_titled("Webseite - Orvanta");
    ASSERT_NE(without, nullptr);
    // Without website/index.html, the local line reads "noch nicht erzeugt" and there is no button
    // for the local site.
    EXPECT_EQ(line_texts(without), (std::vector<std::string>{"Die lokale Website wird aus dem aktuellen Cache gebaut.",
                                                              "Lokal: noch nicht erzeugt",
                                                              "Online: https://beispiel.example/orvanta/"}));
    EXPECT_EQ(button_texts(without), (std::vector<std::string>{"Online-Website", "Schließen"}));
    button(without, "Online-Website")->click();
    EXPECT_EQ(harness.seams().opened_urls.back(), "https://beispiel.example/orvanta/");

    const fs::path start = harness.root() / "website/index.html";
    write_file_atomic(start, "<html></html>");
    trigger_info_menu(app, QStringLiteral("Webseite"));
    QWidget* with = window_titled("Webseite - Orvanta");
    EXPECT_EQ(line_texts(with)[1], "Lokal: " + start.string());
    EXPECT_EQ(button_texts(with), (std::vector<std::string>{"Lokale Website", "Online-Website", "Schließen"}));

    // A launcher that fails is logged.
    harness.seams().browser_starts = false;
    button(with, "Lokale Website")->click();
    EXPECT_EQ(harness.log_messages().back(), "Browser konnte nicht gestartet werden: file://" + start.string());
}

TEST(InfoMenu, WebsiteWindowWithoutAnOnlineAddressOffersOnlyTheLocalSite) {
    DesktopHarness harness;
    // An empty value counts as no online address.
    testing::ScopedEnv online("ORVANTA_WEBSITE_URL", "");
    MainWindow& app = harness.app();
    const std::string none = "Online: keine Online-Website eingerichtet (ORVANTA_WEBSITE_URL ist nicht gesetzt).";
    trigger_info_menu(app, QStringLiteral("Webseite"));
    QWidget* without = window_titled("Webseite - Orvanta");
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(line_texts(without), (std::vector<std::string>{"Die lokale Website wird aus dem aktuellen Cache gebaut.",
                                                              "Lokal: noch nicht erzeugt", none}));
    // With neither a local site nor an online address, only "Schließen" is left.
    EXPECT_EQ(button_texts(without), std::vector<std::string>{"Schließen"});

    const fs::path start = harness.root() / "website/index.html";
    write_file_atomic(start, "<html></html>");
    trigger_info_menu(app, QStringLiteral("Webseite"));
    QWidget* with = window_titled("Webseite - Orvanta");
    EXPECT_EQ(line_texts(with)[1], "Lokal: " + start.string());
    EXPECT_EQ(line_texts(with)[2], none);
    // A local site with no online address gives the local button and no online one.
    EXPECT_EQ(button_texts(with), (std::vector<std::string>{"Lokale Website", "Schließen"}));
    button(with, "Lokale Website")->click();
    EXPECT_EQ(harness.seams().opened_urls, std::vector<std::string>{"file://" + start.string()});
}

TEST(DetailWindows, CachedMpecAndEphemerisWindows) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    CacheRecord record;
    record.mpec = "2026-K12";
    record.object_name = "2026 KA1";
    // The record has no cached page yet, so the MPEC window opens with a notice instead of page
    // text.
    testing::detail_windows(app).open_mpec(record);
    QWidget* missing = window_titled("Gecachtes MPEC - 2026-K12");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(text_area(missing), "Kein gecachtes MPEC gefunden.");
    // The cached MPEC window has no buttons, whether or not the page exists.
    EXPECT_EQ(button_texts(missing), std::vector<std::string>{});

    // Only the text inside <pre> is shown; the surrounding HTML tags are dropped.
    write_file_atomic(mpec_cache_path("2026-K12"), "<html><pre>M.P.E.C. 2026-K12\nText</pre></html>");
    testing::detail_windows(app).open_mpec(record);
    EXPECT_EQ(text_area(window_titled("Gecachtes MPEC - 2026-K12")), "M.P.E.C. 2026-K12\nText");
    // Opening the same detail again opens a second window; the first is not reused or replaced.
    EXPECT_EQ(OPEN_CHILD_WINDOWS.size(), 2u);  // the same detail twice: two windows

    testing::detail_windows(app).open_ephemeris(record);
    // The ephemeris title joins the MPEC and the object name.
    ASSERT_NE(window_titled("Find_Orb Ephemeride 10 Tage - 2026-K12 2026 KA1"), nullptr);
}

// A window with the record loaded and the fake Find_Orb on the search path.
struct FindOrbSetup {
    // Members are built in declaration order, so the fake Find_Orb is installed before the harness
    // starts.
    testing::FakeFindOrbInstall findorb;
    // The harness is built from options returned by an immediately called lambda, with
    // own_program_folder turned off.
    DesktopHarness harness{[] {
        HarnessOptions options;
        options.own_program_folder = false;
        return options;
    }()};
    CacheRecord record;

    FindOrbSetup() {
        record.mpec = "2026-K12";
        record.object_name = "2026 KA1";
        // The starting RMS of 0.9 makes it visible whether a run changed the record.
        record.residual_rms = 0.9;
        set_records(harness.app(), {record});
        // The session is polled once so the records set above are in place before any double
        // click.
        SessionProbe::poll(harness.app().session());
    }
    MainWindow& app() { return harness.app(); }
    // Double click on the object and wait for the Find_Orb window.
    QWidget* double_click(std::chrono::milliseconds timeout = FINDORB_TIMEOUT) {
        // The window count before the call is what the wait compares against, since a new window
        // may carry the same title as an earlier one.
        const size_t before = OPEN_CHILD_WINDOWS.size();
        MainWindow* window = &app();
        // ensure_find_orbit is given a callback that opens the Find_Orb text window with the
        // record as it stands after the run; the timeout is passed through to the run.
        testing::detail_windows(*window).ensure_find_orbit(
            record, [window](const CacheRecord& updated) { testing::detail_windows(*window).open_find_orbit_text(updated); },
            timeout);
        // If no new window appears within run_until's wait, null is returned and the test's ASSERT
        // fails.
        if (!run_until([&] { return OPEN_CHILD_WINDOWS.size() > before; })) return nullptr;
        return window_titled("Find_Orb Pseudo-MPEC - 2026-K12 2026 KA1");
    }
};

TEST(FindOrbDoubleClick, EarlyStopsLogAndStillOpenTheWindow) {
    FindOrbSetup setup;
    // With no cached page, Find_Orb stops early and logs it, yet the window still opens.
    QWidget* no_page = setup.double_click();
    ASSERT_NE(no_page, nullptr);
    EXPECT_EQ(setup.harness.log_messages().back(), "Kein gecachtes MPEC für Find_Orb gefunden: 2026-K12");
    // An early stop leaves the record's RMS as it was.
    EXPECT_EQ(setup.app().session().records()[0].residual_rms, 0.9);

    // A cached page without observation lines triggers the second early stop.
    write_file_atomic(mpec_cache_path("2026-K12"), "<html><pre>ohne Beobachtungen</pre></html>");
    ASSERT_NE(setup.double_click(), nullptr);
    EXPECT_EQ(setup.harness.log_messages().back(), "Keine MPC-80-Beobachtungen für Find_Orb gefunden: 2026-K12");
    // Neither early stop calls Find_Orb or shows a message box.
    EXPECT_TRUE(setup.findorb.calls().empty());
    EXPECT_TRUE(setup.harness.seams().boxes.empty());
}

TEST(FindOrbDoubleClick, RunsOnAWorkerAndUpdatesTheRecordOnTheWindowThread) {
    FindOrbSetup setup;
    // A synthetic page with observations, so the fake Find_Orb actually runs.
    const auto page = testing::synthetic_mpec_page(3000);
    write_file_atomic(mpec_cache_path("2026-K12"), page.html);
    // The table's model hears of the changed row; it is not rebuilt.
    QAbstractItemModel* model = testing::results_view(setup.app())->model();
    // The spies are attached before the double click so that every signal from the run is counted.
    QSignalSpy changed_rows(model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QWidget* window = setup.double_click();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(changed_rows.count(), 1);
    // Exactly one dataChanged for row 0 and no reset: only the changed row is reported.
    EXPECT_EQ(changed_rows[0].at(0).value<QModelIndex>().row(), 0);
    EXPECT_EQ(resets.count(), 0);
    const CacheRecord& updated = setup.app().session().records()[0];
    // The RMS of 0.44 comes from the fake Find_Orb run, and the residual count equals the number
    // of observations on the page.
    EXPECT_EQ(updated.residual_rms, 0.44);
    EXPECT_EQ(updated.residual_count, static_cast<long>(page.observations));
    // The table's shown records pick up the new value as well, not just the session.
    EXPECT_EQ(results(setup.app()).shown_records()[0].residual_rms, 0.44);
    EXPECT_NE(text_area(window).find("Find_Orb"), std::string::npos);
    const auto messages = setup.harness.log_messages();
    // The start message can appear anywhere in the log, since more lines may follow it.
    const auto started = std::find(messages.begin(), messages.end(),
                                   "Berechne/lese lokales Find_Orb-Pseudo-MPEC für 2026-K12 ...");
    EXPECT_NE(started, messages.end());
    EXPECT_EQ(setup.findorb.calls().size(), 1u);
}

TEST(FindOrbDoubleClick, TimeOutIsLoggedAndBoxedAndTheWindowStillOpens) {
    FindOrbSetup setup;
    // The fake Find_Orb in "sleep" mode does not finish within the 300 ms timeout used below.
    setup.findorb.set_mode("sleep");
    write_file_atomic(mpec_cache_path("2026-K12"), testing::synthetic_mpec_page(3000).html);
    ASSERT_NE(setup.double_click(std::chrono::milliseconds(300)), nullptr);
    const auto errors = setup.harness.seams().box_texts("error");
    ASSERT_EQ(errors.size(), 1u);
    // The box puts a newline after the MPEC; the log line uses ": " at the same place.
    EXPECT_EQ(errors[0].rfind("Find_Orb fehlgeschlagen für 2026-K12:\n", 0), 0u);
    EXPECT_TRUE(setup.harness.log_contains("Find_Orb fehlgeschlagen für 2026-K12: "));
    // A timed-out run leaves the record unchanged.
    EXPECT_EQ(setup.app().session().records()[0].residual_rms, 0.9);
}

TEST(WamoReportWindow, ErrorPathShowsTheBoxAndLogs) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    SessionProbe::poll(app.session());
    CacheRecord record;
    record.mpec = "2026-K12";
    // The record has no cached page, so building the report fails.
    testing::detail_windows(app).open_wamo_report(record);
    // The report is built in the background, so the test waits until an error box appears.
    ASSERT_TRUE(run_until([&] { return !harness.seams().box_texts("error").empty(); }));
    EXPECT_EQ(harness.seams().box_texts("error")[0],
              "WAMO-Bericht konnte nicht erzeugt werden:\nKein gecachtes MPEC gefunden: 2026-K12");
    const auto messages = harness.log_messages();
    ASSERT_GE(messages.size(), 2u);
    // The last two log lines are the start message and then the failure, in that order.
    EXPECT_EQ(messages[messages.size() - 2], "Öffne/erzeuge WAMO-Bericht für 2026-K12 ...");
    EXPECT_EQ(messages.back(), "WAMO-Bericht fehlgeschlagen: Kein gecachtes MPEC gefunden: 2026-K12");
}

TEST(WamoReportWindow, BuildsTheReportUpdatesTheRecordAndOpensTheHtmlPage) {
    testing::FakeServer server;
    testing::FakeWamoData data;
    // Each posted observation line gets one synthetic WAMO entry.
    data.synthesise = [](const std::string& line) {
        return Json::array({testing::wamo_entry(line, "2026-05-25T06:24:00.000_0000ABC", "blk")});
    };
    server.route("/api/wamo", testing::fake_wamo(data));
    HarnessOptions options;
    // The harness sends its WAMO queries to the fake server's route.
    options.wamo_url = server.url("/api/wamo");
    DesktopHarness harness(options);
    MainWindow& app = harness.app();
    CacheRecord record;
    record.mpec = "2026-K12";
    record.object_name = "2026 KA1";
    set_records(app, {record});
    write_file_atomic(mpec_cache_path("2026-K12"), testing::synthetic_mpec_page(3000).html);
    SessionProbe::poll(app.session());
    testing::detail_windows(app).open_wamo_report(record);
    // The report is built asynchronously; opening its HTML page is the last step, so the test
    // waits for that.
    ASSERT_TRUE(run_until([&] { return !harness.seams().opened_urls.empty(); }));
    EXPECT_EQ(harness.seams().opened_urls[0], "file://" + wamo_report_html_path("2026-K12").string());
    EXPECT_TRUE(fs::exists(wamo_report_path("2026-K12")));
    // A successful report sets the record's last_submission_datetime.
    EXPECT_TRUE(app.session().records()[0].last_submission_datetime.has_value());
    EXPECT_TRUE(harness.seams().boxes.empty());
}

TEST(ReportButtons, ScanReportMissingAndPresent) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    const fs::path page = harness.root() / "reports/scanbericht.html";
    // A click before any scan report exists logs the missing path and shows an info box.
    click(app, "scan_report_button");
    EXPECT_EQ(harness.log_messages().back(), "Noch kein Scanbericht vorhanden: " + page.string());
    EXPECT_EQ(harness.seams().box_texts("info"),
              std::vector<std::string>{"Noch kein Scanbericht vorhanden. Starte zuerst eine Aktualisierung."});
    write_file_atomic(page, "<html></html>");
    click(app, "scan_report_button");
    // Once the page exists, the click opens it and logs it, with no box.
    EXPECT_EQ(harness.seams().opened_urls, std::vector<std::string>{"file://" + page.string()});
    EXPECT_EQ(harness.log_messages().back(), "Scanbericht geöffnet: " + page.string());
}

TEST(ReportButtons, OverviewValidationAndInspectorWriteTheirPagesAndOpenThem) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    CacheRecord shown;
    shown.mpec = "2026-K12";
    shown.source = "NEOCP";
    CacheRecord hidden;
    hidden.mpec = "2026-K13";
    hidden.source = "PCCP";
    set_records(app, {shown, hidden});
    // The source filter leaves the first shown.
    find<QComboBox>(app, "source_filter")->setCurrentText(QStringLiteral("NEOCP"));
    results(app).rebuild();
    ASSERT_EQ(results(app).shown_records().size(), 1u);

    click(app, "wamo_overview_button");
    const fs::path overview = harness.root() / "reports/wamo_berichte.html";
    EXPECT_EQ(harness.log_messages().back(), "WAMO-Berichte HTML geschrieben: " + overview.string());
    const std::string overview_page = read_text_file(overview);
    EXPECT_NE(overview_page.find("2026-K12"), std::string::npos);
    // The overview includes only the shown records, so the hidden 2026-K13 does not appear.
    EXPECT_EQ(overview_page.find("2026-K13"), std::string::npos);

    // A filter that leaves none shown.
    find<QLineEdit>(app, "filter_uncm_min")->setText(QStringLiteral("1e9"));
    results(app).rebuild();
    ASSERT_TRUE(results(app).shown_records().empty());
    click(app, "cache_inspector_button");
    const fs::path inspector = harness.root() / "reports/cache_inspektor.html";
    EXPECT_EQ(harness.log_messages().back(), "Cache-Inspektor HTML geschrieben: " + inspector.string());
    // When no row is shown, the inspector falls back to all records, so the hidden 2026-K13
    // appears.
    EXPECT_NE(read_text_file(inspector).find("2026-K13"), std::string::npos);  // no rows shown: all records

    click(app, "validation_button");
    EXPECT_EQ(harness.log_messages().back(),
              "Validierungsbericht geschrieben: " + (harness.root() / "reports/validierung.txt").string());
    // Each button opens its page, in the order clicked; the validation button writes a .txt but
    // opens the .html.
    EXPECT_EQ(harness.seams().opened_urls,
              (std::vector<std::string>{"file://" + overview.string(), "file://" + inspector.string(),
                                        "file://" + (harness.root() / "reports/validierung.html").string()}));

    // A report that cannot be written: a log line and a box, nothing escapes.
    fs::remove_all(harness.root() / "reports");
    write_file_atomic(harness.root() / "reports", "kein Ordner");
    click(app, "cache_inspector_button");
    // The failure shows one error box, and the test goes on, so no exception escaped the click.
    EXPECT_EQ(harness.seams().box_texts("error").size(), 1u);
}

}  // namespace
}  // namespace orvanta
