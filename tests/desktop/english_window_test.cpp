// The window in English: the main window and every dialog and auxiliary window it opens hold none
// of the German texts of the catalogue (po/de.po) that differ from their English ids: no label,
// button, hover text, window title, menu entry, table heading, choice, placeholder or log line.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <map>
#include <set>
#include <sstream>

#include "core/file_io.hpp"
#include "core/translate.hpp"
#include "desktop/main_window/log_panel.hpp"
#include "desktop/plots/plot_panels.hpp"
#include "desktop/plots/scatter_plot.hpp"
#include "desktop/widgets/object_names.hpp"
#include "desktop/windows/page_window.hpp"
#include "tests/desktop/desktop_test_support.hpp"
#include "tests/support/catalogue_texts.hpp"
#include "tests/support/language_scope.hpp"
#include "tests/support/record_builder.hpp"

namespace orvanta {
namespace {

using testing::click;
using testing::DesktopHarness;
using testing::find;
using testing::GermanText;
using testing::GermanTextFinder;
using testing::set_records;

// Every text a person reads in a window and its children, each with where it was found.
class TextWalk {
public:
    void window(QWidget* top) {
        // The top-level window's own title is added first, then the window itself and every
        // descendant that findChildren finds recursively.
        add(top->windowTitle(), describe(top) + " title");
        visit(top);
        for (QWidget* child : top->findChildren<QWidget*>()) visit(child);
    }
    // Added as is, without the trimming and empty check that add() applies.
    void text(const std::string& shown, const std::string& where) { texts_.emplace_back(shown, where); }
    const std::vector<std::pair<std::string, std::string>>& texts() const { return texts_; }

private:
    static std::string describe(const QObject* object) {
        // Class name plus object name, e.g. "QLabel 'title'", locating each text in the failure
        // message.
        return std::string(object->metaObject()->className()) + " '" + object->objectName().toStdString() + "'";
    }
    void add(const QString& shown, const std::string& where) {
        // Zero-width spaces only let long paths wrap; "&" marks a key.
        const QString plain = QString(shown).remove(QChar(0x200B)).remove(QLatin1Char('&'));
        // Texts that are empty or only whitespace after cleaning are left out.
        if (!plain.trimmed().isEmpty()) texts_.emplace_back(plain.toStdString(), where);
    }
    void actions(const QList<QAction*>& list, const std::string& where) {
        for (QAction* action : list) {
            add(action->text(), where + " action");
            // A hover text equal to the action text is replaced by an empty string, which add()
            // drops, so it is not listed twice.
            add(action->toolTip() == action->text() ? QString() : action->toolTip(), where + " action hover");
            if (QMenu* menu = action->menu()) {
                add(menu->title(), where + " menu");
                // Submenus are walked recursively, with " menu" appended to the location at each
                // level.
                actions(menu->actions(), where + " menu");
            }
        }
    }
    void model(const QAbstractItemModel* items, const std::string& where) {
        for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
            // Only horizontal headings are read; the count for the vertical orientation is zero,
            // so those loops never run.
            const int count = orientation == Qt::Horizontal ? items->columnCount() : 0;
            for (int section = 0; section < count; ++section) {
                for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)}) {
                    add(items->headerData(section, orientation, role).toString(), where + " heading");
                }
            }
        }
        // Every cell contributes its display text and its hover text.
        for (int row = 0; row < items->rowCount(); ++row) {
            for (int column = 0; column < items->columnCount(); ++column) {
                const QModelIndex index = items->index(row, column);
                add(items->data(index, Qt::DisplayRole).toString(), where + " cell");
                add(items->data(index, Qt::ToolTipRole).toString(), where + " cell hover");
            }
        }
    }
    void visit(QWidget* widget) {
        const std::string where = describe(widget);
        add(widget->toolTip(), where + " hover");
        add(widget->accessibleName(), where + " accessible name");
        add(widget->accessibleDescription(), where + " accessible description");
        if (widget->isWindow()) add(widget->windowTitle(), where + " title");
        if (auto* label = qobject_cast<QLabel*>(widget)) add(label->text(), where);
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) add(button->text(), where);
        if (auto* line = qobject_cast<QLineEdit*>(widget)) add(line->placeholderText(), where + " placeholder");
        if (auto* area = qobject_cast<QPlainTextEdit*>(widget)) {
            add(area->placeholderText(), where + " placeholder");
            // Line by line, without the log's "[HH:MM:SS] " stamps.
            for (QString line : area->toPlainText().split(QLatin1Char('\n'))) {
                // Removes the log's time stamp: "[10:00:00] Scan" has ']' at index 9, so mid(11)
                // leaves "Scan".
                if (line.size() > 11 && line.startsWith(QLatin1Char('[')) && line[9] == QLatin1Char(']')) line = line.mid(11);
                add(line, where);
            }
        }
        if (auto* box = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < box->count(); ++i) {
                add(box->itemText(i), where + " choice");
                add(box->itemData(i, Qt::ToolTipRole).toString(), where + " choice hover");
            }
        }
        if (auto* group = qobject_cast<QGroupBox*>(widget)) add(group->title(), where + " title");
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(tabs->tabText(i), where + " tab");
                add(tabs->tabToolTip(i), where + " tab hover");
            }
        }
        if (auto* bar = qobject_cast<QMenuBar*>(widget)) actions(bar->actions(), where);
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            add(menu->title(), where + " title");
            actions(menu->actions(), where);
        }
        // A view is read only when it has a model.
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view != nullptr && view->model() != nullptr) {
            model(view->model(), where);
        }
        // Actions attached directly to a widget, such as context-menu entries, are read too.
        actions(widget->actions(), where);
    }

    // Each pair is the shown text and the place it was found.
    std::vector<std::pair<std::string, std::string>> texts_;
};

