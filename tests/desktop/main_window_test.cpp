// The main window as a user meets it: the header with its scan controls, the status line, the
// table block and the log block, the logo and the icon, the count slider, "Max Diff Tage", the
// scan date limit, saving the log and the hover texts of the controls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTableView>
#include <QTest>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/storage_stats.hpp"
#include "desktop/widgets/count_spin_box.hpp"
#include "desktop/widgets/hover_texts.hpp"
#include "desktop/widgets/logo.hpp"
#include "desktop/widgets/object_names.hpp"
#include "desktop/widgets/tooltip.hpp"
#include "plots/plot_metrics.hpp"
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

// Looks a child of the main window up by object name with findChild and casts it to `Widget`. A
// missing or wrongly typed child records a non-fatal failure tagged with the name and returns
// nullptr, so callers that dereference the result depend on the name existing.
template <typename Widget = QWidget>
Widget* named(MainWindow& app, const char* name) {
    auto* widget = app.findChild<Widget*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Reads the visible text of a push button, label or line edit, tried in that order with
// qobject_cast. Any other widget, such as a slider, combo box or spin box, yields an empty string,
// so callers must render those kinds themselves.
std::string text_of(QWidget* widget) {
    if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
    return {};
}

// The visible controls inside `container` (also inside the groups that wrap together), left to
// right on a row that has room for all of them.
std::vector<QWidget*> in_reading_order(QWidget* container) {
    // Collects every descendant, not only direct children, so controls nested in wrapping groups
    // are found too.
    std::vector<QWidget*> widgets;
    for (auto* child : container->findChildren<QWidget*>()) {
        // A line edit counts only when it is not the inner editor of a spin box or combo box. This
        // way each spin box or combo box appears once and not a second time as its own edit field.
        const bool control = qobject_cast<QLabel*>(child) || qobject_cast<QAbstractButton*>(child) ||
                             qobject_cast<QComboBox*>(child) || qobject_cast<QAbstractSpinBox*>(child) ||
                             qobject_cast<QSlider*>(child) ||
                             child->objectName().endsWith(QStringLiteral("copy_logo")) ||
                             (qobject_cast<QLineEdit*>(child) && !qobject_cast<QAbstractSpinBox*>(child->parent()) &&
                              !qobject_cast<QComboBox*>(child->parent()));
        // Hidden controls are left out, so a control the window keeps hidden never shows up in the
        // expected list.
        if (control && child->isVisible()) widgets.push_back(child);
    }
    // In reading order: line by line (a row that wraps goes on below), left to right in a line.
    const auto centre = [container](QWidget* w) { return w->mapTo(container, w->rect().center()); };
    // First pass only groups by height; ties between equal centres may end up in any order, which
    // the second sort resolves by x.
    std::sort(widgets.begin(), widgets.end(), [&](QWidget* a, QWidget* b) { return centre(a).y() < centre(b).y(); });
    std::vector<int> line(widgets.size(), 0);
    for (size_t i = 1; i < widgets.size(); ++i)
        line[i] = line[i - 1] + (centre(widgets[i]).y() - centre(widgets[i - 1]).y() > 8 ? 1 : 0);
    // Sorts indices rather than widgets so that each entry of `line` stays paired with its widget.
    std::vector<size_t> order(widgets.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        // Orders by line first, then by horizontal centre within a line.
        return line[a] != line[b] ? line[a] < line[b] : centre(widgets[a]).x() < centre(widgets[b]).x();
    });
    std::vector<QWidget*> sorted;
    for (size_t i : order) sorted.push_back(widgets[i]);
    return sorted;
}

// Sends a synthetic QEnterEvent straight to the widget, with local and scene positions equal and
// the global one mapped from them. The real cursor does not move; the default point (3, 3) lies
// just inside the top-left corner.
void hover(QWidget* widget, QPoint at = QPoint(3, 3)) {
    const QPoint global = widget->mapToGlobal(at);
    QEnterEvent enter{QPointF(at), QPointF(at), QPointF(global)};
    QApplication::sendEvent(widget, &enter);
}

