// The window's layout at the sizes it allows: from its minimum of 980 x 650 over its default of
// 1240 x 820 to a full-HD screen nothing overlaps and no label or button is cut; the same for the
// four windows of the "Info" menu, each in German and in English. Also the texts of the standard
// dialogs in each language and the hover window on a screen too small for its text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <sstream>

#include "core/file_io.hpp"
#include "core/translate.hpp"
#include "desktop/widgets/child_windows.hpp"
#include "desktop/widgets/detail_object_names.hpp"
#include "desktop/widgets/eliding_label.hpp"
#include "desktop/widgets/tooltip.hpp"
#include "desktop/widgets/translations.hpp"
#include "tests/support/language_scope.hpp"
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

std::string describe(const QWidget* widget) {
    std::string text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) text = label->text().toStdString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text().toStdString();
    std::ostringstream out;
    out << widget->metaObject()->className() << " '" << widget->objectName().toStdString() << "'";
    if (!text.empty()) out << " \"" << text.substr(0, 40) << "\"";
    return out.str();
}

bool in_layout(const QLayout* layout, const QWidget* widget) {
    if (layout == nullptr) return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) return true;
        if (item->layout() != nullptr && in_layout(item->layout(), widget)) return true;
    }
    return false;
}

// The visible children that the container's layout places (not the inner parts of a table or a
// combo box, and not the bar and the text over it, which are stacked on purpose).
std::vector<QWidget*> placed_children(QWidget* container) {
    std::vector<QWidget*> children;
    if (qobject_cast<QStackedLayout*>(container->layout()) != nullptr) return children;
    for (QWidget* child : container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow() && in_layout(container->layout(), child))
            children.push_back(child);
    }
    return children;
}

// Whether the widget's text shows whole; empty when it does, else what is wrong.
std::string text_fault(QWidget* widget) {
    const QFontMetrics metrics = widget->fontMetrics();
    if (dynamic_cast<ElidingLabel*>(widget) != nullptr) return {};  // cut with "…" on purpose
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return {};
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 100000),
                                                      Qt::TextWordWrap | Qt::AlignLeft, label->text());
            if (needed.width() <= room.width() && needed.height() <= room.height()) return {};
            return "needs " + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + ", has " +
                   std::to_string(room.width()) + "x" + std::to_string(room.height());
        }
        int widest = 0;
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest <= room.width() && metrics.height() <= room.height()) return {};
        return "needs " + std::to_string(widest) + " px, has " + std::to_string(room.width());
    }
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        if (check->width() >= check->sizeHint().width()) return {};
        return "needs " + std::to_string(check->sizeHint().width()) + " px, has " + std::to_string(check->width());
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        const QStyle* style = button->style();
        const int frame = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                          2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        const int needed = metrics.horizontalAdvance(button->text()) + frame;
        if (needed <= button->width()) return {};
        return "needs " + std::to_string(needed) + " px, has " + std::to_string(button->width());
    }
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        for (int i = 0; i < box->count(); ++i) {
            const int needed = metrics.horizontalAdvance(box->itemText(i));
            if (needed > field.width())
                return "entry \"" + box->itemText(i).toStdString() + "\" needs " + std::to_string(needed) +
                       " px, has " + std::to_string(field.width());
        }
    }
    return {};
}

// Every container below `root`: its placed children lie inside it, apart from each other, and
// show their texts whole.
std::vector<std::string> layout_faults(QWidget* root) {
    std::vector<std::string> faults;
    std::vector<QWidget*> containers{root};
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // A pane closed in its splitter shows nothing of what it holds.
        if (widget->isVisible() && !widget->isWindow() && !widget->visibleRegion().isEmpty())
            containers.push_back(widget);
    }
    for (QWidget* container : containers) {
        const std::vector<QWidget*> children = placed_children(container);
        for (size_t i = 0; i < children.size(); ++i) {
            QWidget* child = children[i];
            if (!container->rect().contains(child->geometry()))
                faults.push_back(describe(child) + " cut by " + describe(container));
            for (size_t j = i + 1; j < children.size(); ++j) {
                if (child->geometry().intersects(children[j]->geometry()))
                    faults.push_back(describe(child) + " overlaps " + describe(children[j]));
            }
            const std::string fault = text_fault(child);
            if (!fault.empty()) faults.push_back(describe(child) + ": " + fault);
        }
    }
    return faults;
}

// The window as a user with a filled cache sees it: long counts and a long status.
void fill_status_line(MainWindow& app) {
    const bool german = current_language() == Language::german;
    find<QLabel>(app, object_names::COUNT_LABEL)->setText(german ? QStringLiteral("Treffer: 12345") : QStringLiteral("Matches: 12345"));
    find<QLabel>(app, object_names::SCAN_LABEL)
        ->setText(german ? QStringLiteral("Gescannt: 123456/123456") : QStringLiteral("Scanned: 123456/123456"));
    find<QLabel>(app, object_names::CACHE_LABEL)
        ->setText(german ? QStringLiteral("Cache: MPEC-Seiten 123456, WAMO 123456, Find_Orb 12345")
                         : QStringLiteral("Cache: MPEC pages 123456, WAMO 123456, Find_Orb 12345"));
    find<QLabel>(app, object_names::HIT_RATE_LABEL)
        ->setText(german ? QStringLiteral("Trefferquote: 12345/123456 (10.0 Prozent)")
                         : QStringLiteral("Hit rate: 12345/123456 (10.0 percent)"));
}