// The German texts among the walked ones, one line each: where, the text, its English id.
std::string german_texts_in(const TextWalk& walk, const GermanTextFinder& finder) {
    // A text seen again at the same place is reported only once.
    std::set<std::string> seen;
    std::ostringstream found;
    for (const auto& [shown, where] : walk.texts()) {
        const std::optional<GermanText> german = finder.german_in(shown);
        // Texts with no German match are skipped, as are ones already reported at that place.
        if (!german || !seen.insert(where + shown).second) continue;
        // The parts are cut to 160 and 80 characters so a long log line does not flood the output.
        found << where << ": \"" << shown.substr(0, 160) << "\" is German \"" << german->german.substr(0, 80)
              << "\" (id \"" << german->id.substr(0, 80) << "\")\n";
    }
    return found.str();
}

// The walk itself finds a German text: the window built in German is full of them.
TEST(EnglishWindow, TheWalkFindsTheGermanWindowsTexts) {
    // The finder is built from the German catalogue in the source tree.
    const GermanTextFinder finder(testing::german_texts_of(std::filesystem::path(ORVANTA_SOURCE_DIR) / "po/de.po"));
    DesktopHarness harness;
    TextWalk walk;
    walk.window(&harness.app());
    const std::string found = german_texts_in(walk, finder);
    // Texts that must show up in the German main window; if any is missing, the walk or the finder
    // is not seeing the window.
    for (const char* german : {"\"Aktualisieren\"", "\"Ablauf\"", "\"Filter löschen\"", "Ansicht zurücksetzen"}) {
        EXPECT_NE(found.find(german), std::string::npos) << german << "\n" << found;
    }
}

TEST(EnglishWindow, MainWindowAndEveryDialogHoldNoGermanText) {
    const GermanTextFinder finder(testing::german_texts_of(std::filesystem::path(ORVANTA_SOURCE_DIR) / "po/de.po"));
    // English is chosen before the harness is built, so the window is built in English.
    const InLanguage english(Language::english);
    DesktopHarness harness;
    MainWindow& app = harness.app();
    // A record with every field filled in gives the table, plots and detail windows content to
    // show.
    const CacheRecord record = testing::RecordBuilder("2026-K12")
                                   .object("2026 KA12")
                                   .source("NEOCP")
                                   .published("2026-05-20T10:00:00Z")
                                   .observed("2026-05-18T01:00:00Z", "2026-05-19T02:00:00Z", 12)
                                   .last_submission("2026-05-19T03:00:00Z")
                                   .uncertainty(2.0, 1.5)
                                   .residual_rms(0.4);
    set_records(app, {record});
    testing::show_and_wait(app);

    // The buttons that only write to the log, the Info menu's four windows, a text window, a page
    // window, the enlarged plot and the dialog that clears the cache.
    for (const char* button : {object_names::INTERRUPT_BUTTON, object_names::CANCEL_BUTTON}) click(app, button);
    // The menu entries are looked up by their translated texts; N_ marks the ids and tr turns them
    // into the current English texts.
    for (const char* entry : {N_("Info"), N_("Help"), N_("About")}) testing::trigger_info_menu(app, QString::fromUtf8(orvanta::tr(entry)));
    // "Website" is looked up in the "menu" context.
    testing::trigger_info_menu(app, QString::fromUtf8(tr_ctx("menu", "Website")));
    testing::detail_windows(app).open_mpec(record);
    const std::filesystem::path page = harness.root() / "page.html";
    write_file_atomic(page, "<html><body><p>2026-K12</p></body></html>");
    PageWindow::open(testing::window_host(app), orvanta::tr("Scan report"), page);
    auto* panels = find<PlotPanels>(app, object_names::PLOT_PANELS);
    ASSERT_NE(panels, nullptr);
    panels->plot(0)->open_popup(QPoint(400, 300), false);
    click(app, "clear_cache_button");
    // Events run briefly so the windows and the dialog opened above can appear.
    testing::run_for(std::chrono::milliseconds(50));

    TextWalk walk;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Only visible top-level windows are walked, plus the main window.
        if (top->isVisible() || top == &app) walk.window(top);
    }
    // The hover texts the window's own tooltip shows.
    for (const auto* hover_texts : {&testing::scan_controls(app).hover_texts(), &testing::results(app).hover_texts(),
                                    &find<LogPanel>(app, object_names::LOG_PANEL)->hover_texts()}) {
        for (const ControlHoverText& entry : *hover_texts) {
            // Only entries with both a control and a text function are read; the text is taken by
            // calling the function.
            if (entry.control && entry.text) walk.text(entry.text(), "hover text of '" + entry.control->objectName().toStdString() + "'");
        }
    }
    // Every window was walked: their English titles and texts are among the texts.
    std::set<std::string> shown;
    // A set holds each text once, so a count of 1 below means the text was found somewhere.
    for (const auto& entry : walk.texts()) shown.insert(entry.first);
    for (const std::string& expected :
         {std::string("Info - Orvanta"), std::string("Help - Orvanta"), std::string("About Orvanta"),
          std::string("Website - Orvanta"), std::string("Cached MPEC - 2026-K12"), std::string("Scan report"),
          std::string("Really clear the cache?"), std::string("No running scan or WAMO background run to cancel."),
          std::string("Show plots"), std::string("Clear filters")}) {
        EXPECT_EQ(shown.count(expected), 1u) << expected;
    }
    const std::string found = german_texts_in(walk, finder);
    // The failure message lists each German text with where it was found.
    EXPECT_TRUE(found.empty()) << "German texts in the English window:\n" << found;
}

}  // namespace
}  // namespace orvanta