// Sends a button-less MouseMove, used to check whether a shown hover text is refreshed or kept
// while the pointer moves.
void move_over(QWidget* widget, QPoint at) {
    const QPoint global = widget->mapToGlobal(at);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(at), QPointF(global), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Sends a bare Leave event; in these tests that is what makes the hover text window go away.
void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// Reads the text of the first Tooltip child of the window, dereferenced without a check, so the
// window must own one.
std::string tooltip_text(MainWindow& app) { return app.findChild<Tooltip*>()->text().toStdString(); }

TEST(MainWindow, HeaderControlsInTheirOrder) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    // The window must be shown and laid out, because in_reading_order depends on real visibility
    // and positions.
    testing::show_and_wait(app);
    std::vector<std::string> texts;
    for (QWidget* widget : in_reading_order(named(app, object_names::SCAN_CONTROLS))) {
        // The count spin box is rendered by the text of its inner edit in brackets; text_of
        // returns nothing for a spin box.
        if (widget->objectName() == "mpec_count_spin") {
            texts.push_back("[" + static_cast<CountSpinBox*>(widget)->edit()->text().toStdString() + "]");
        } else if (qobject_cast<QSlider*>(widget) != nullptr) {
            texts.push_back("<slider>");
        } else if (qobject_cast<QLineEdit*>(widget) != nullptr) {
            texts.push_back("[" + text_of(widget) + "]");
        } else {
            texts.push_back(text_of(widget));
        }
    }
    // No marker file: no "Website bauen", the row ends with "Cache laden".
    EXPECT_EQ(texts, (std::vector<std::string>{"Fenster", "MPECs", "[200]", "<slider>", "Max Diff Tage", "[3]", "Bis",
                                               "[]", "Aktualisieren", "Cache laden"}));
    // Without the marker file the website button does not exist at all; the next test covers the
    // opposite case.
    EXPECT_EQ(find<QPushButton>(app, object_names::LOCAL_WEBSITE_BUTTON), nullptr);
    EXPECT_EQ(named<QLabel>(app, "title_label")->text().toStdString(), "Orvanta 2026.05.25.2");
    EXPECT_EQ(named<QLabel>(app, "subtitle_label")->text().toStdString(), "MPECs gegen NEOCP/PCCP-Referenzen prüfen");
    EXPECT_EQ(named(app, "logo")->size(), QSize(96, 64));
    // The slider must keep a usable width even with all header controls on one row.
    EXPECT_GE(find<QSlider>(app, "count_slider")->width(), 100);

    // Status line: the status text and the 420 x 18 progress box with its text over the bar, under
    // them the counts.
    const auto row_of = [&](int y) {
        std::vector<std::string> names;
        std::vector<QWidget*> widgets;
        for (auto* child : named(app, object_names::STATUS_LINE)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible() && child->geometry().contains(child->geometry().center().x(), y))
                widgets.push_back(child);
        std::sort(widgets.begin(), widgets.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        for (QWidget* widget : widgets) names.push_back(widget->objectName().toStdString());
        return names;
    };
    EXPECT_EQ(row_of(find<QLabel>(app, object_names::STATUS_LABEL)->geometry().center().y()),
              (std::vector<std::string>{"status_label", "progress_box"}));
    EXPECT_EQ(row_of(find<QLabel>(app, object_names::COUNT_LABEL)->geometry().center().y()),
              (std::vector<std::string>{"count_label", "scan_label", "cache_label", "hit_rate_label"}));
    // The status row must lie entirely above the counts row, bottom edge before top edge.
    EXPECT_LT(find<QLabel>(app, object_names::STATUS_LABEL)->geometry().bottom(), find<QLabel>(app, object_names::COUNT_LABEL)->geometry().top());
    EXPECT_EQ(named(app, "progress_box")->size(), QSize(420, 18));
    // Bar and label share one rectangle, which is how the progress text sits over the bar;
    // alignment centres it.
    EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->geometry(), find<QLabel>(app, object_names::PROGRESS_LABEL)->geometry());
    EXPECT_EQ(find<QLabel>(app, object_names::PROGRESS_LABEL)->alignment(), Qt::AlignCenter);
    EXPECT_EQ(find<QProgressBar>(app, object_names::PROGRESS_BAR)->maximum(), 100);

    // Export bar and filter row.
    std::vector<std::string> export_bar;
    // The copy logo is shown as "<copy>" and combo boxes by their current text, since text_of
    // gives neither.
    for (QWidget* widget : in_reading_order(named(app, "export_bar")))
        export_bar.push_back(widget->objectName() == "table_copy_logo" ? "<copy>"
                             : qobject_cast<QComboBox*>(widget)  ? static_cast<QComboBox*>(widget)->currentText().toStdString()
                                                                 : text_of(widget));
    EXPECT_EQ(export_bar, (std::vector<std::string>{"Export:", "CSV", "Text", "Tab", "JSON", "XSS", "HTML", "ODS", "XLS",
                                                    "<copy>", "WAMO:", "Alle WAMO"}));
    std::vector<std::string> filter_row;
    for (QWidget* widget : in_reading_order(named(app, "filter_row")))
        filter_row.push_back(qobject_cast<QComboBox*>(widget) ? static_cast<QComboBox*>(widget)->currentText().toStdString()
                             : qobject_cast<QLineEdit*>(widget) ? "[" + text_of(widget) + "]"
                                                                : text_of(widget));
    EXPECT_EQ(filter_row, (std::vector<std::string>{"Filter:", "Suche", "[]", "UncM >=", "[]", "RMS >=", "[]", "|dUnc| >=",
                                                    "[]", "Zeit <=", "[]", "Quelle", "Alle", "Filter löschen"}));
    std::vector<std::string> wamo_choices;
    // Records the WAMO filter choices in list order, so the order is part of the check.
    for (int i = 0; i < find<QComboBox>(app, "wamo_filter")->count(); ++i) wamo_choices.push_back(find<QComboBox>(app, "wamo_filter")->itemText(i).toStdString());
    EXPECT_EQ(wamo_choices,
              (std::vector<std::string>{"Alle WAMO", "WAMO OK", "WAMO teilweise", "WAMO fehlt", "WAMO Fehler"}));

    // The table is left of the log block and above the chart row; the ten log buttons in two rows.
    QWidget* table = named(app, "table_block");
    QWidget* log_block = named(app, "log_block");
    QWidget* chart_row = named(app, "chart_row");
    // Table block right edge before the log block's left edge, and its bottom before the chart
    // row's top.
    EXPECT_LT(table->geometry().right(), log_block->geometry().left());
    EXPECT_LT(table->geometry().bottom(), chart_row->geometry().top());
    // The log buttons keep their labels whole; beyond that the two blocks share the width 2 : 1.
    for (QPushButton* button : named(app, "log_buttons")->findChildren<QPushButton*>())
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    // In the status line only the status text gives way; the counts stay whole.
    find<QLabel>(app, object_names::STATUS_LABEL)->setText(QStringLiteral("WAMO-Hintergrundberichte werden beim Start nicht automatisch gestartet"));
    find<QLabel>(app, object_names::CACHE_LABEL)->setText(QStringLiteral("Cache: MPEC-Seiten 12345, WAMO 23456, Find_Orb 3456"));
    QApplication::processEvents();
    for (const char* name : {"count_label", "scan_label", "cache_label", "hit_rate_label"}) {
        QWidget* label = named(app, name);
        EXPECT_GE(label->width(), label->sizeHint().width()) << name;
    }
    // At 1800 px wide the table block is about twice the log block, within 40 px.
    app.resize(1800, 820);
    QApplication::processEvents();
    EXPECT_NEAR(table->width(), 2 * log_block->width(), 40);
    // At 1240 px wide, the ten log buttons are read in two rows.
    app.resize(1240, 820);
    QApplication::processEvents();
    std::vector<std::vector<std::string>> rows(2);
    auto buttons = named(app, "log_buttons")->findChildren<QPushButton*>();
    // Sorted by (y, x), so index / 5 splits them into rows: indices 0 to 4 go to row 0 and, for
    // example, index 7 goes to row 1.
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    // Asserting the count first keeps the loop below from indexing past the end.
    ASSERT_EQ(buttons.size(), 10);
    for (int i = 0; i < 10; ++i) rows[static_cast<size_t>(i / 5)].push_back(buttons[i]->text().toStdString());
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Unterbr.", "Abbrechen", "WAMO", "Cache", "Cache löschen"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Valid.", "Scan", "Log löschen", "Log speichern", "Reparatur"}));
    // All ten buttons share one width within 1 px.
    for (auto* button : buttons) EXPECT_NEAR(button->width(), buttons[0]->width(), 1);
    EXPECT_EQ(find<QPushButton>(app, object_names::REPAIR_BUTTON)->text().toStdString(), "Reparatur");
    EXPECT_EQ(find<QPlainTextEdit>(app, object_names::LOG_TEXT)->objectName().toStdString(), object_names::LOG_TEXT);
}