// The layout tests run in each language: the texts have other lengths.
class WindowLayoutIn : public ::testing::TestWithParam<Language> {
protected:
    WindowLayoutIn() : language_(GetParam()) {}

private:
    InLanguage language_;
};

std::string language_label(const ::testing::TestParamInfo<Language>& info) {
    return info.param == Language::german ? "German" : "English";
}

void show_at(QWidget& window, QSize size) {
    window.resize(size);
    window.show();
    QApplication::processEvents();
    testing::run_for(std::chrono::milliseconds(30));
}

const QSize WINDOW_SIZES[] = {{980, 650}, {1000, 700}, {1240, 820}, {1920, 1080}};

TEST_P(WindowLayoutIn, NothingOverlapsOrIsCutAtTheSizesTheWindowAllows) {
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer installation" : "installation");
        std::optional<testing::TempProgramFolder> folder;
        std::optional<testing::ScopedEnv> computer, machine, dev_folder;
        testing::HarnessOptions options;
        if (developer) {
            folder.emplace();
            write_file_atomic(*folder / ".local_dev_controls", "");
            computer.emplace("COMPUTERNAME", "devbox");
            machine.emplace("ORVANTA_DEV_MACHINE", "DEVBOX");
            dev_folder.emplace("ORVANTA_DEV_FOLDER", folder->path().string());
            options.own_program_folder = false;
        }
        DesktopHarness harness(options);
        MainWindow& app = harness.app();
        ASSERT_EQ(find<QPushButton>(app, object_names::LOCAL_WEBSITE_BUTTON) != nullptr, developer);
        fill_status_line(app);
        EXPECT_EQ(app.minimumSize(), QSize(980, 650));
        for (const QSize size : WINDOW_SIZES) {
            SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
            show_at(app, size);
            EXPECT_EQ(app.size(), size);
            const std::vector<std::string> faults = layout_faults(&app);
            EXPECT_TRUE(faults.empty()) << [&] {
                std::string all;
                for (const auto& fault : faults) all += fault + "\n";
                return all;
            }();
            // The title shows whole; the plots are at least as tall as they are drawn.
            auto* title = app.findChild<QLabel*>(QStringLiteral("title_label"));
            EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
            for (int plot = 1; plot <= 3; ++plot) {
                QWidget* canvas = app.findChild<QWidget*>(QStringLiteral("plot_%1").arg(plot));
                ASSERT_NE(canvas, nullptr);
                EXPECT_GE(canvas->height(), 180) << plot;
                EXPECT_GE(canvas->width(), 260) << plot;
            }
        }
        app.hide();
    }
}

// The status line exists to show the latest message: 80 characters show whole at the default size.
TEST_P(WindowLayoutIn, StatusTextOfEightyCharactersShowsWholeAtTheDefaultSize) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    fill_status_line(app);
    show_at(app, QSize(1240, 820));
    const std::string message = current_language() == Language::german
                                    ? "WAMO-All-Berichte fertig; Cache gespeichert. Cachetreffer: 123, neu: 4567 (Lauf)"
                                    : "WAMO all-reports done; cache saved. Cache hits: 123, new: 4567 (a run, finished)";
    ASSERT_EQ(message.size(), 80u);
    app.session().log(message);
    QApplication::processEvents();
    EXPECT_EQ(find<QLabel>(app, object_names::STATUS_LABEL)->text().toStdString(), message);
    EXPECT_GE(find<QLabel>(app, object_names::STATUS_LABEL)->contentsRect().width(),
              find<QLabel>(app, object_names::STATUS_LABEL)->fontMetrics().horizontalAdvance(QString::fromStdString(message)));
    // At the minimum size it still gets most of the line.
    show_at(app, QSize(980, 650));
    EXPECT_GE(find<QLabel>(app, object_names::STATUS_LABEL)->width(), 500);
}