TEST(MainWindow, WebsiteButtonOnlyInTheDeveloperInstallation) {
    testing::TempProgramFolder folder;
    // An empty marker file is written into a temporary program folder. The environment values are
    // scoped, so they are restored when the test ends.
    write_file_atomic(folder / ".local_dev_controls", "");
    testing::ScopedEnv computer("COMPUTERNAME", "devbox");
    testing::ScopedEnv machine("ORVANTA_DEV_MACHINE", "DEVBOX");
    testing::ScopedEnv dev_folder("ORVANTA_DEV_FOLDER", folder.path().string());
    testing::HarnessOptions options;
    // This option is set so the harness is not given its own program folder and the folder and
    // environment prepared above are the ones in effect.
    options.own_program_folder = false;
    DesktopHarness harness(options);
    MainWindow& app = harness.app();
    QPushButton* website = find<QPushButton>(app, object_names::LOCAL_WEBSITE_BUTTON);
    ASSERT_NE(website, nullptr);
    EXPECT_EQ(website->text().toStdString(), "Website bauen");
    testing::show_and_wait(app);
    // The last of the header's controls (on a second row where the first has no room).
    QLayout* controls = named(app, object_names::SCAN_CONTROLS)->layout();
    ASSERT_NE(controls, nullptr);
    // The header layout's last item is the button's wrapper widget, and that wrapper contains only
    // the button.
    EXPECT_EQ(controls->itemAt(controls->count() - 1)->widget(), website->parentWidget());
    EXPECT_EQ(website->parentWidget()->findChildren<QWidget*>().size(), 1);
    // The hover text for this button is checked only after showing, since hover handling is read
    // from the live window.
    hover(website);
    EXPECT_EQ(tooltip_text(app),
              "Nur in dieser lokalen Entwicklerinstallation sichtbar: baut die lokale Website aus dem aktuellen Cache "
              "und öffnet sie.");
}