TEST_P(WindowLayoutIn, InfoWindowsShowEveryLineWholeAndWrapOnlyAtTheirWidth) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    // A long path, as the help and website windows show it.
    const std::filesystem::path deep = harness.root() / "ein/recht/tief/verschachtelter/Ordner/mit/langen/Namen";
    write_file_atomic(deep / "website/index.html", "<html></html>");
    testing::ScopedEnv online("ORVANTA_WEBSITE_URL", "https://beispiel.example/orvanta/mpec-auswertung/");
    const auto entry_of = [](const char* text) { return QString::fromUtf8(text); };
    const struct {
        std::string title;
        std::function<void()> open;
    } windows[] = {
        {orvanta::tr("Info - Orvanta"), [&] { trigger_info_menu(app, entry_of(orvanta::tr("Info"))); }},
        {orvanta::tr("Help - Orvanta"), [&] { trigger_info_menu(app, entry_of(orvanta::tr("Help"))); }},
        {orvanta::tr("About Orvanta"), [&] { trigger_info_menu(app, entry_of(orvanta::tr("About"))); }},
        {orvanta::tr("Website - Orvanta"), [&] { trigger_info_menu(app, entry_of(tr_ctx("menu", "Website"))); }},
    };
    for (const auto& entry : windows) {
        SCOPED_TRACE(entry.title);
        entry.open();
        QWidget* window = nullptr;
        for (const auto& [open, title] : OPEN_CHILD_WINDOWS.open_windows())
            if (title == entry.title) window = open;
        ASSERT_NE(window, nullptr);
        for (const QSize size : {window->size(), window->minimumSize(), QSize(900, 420)}) {
            SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
            show_at(*window, size);
            const std::vector<std::string> faults = layout_faults(window);
            EXPECT_TRUE(faults.empty()) << [&] {
                std::string all;
                for (const auto& fault : faults) all += fault + "\n";
                return all;
            }();
            // Each line takes the window's width (less its margins), so it wraps only there.
            for (QLabel* line : window->findChildren<QLabel*>(object_names::WINDOW_LINE_LABEL))
                EXPECT_GE(line->width(), window->width() - 2 * 12 - 1) << line->text().toStdString();
        }
        EXPECT_GE(window->minimumSize().width(), 420);
        EXPECT_GE(window->minimumSize().height(), 210);
        delete window;
    }
}

// File dialogs, message boxes and button boxes take their buttons from Qt's catalogue of the
// language in use; English needs none.
TEST_P(WindowLayoutIn, StandardDialogsSpeakTheLanguageInUse) {
    const bool german = GetParam() == Language::german;
    if (german && !QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
        GTEST_SKIP() << "Qt's German catalogue qtbase_de.qm is not installed (Debian: qt6-translations-l10n)";
    DesktopHarness harness;  // the window loads the catalogue while it styles itself
    EXPECT_TRUE(use_toolkit_texts());
    QMessageBox box(QMessageBox::Question, QStringLiteral("Orvanta"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    const auto text = [](QAbstractButton* button) { return button->text().remove(QLatin1Char('&')).toStdString(); };
    EXPECT_EQ(text(box.button(QMessageBox::Yes)), german ? "Ja" : "Yes");
    EXPECT_EQ(text(box.button(QMessageBox::No)), german ? "Nein" : "No");
    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(text(buttons.button(QDialogButtonBox::Save)), german ? "Speichern" : "Save");
    EXPECT_EQ(text(buttons.button(QDialogButtonBox::Cancel)), german ? "Abbrechen" : "Cancel");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WindowLayoutIn, ::testing::Values(Language::german, Language::english),
                         language_label);

// A hover text taller than the screen (a whole circular, 90 WAMO rows) stays on the screen: it shows
// its first lines and how many more there are. An 80-column observation line never wraps.
TEST(WindowLayout, HoverWindowStaysOnTheScreen) {
    DesktopHarness harness;
    Tooltip& tooltip = *harness.app().findChild<Tooltip*>();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect kept(screen.x(), screen.y(), std::max(640, screen.width()), std::max(480, screen.height()));
    const QString observation =
        QStringLiteral("     K26K12A  C2026 05 24.41243 12 34 56.78 +12 34 56.7          20.1 GV     F51");
    ASSERT_EQ(observation.size(), 80);
    QStringList lines;
    for (int i = 0; i < 400; ++i) lines << observation;
    const QString tall = lines.join(QLatin1Char('\n'));
    for (const QPoint pointer : {QPoint(20, 20), kept.center(), kept.bottomRight()}) {
        tooltip.show(tall, pointer);
        QWidget* window = tooltip.window();
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        const QRect placed = window->geometry();
        EXPECT_TRUE(kept.contains(placed)) << placed.y() << "+" << placed.height() << " on " << kept.height();
        EXPECT_LE(placed.bottom(), kept.bottom() - 88 + 1);
        auto* label = window->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        const QStringList shown = label->text().split(QLatin1Char('\n'));
        ASSERT_GE(shown.size(), 2);
        EXPECT_EQ(shown.back().toStdString(),
                  "\u2026 " + std::to_string(400 - (shown.size() - 1)) + " weitere Zeilen nicht gezeigt");
        EXPECT_EQ(shown.front(), observation);
        // The tooltip keeps the whole text; only its window shows less.
        EXPECT_EQ(tooltip.text(), tall);
        tooltip.hide();
    }
    // 80 columns fit on one line: the label is as tall as the lines it shows, no line wrapped.
    tooltip.show(lines.mid(0, 3).join(QLatin1Char('\n')) + QStringLiteral("\nein Satz, der als Fliesstext umbricht ") +
                     QString(30, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("wort ")),
                 QPoint(20, 20));
    auto* label = tooltip.window()->findChild<QLabel*>();
    const QFontMetrics metrics(label->font());
    EXPECT_GE(label->contentsRect().width(), metrics.horizontalAdvance(observation));
    tooltip.hide();
}

}  // namespace
}  // namespace orvanta