TEST(MainWindow, LogoAndIconPixels) {
    // Draws the logo into an RGB32 image; the painter lives in its own block so painting ends
    // before pixels are read.
    QImage logo(LOGO_WIDTH, LOGO_HEIGHT, QImage::Format_RGB32);
    {
        QPainter painter(&logo);
        draw_logo(painter);
    }
    // Each colour channel may differ by less than 40, which absorbs antialiasing at shape edges.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
    };
    const struct {
        int x, y;
        QColor colour;
    } points[] = {
        {1, 1, QColor("#12202f")},   {94, 62, QColor("#12202f")},  // background
        {62, 28, QColor("#f5c84b")},                                 // sun
        {22, 42, QColor("#e85d4f")},                                 // planet
        {52, 40, QColor("#f7f9fb")},                                 // circular
        {40, 28, QColor("#12202f")},  {40, 34, QColor("#12202f")},   // its two lines
        {31, 30, QColor("#d3dbe3")},                                 // its edge
        {47, 8, QColor("#6ec5ff")},                                  // top of the outer orbit
        {47, 17, QColor("#8bd17c")},                                 // top of the inner orbit
    };
    // A failing point prints its coordinates and the colour actually found.
    for (const auto& p : points)
        EXPECT_TRUE(near(logo.pixelColor(p.x, p.y), p.colour))
            << p.x << "," << p.y << " " << logo.pixelColor(p.x, p.y).name().toStdString();
    // The initial "O" in light colour around (43, 52).
    int light = 0;
    // Counts light pixels, lightness above 200, in a 13 × 13 square. More than 8 is enough, which
    // keeps the check loose against font rendering differences.
    for (int y = 46; y <= 58; ++y)
        for (int x = 37; x <= 49; ++x) light += logo.pixelColor(x, y).lightness() > 200 ? 1 : 0;
    EXPECT_GT(light, 8);

    // Unlike the logo, the icon is checked pixel by pixel with exact colours.
    const QImage icon = window_icon_image();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            QColor expected("#12202f");
            // Frame: rows 8 and 24 from x 6 to 26, plus columns 6 and 26 from y 9 to 23.
            if (((y == 8 || y == 24) && x >= 6 && x <= 26) || ((x == 6 || x == 26) && y >= 9 && y <= 23))
                expected = QColor("#6ec5ff");
            // Diagonal y = 24 − trunc(0.7·(x − 7)): x = 7 gives 24 and x = 26 gives 24 − 13 = 11.
            // It is assigned after the frame, so where they overlap, for example at (7, 24), the
            // yellow wins.
            if (x >= 7 && x <= 26 && y == 24 - static_cast<int>(0.7 * (x - 7))) expected = QColor("#f5c84b");
            ASSERT_EQ(icon.pixelColor(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(icon.pixelColor(7, 24), QColor("#f5c84b"));
    EXPECT_EQ(icon.pixelColor(26, 11), QColor("#f5c84b"));

    DesktopHarness harness;
    // The icon the window actually carries, rendered at 32 × 32, must equal the generated image
    // after both are converted to the same format.
    const QImage shown = harness.app().windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, icon.convertToFormat(QImage::Format_RGB32));
}

TEST(MainWindow, CountBoxAndSlider) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    QSlider* slider = find<QSlider>(app, "count_slider");
    // Slider position as a fraction of its maximum, so the expected values do not depend on the
    // slider's range.
    const auto position = [&] { return static_cast<double>(slider->value()) / slider->maximum(); };
    // Sets the edit text and emits editingFinished directly, as if the user finished typing.
    const auto type_count = [&](const char* text) {
        find<QLineEdit>(app, object_names::MPEC_COUNT_BOX)->setText(QString::fromUtf8(text));
        emit find<CountSpinBox>(app, "mpec_count_spin")->editingFinished();
    };
    const struct {
        const char* typed;
        const char* shown;
        double position;
        long count;
    } typed[] = {
        {"1", "1", 0.0, 1},         {"10", "10", 0.2, 10},         {"100", "100", 0.4, 100},
        {"1000", "1000", 0.6, 1000}, {"100000", "100000", 1.0, 100000}, {"250", "250", 0.4795880, 250},
        {"250000", "250000", 1.0, 250000}, {"abc", "200", 0.4602060, 200}, {"", "200", 0.4602060, 200},
        {"nan", "200", 0.4602060, 200},    {"1e400", "200", 0.4602060, 200}, {"12,7", "12,7", 0.2158362, 12},
    };
    // Positions follow log10(count) / 5. For example, 250 gives 2.3979 / 5 ≈ 0.4796. Counts above
    // 100000 pin the slider at 1.0 but keep their count. Unreadable text falls back to 200, and
    // "12,7" stays as typed while counting as 12 (log10 12 / 5 ≈ 0.2158).
    for (const auto& c : typed) {
        SCOPED_TRACE(c.typed);
        type_count(c.typed);
        // A typed count stays as typed: moving the slider does not write its rounded count back.
        EXPECT_EQ(find<QLineEdit>(app, object_names::MPEC_COUNT_BOX)->text().toStdString(), c.shown);
        EXPECT_NEAR(position(), c.position, 1e-4);
        EXPECT_EQ(scan_controls(app).mpec_count(), c.count);
    }
    // Halfway on the slider is 10^2.5 ≈ 316.2, written back as "316".
    slider->setValue(slider->maximum() / 2);
    EXPECT_EQ(find<QLineEdit>(app, object_names::MPEC_COUNT_BOX)->text().toStdString(), "316");
    slider->setValue(0);
    EXPECT_EQ(find<QLineEdit>(app, object_names::MPEC_COUNT_BOX)->text().toStdString(), "1");
    slider->setValue(slider->maximum());
    EXPECT_EQ(find<QLineEdit>(app, object_names::MPEC_COUNT_BOX)->text().toStdString(), "100000");
    // The arrows step by 10 within 1 ... 100000.
    find<QLineEdit>(app, object_names::MPEC_COUNT_BOX)->setText(QStringLiteral("95"));
    // One step adds 10, so 95 becomes 105.
    find<CountSpinBox>(app, "mpec_count_spin")->stepBy(1);
    EXPECT_EQ(find<QLineEdit>(app, object_names::MPEC_COUNT_BOX)->text().toStdString(), "105");
    find<QLineEdit>(app, object_names::MPEC_COUNT_BOX)->setText(QStringLiteral("99995"));
    // 99995 plus 10 would exceed the range and is clamped to 100000.
    find<CountSpinBox>(app, "mpec_count_spin")->stepBy(1);
    EXPECT_EQ(find<QLineEdit>(app, object_names::MPEC_COUNT_BOX)->text().toStdString(), "100000");
}

TEST(MainWindow, MaxDiffDaysAndScanDateLimit) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    const struct {
        const char* text;
        double days;
        const char* after;
    } limits[] = {{"1,5", 1.5, "1,5"}, {"2", 2.0, "2"},       {"-4", 0.0, "-4"},     {"", 3.0, "3"},
                  {"viel", 3.0, "3"},  {"nan", 3.0, "3"},     {"inf", 3.0, "3"},     {" 0.5 ", 0.5, " 0.5 "}};
    // Comma and dot decimals are both read, and surrounding spaces are ignored for the value but
    // kept in the text. Negative input reads as 0 days yet stays visible. Empty or unreadable
    // input, including nan and inf, reads as 3 and the text is reset to "3".
    for (const auto& c : limits) {
        find<QLineEdit>(app, "max_diff_entry")->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(scan_controls(app).max_diff_days(), c.days) << c.text;
        EXPECT_EQ(find<QLineEdit>(app, "max_diff_entry")->text().toStdString(), c.after) << c.text;
    }

    const auto may_first = make_utc(2026, 5, 1);
    // Four spellings of the same day must give the same limit: dashed or dotted year-first,
    // day-first with dots, and unpadded with surrounding spaces.
    for (const char* text : {"2026-05-01", "2026.05.01", "01.05.2026", " 1.5.2026 "}) {
        find<QLineEdit>(app, object_names::SCAN_STOP_DATE_ENTRY)->setText(QString::fromUtf8(text));
        EXPECT_EQ(scan_controls(app).scan_stop_before_date(), may_first) << text;
    }
    find<QLineEdit>(app, object_names::SCAN_STOP_DATE_ENTRY)->setText(QString());
    EXPECT_EQ(scan_controls(app).scan_stop_before_date(), std::nullopt);
    // An empty entry means no limit and writes no log line.
    EXPECT_TRUE(harness.log_messages().empty());
    // An impossible day and a two-digit year are both rejected, each logging one line that quotes
    // the raw text.
    for (const char* text : {"2026-02-30", "1.5.26"}) {
        find<QLineEdit>(app, object_names::SCAN_STOP_DATE_ENTRY)->setText(QString::fromUtf8(text));
        EXPECT_EQ(scan_controls(app).scan_stop_before_date(), std::nullopt) << text;
    }
    EXPECT_EQ(harness.log_messages(),
              (std::vector<std::string>{"Ungültige Scan-Datumsgrenze ignoriert: 2026-02-30. Erwartet YYYY-MM-DD.",
                                        "Ungültige Scan-Datumsgrenze ignoriert: 1.5.26. Erwartet YYYY-MM-DD."}));
}

TEST(MainWindow, SaveLog) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    app.session().log("Erste Zeile");
    app.session().log("Zweite Zeile mit Umlaut: ä");
    const std::string before = harness.log_text();

    // With no answer set, the save dialog acts as cancelled: the request is still recorded, but
    // nothing is written.
    harness.seams().save_answer.reset();
    app.save_log();  // cancelled: nothing happens
    ASSERT_EQ(harness.seams().dialogs.size(), 1u);
    const auto& request = harness.seams().dialogs[0];
    EXPECT_EQ(request.title.toStdString(), "Ablauf speichern");
    // The proposed file name is built from the harness's fixed clock, so the expected name is
    // predictable.
    EXPECT_EQ(request.proposed.toStdString(),
              "orvanta_log_" + local_time_text(harness.seams().now, "%Y%m%d_%H%M%S") + ".txt");
    EXPECT_EQ(request.default_suffix.toStdString(), "txt");
    EXPECT_EQ(request.filters, (QStringList{"Text (*.txt)", "Alle Dateien (*.*)"}));
    EXPECT_EQ(harness.log_text(), before);

    const auto path = harness.root() / "ablauf.txt";
    harness.seams().save_answer = path;
    app.save_log();
    // The file holds exactly the log text captured before, umlaut included, byte for byte.
    EXPECT_EQ(read_file_bytes(path), before);
    EXPECT_EQ(harness.log_messages().back(), "Ablauf gespeichert: " + path.string());

    // A folder in the way of the file: an error box and a log line, no "gespeichert".
    std::filesystem::create_directories(harness.root() / "ordner.txt");
    harness.seams().save_answer = harness.root() / "ordner.txt";
    app.save_log();
    ASSERT_EQ(harness.seams().box_texts("error").size(), 1u);
    EXPECT_TRUE(harness.seams().box_texts("error")[0].starts_with("Ablauf konnte nicht gespeichert werden: "));
    EXPECT_TRUE(harness.log_messages().back().starts_with("Ablauf konnte nicht gespeichert werden: "));
}

TEST(MainWindow, ControlHoverTexts) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    testing::show_and_wait(app);
    const struct {
        const char* name;
        const char* text;
    } fixed[] = {
        {"close_windows_button", "Schließt alle von Orvanta geöffneten Zusatzfenster nach Rückfrage mit Fensterliste."},
        {"count_slider",
         "Anzahl der letzten MPECs, die beim Aktualisieren geprüft werden. Der Slider arbeitet logarithmisch von 1 bis "
         "100000; größere Werte können direkt ins Eingabefeld geschrieben werden."},
        {"mpec_count_label",
         "Anzahl der letzten MPECs, die beim Aktualisieren geprüft werden. Der Slider arbeitet logarithmisch von 1 bis "
         "100000; größere Werte können direkt ins Eingabefeld geschrieben werden."},
        {"max_diff_entry",
         "Max Diff Tage filtert die Tabelle: Treffer werden ausgeblendet, wenn Publikation minus erste Beobachtung oder "
         "Publikation minus letzte Einsendung größer als dieser Tageswert ist. Die Cache-Daten bleiben erhalten."},
        {"scan_stop_date_label",
         "Optionale Scan-Datumsgrenze im Format YYYY-MM-DD: die MPEC-Kette wird nur bis zu diesem Publikationsdatum "
         "zurück verfolgt. Leer bedeutet keine Datumsgrenze."},
        {"table_copy_logo", "Klick kopiert die Tabelle als Tab-getrennten Text in den Pufferspeicher."},
        {"wamo_filter",
         "Filtert die Tabelle nach WAMO-Berichtsstatus: OK, teilweise, fehlender All-Cache oder erkennbare Fehler."},
        {"filter_uncm_min", "UncM-Mindestwert; leer bedeutet kein Filter."},
        {"filter_rms_min", "RMS-Mindestwert; leer bedeutet kein Filter."},
        {"filter_dunc_min", "Mindestbetrag der Differenz Unc. minus UncM; leer bedeutet kein Filter."},
        {"filter_span_max",
         "Maximaler Zeitraum in Stunden zwischen erster Beobachtung und letzter Einsendung; leer bedeutet kein Filter."},
        {"source_filter", "Filtert die Tabelle nach Quelle NEOCP oder PCCP."},
        {"table_search",
         "Sucht beim Tippen in MPEC, Objekt, Temp-Bezeichnungen und Entdeckerstation; Groß- und Kleinschreibung "
         "egal. Strg+F springt hierher."},
        {"clear_filters_button", "Setzt Suche, UncM-, RMS-, dUnc-, Zeit- und Quellenfilter zurück."},
        {"interrupt_button",
         "Unterbricht laufenden Scan oder WAMO-Hintergrundlauf nach dem aktuellen Arbeitsschritt; der bisherige Cache "
         "bleibt nach Möglichkeit unverändert."},
        {"cancel_button",
         "Bricht den laufenden Scan nach dem aktuellen Arbeitsschritt ab und wertet die bisher geladenen Daten als "
         "vollständigen Lauf aus."},
        {"wamo_overview_button", "Öffnet eine separate Übersicht der WAMO-Berichte und ihres Status."},
        {"validation_button", "Erstellt und öffnet einen Validierungsbericht mit fehlenden oder auffälligen Daten."},
        {"scan_report_button",
         "Öffnet den HTML-Scanbericht mit Resume-Datei, berechneten Vorgängern und übersprungenen MPECs."},
        {"clear_log_button", "Löscht den sichtbaren Ablauftext. Cache und Daten bleiben unverändert."},
        {"save_log_button", "Speichert den sichtbaren Ablauftext als Textdatei."},
        {"repair_button",
         "Prüft nur fehlende WAMO-Berichte und Find_Orb-Ausgaben im vorhandenen Treffer-Cache und erzeugt sie schonend "
         "nach."},
    };
    // For each control, entering shows its fixed text and leaving removes the tooltip window.
    for (const auto& c : fixed) {
        SCOPED_TRACE(c.name);
        QWidget* control = named(app, c.name);
        hover(control);
        EXPECT_EQ(tooltip_text(app), c.text);
        leave(control);
        EXPECT_EQ(app.findChild<Tooltip*>()->window(), nullptr);
    }
    // The count box's edit field shows the count text too.
    move_over(find<QLineEdit>(app, object_names::MPEC_COUNT_BOX), QPoint(4, 4));
    EXPECT_TRUE(tooltip_text(app).starts_with("Anzahl der letzten MPECs"));
    leave(find<CountSpinBox>(app, "mpec_count_spin"));

    // The cache buttons: the storage summary measured when the pointer enters, not at each motion.
    QWidget* cache = named(app, "cache_inspector_button");
    hover(cache);
    const std::string first = tooltip_text(app);
    EXPECT_EQ(first, cache_storage_summary() + "\nKlick öffnet eine Übersicht, welche Cache-Dateien pro MPEC "
                                               "vorhanden sind.");
    write_file_atomic(harness.root() / "cache" / "neu.bin", std::string(5000, 'x'));
    move_over(cache, QPoint(6, 6));
    EXPECT_EQ(tooltip_text(app), first);
    leave(cache);
    hover(cache);
    EXPECT_NE(tooltip_text(app), first);
    EXPECT_EQ(tooltip_text(app), cache_storage_summary() + "\nKlick öffnet eine Übersicht, welche Cache-Dateien "
                                                           "pro MPEC vorhanden sind.");
    leave(cache);
    // The clear-cache button prefixes the same live storage summary to its own sentence.
    hover(named(app, "clear_cache_button"));
    EXPECT_EQ(tooltip_text(app), cache_storage_summary() +
                                     "\nKlick löscht Cache- und Berichtsdaten erst nach ausdrücklicher Bestätigung.");
}

TEST(MainWindow, ChoiceBoxAndItsOpenListShowMetricHelp) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    // The box is parented to the window, so it is destroyed along with it.
    auto* box = new QComboBox(&app);
    for (auto name : plot_metric_names()) box->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    box->setCurrentText(QStringLiteral("dUnc."));
    HoverTexts texts(*app.findChild<Tooltip*>(), &app);
    // The bound help function maps the item under the pointer to its metric help text.
    texts.bind_choice_box({box, [](const std::string& value) { return std::string(plot_metric_help(value)); }});
    box->resize(160, 24);
    box->show();
    hover(box);
    EXPECT_EQ(tooltip_text(app), plot_metric_help("dUnc."));
    box->setCurrentText(QStringLiteral("Anz."));
    // After the current item changes, one pointer move is enough to refresh the text to the new
    // item's help.
    move_over(box, QPoint(5, 5));
    EXPECT_EQ(tooltip_text(app), plot_metric_help("Anz."));

    box->showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box->view()->window()));
    QAbstractItemView* list = box->view();
    const int rms = box->findText(QStringLiteral("RMS"));
    ASSERT_GE(rms, 0);
    // In the open list, the help follows the row under the pointer (here RMS), not the box's
    // current item.
    move_over(list->viewport(), list->visualRect(list->model()->index(rms, 0)).center());
    EXPECT_EQ(tooltip_text(app), plot_metric_help("RMS"));
    leave(list->viewport());
    EXPECT_EQ(app.findChild<Tooltip*>()->window(), nullptr);
    box->hidePopup();
}

TEST(MainWindow, TooltipWindowAndPlacement) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(300, 100);
    // Next to the pointer; kept 12 px from the left and top edges.
    EXPECT_EQ(Tooltip::placement({100, 100}, size, screen), QPoint(118, 118));
    EXPECT_EQ(Tooltip::placement({-50, -50}, size, screen), QPoint(12, 12));
    // Bottom-right corner: 32 px from the right and 88 px from the bottom edge.
    const QPoint corner = Tooltip::placement({1919, 1079}, size, screen);
    // Clamped to x = 1920 − 300 − 32 = 1588 and y = 1080 − 100 − 88 = 892.
    EXPECT_EQ(corner, QPoint(1920 - 300 - 32, 1080 - 100 - 88));
    // Only the axis that hits an edge is clamped: at the top-right the y is 0 + 18.
    EXPECT_EQ(Tooltip::placement({1919, 0}, size, screen), QPoint(1588, 18));
    EXPECT_EQ(Tooltip::placement({0, 1079}, size, screen), QPoint(18, 892));
    // A screen reported smaller than 640 x 480 counts as 640 x 480.
    EXPECT_EQ(Tooltip::placement({600, 470}, size, QRect(0, 0, 320, 200)), QPoint(640 - 300 - 32, 480 - 100 - 88));
    // A window wider than the screen still keeps 12 px from the left edge.
    EXPECT_EQ(Tooltip::placement({600, 400}, QSize(2000, 2000), screen), QPoint(12, 12));
    // A second screen to the right: placed on it by its own edges.
    EXPECT_EQ(Tooltip::placement({1920 + 1919, 1079}, size, QRect(1920, 0, 1920, 1080)),
              QPoint(1920 + 1588, 892));

    DesktopHarness harness;
    MainWindow& app = harness.app();
    Tooltip& tooltip = *app.findChild<Tooltip*>();
    EXPECT_EQ(tooltip.wrap_length(), 560);
    tooltip.show(QStringLiteral("Kurz"), QPoint(40, 40));
    QWidget* window = tooltip.window();
    ASSERT_NE(window, nullptr);
    // Shown at (40, 40), the window lands at (58, 58), the same 18 px offset.
    EXPECT_EQ(window->pos(), QPoint(58, 58));
    auto* label = window->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // Plain text format means markup in a hover text is displayed literally.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // The same text only moves the window.
    tooltip.show(QStringLiteral("Kurz"), QPoint(80, 90));
    // Showing the same text again keeps the same window object and only moves it.
    EXPECT_EQ(tooltip.window(), window);
    EXPECT_EQ(window->pos(), QPoint(98, 108));
    // A new text replaces it; a long one wraps at 560 px.
    tooltip.show(QString(400, QLatin1Char('x')).replace(QStringLiteral("xxxxxxxxx"), QStringLiteral("xxxxxxxx ")),
                 QPoint(40, 40));
    EXPECT_NE(tooltip.window(), window);
    EXPECT_LE(tooltip.window()->width(), 560 + 40);
    // At the bottom-right corner of the screen.
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    tooltip.show(QStringLiteral("Ecke"), area.bottomRight());
    const QRect placed = tooltip.window()->geometry();
    // On the real primary screen, the window's far edges sit 32 px from the right and 88 px from
    // the bottom, using at least 640 × 480.
    EXPECT_EQ(placed.x() + placed.width(), std::max(640, area.width()) - 32 + area.x());
    EXPECT_EQ(placed.y() + placed.height(), std::max(480, area.height()) - 88 + area.y());
    // Leaving the tooltip window hides it; an empty text hides too.
    leave(tooltip.window());
    EXPECT_EQ(tooltip.window(), nullptr);
    EXPECT_TRUE(tooltip.text().isEmpty());
    tooltip.show(QStringLiteral("Wieder"), QPoint(10, 10));
    tooltip.show(QString(), QPoint(10, 10));
    EXPECT_EQ(tooltip.window(), nullptr);
}

}  // namespace
}  // namespace orvanta
