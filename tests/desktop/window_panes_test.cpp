// The window as a desktop user expects it: panes whose borders move, a layout remembered between
// starts (and forgotten on request, or when the file is damaged), the header's sort arrow, the
// search field together with the other filters, the keys, and a report shown in the program's
// own window when no browser starts.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <fmt/format.h>
#include <unistd.h>

#include "core/file_io.hpp"
#include "desktop/main_window/window_layout_store.hpp"
#include "desktop/widgets/child_windows.hpp"
#include "desktop/widgets/detail_object_names.hpp"
#include "presentation/table_columns.hpp"
#include "tests/desktop/desktop_test_support.hpp"
#include "tests/support/own_station_fixture.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

using testing::DesktopHarness;
using testing::find;
using testing::results;
using testing::results_view;
using testing::set_records;

// Records enough to fill any table: every third from PCCP, UncM rising with the number.
std::vector<CacheRecord> many_records(int count) {
    std::vector<CacheRecord> records;
    for (int i = 0; i < count; ++i) {
        CacheRecord r;
        r.mpec = fmt::format("2026-K{:02d}", 60 - i);
        r.object_name = fmt::format("2026 K{}{}", static_cast<char>('A' + i % 26), i);
        r.source = i % 3 == 2 ? "PCCP" : "NEOCP";
        r.temp_designations = {fmt::format("C{:02d}XYZ", i)};
        r.publication_datetime = fmt::format("2026-05-{:02d}T12:00:00Z", 28 - i % 20);
        r.days_pub_minus_first = 0.5;
        r.mpec_uncertainty = 1.0 + i;
        r.observation_count = 10 + i;
        records.push_back(r);
    }
    return records;
}

// Lets the window's layouts take their new sizes (they answer posted layout requests).
void settle() {
    for (int round = 0; round < 3; ++round) {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
    testing::run_for(std::chrono::milliseconds(30));
}

void show_at(QWidget& window, QSize size) {
    window.resize(size);
    window.show();
    settle();
}

// Rows the table shows whole.
int whole_rows_shown(QTableView* view) {
    int rows = 0;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        if (!cell.isEmpty() && view->viewport()->rect().contains(cell)) ++rows;
    }
    return rows;
}

QSplitter* splitter(MainWindow& app, const char* name) { return find<QSplitter>(app, name); }

// Drags the border of the splitter by `by` pixels with the mouse.
void drag_border(QSplitter* splitter, int by) {
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint start = handle->rect().center();
    const QPoint end = splitter->orientation() == Qt::Vertical ? start + QPoint(0, by) : start + QPoint(by, 0);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(handle, end);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, end);
    QApplication::processEvents();
}

// Makes `window` the active one and waits until the window system says so (on the offscreen
// platform a window opened just before may take the activation only later).
bool activate(QWidget* window) {
    testing::run_for(std::chrono::milliseconds(50));
    window->activateWindow();
    return testing::run_until([window] { return QApplication::activeWindow() == window; });
}

std::vector<int> sizes_of(QSplitter* splitter) {
    const QList<int> sizes = splitter->sizes();
    return {sizes.begin(), sizes.end()};
}

QAction* menu_action(MainWindow& app, const char* menu_name, const QString& text) {
    auto* menu = find<QMenu>(app, menu_name);
    if (menu == nullptr) return nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

// A user's settings folder that outlives one window, so that a second start finds what the first
// left.
class SettingsFolder {
public:
    SettingsFolder()
        : path_(fs::temp_directory_path() / fmt::format("orvanta-settings-{}-{}", ::getpid(), counter_++)) {}
    ~SettingsFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;
    const fs::path& path() const { return path_; }
    fs::path file() const { return path_ / "orvanta" / "orvanta.conf"; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

testing::HarnessOptions with_settings(const SettingsFolder& settings) {
    testing::HarnessOptions options;
    options.own_program_folder = false;
    options.config_home = settings.path();
    return options;
}

TEST(WindowPanes, TheTableShowsEightRowsAtTheMinimumSizeAndTheBordersMove) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    set_records(app, many_records(40));
    QSplitter* main = splitter(app, object_names::MAIN_SPLITTER);
    QSplitter* upper = splitter(app, object_names::TABLE_LOG_SPLITTER);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(upper, nullptr);
    QAction* log_shown = menu_action(app, object_names::VIEW_MENU, QStringLiteral("Ablauf anzeigen"));
    QAction* plots_shown = menu_action(app, object_names::VIEW_MENU, QStringLiteral("Grafiken anzeigen"));
    ASSERT_NE(log_shown, nullptr);
    ASSERT_NE(plots_shown, nullptr);
    const auto plots_drawn_whole = [&app, main] {
        if (sizes_of(main)[1] == 0) return false;
        for (int plot = 1; plot <= 3; ++plot) {
            if (app.findChild<QWidget*>(QStringLiteral("plot_%1").arg(plot))->height() < 180) return false;
        }
        return true;
    };

    // At the default size the table shows its rows beside whole plots.
    show_at(app, QSize(1240, 820));
    EXPECT_GE(whole_rows_shown(results_view(app)), 8);
    EXPECT_TRUE(plots_drawn_whole());
    EXPECT_TRUE(plots_shown->isChecked());

    // At the smallest size there is no room for both: the table keeps its rows, the plots close
    // (the tick says so) and open again whole from the menu, or when the window grows.
    show_at(app, QSize(980, 650));
    EXPECT_GE(whole_rows_shown(results_view(app)), 8);
    EXPECT_EQ(sizes_of(main)[1], 0);
    EXPECT_FALSE(plots_shown->isChecked());
    show_at(app, QSize(1240, 820));
    EXPECT_TRUE(plots_drawn_whole());
    EXPECT_TRUE(plots_shown->isChecked());
    show_at(app, QSize(980, 650));
    plots_shown->trigger();
    settle();
    EXPECT_TRUE(plots_drawn_whole());

    // At the default size the borders move with the mouse, and the panes keep what they got.
    // (after "Ansicht zurücksetzen", the default split again)
    menu_action(app, object_names::VIEW_MENU, QStringLiteral("Ansicht zurücksetzen"))->trigger();
    show_at(app, QSize(1240, 820));
    const std::vector<int> main_before = sizes_of(main);
    const std::vector<int> upper_before = sizes_of(upper);
    drag_border(main, -40);  // more room for the plots
    drag_border(upper, -60);  // more for the log
    EXPECT_EQ(sizes_of(main), (std::vector<int>{main_before[0] - 40, main_before[1] + 40}));
    EXPECT_EQ(sizes_of(upper), (std::vector<int>{upper_before[0] - 60, upper_before[1] + 60}));
    show_at(app, QSize(1240, 821));
    EXPECT_EQ(sizes_of(upper)[1], upper_before[1] + 60) << "a dragged border stays where the user put it";

    // The log and the plots close and open from the menu "Ansicht"; dragged shut, the ticks follow.
    const int rows_with_plots = whole_rows_shown(results_view(app));
    plots_shown->trigger();
    QApplication::processEvents();
    EXPECT_EQ(sizes_of(main)[1], 0);
    EXPECT_GT(whole_rows_shown(results_view(app)), rows_with_plots + 5);
    plots_shown->trigger();
    QApplication::processEvents();
    EXPECT_NEAR(sizes_of(main)[1], main_before[1] + 40, 1) << "opened again as tall as before (the window grew a pixel)";
    drag_border(upper, 2000);
    EXPECT_EQ(sizes_of(upper)[1], 0);
    EXPECT_FALSE(log_shown->isChecked());
    log_shown->trigger();
    EXPECT_GE(sizes_of(upper)[1], find<QWidget>(app, object_names::LOG_PANEL)->minimumSizeHint().width());
    EXPECT_TRUE(log_shown->isChecked());
    // Shown, the plots never get smaller than their smallest useful size: dragged below it they close.
    drag_border(main, 1000);
    EXPECT_TRUE(sizes_of(main)[1] == 0 ||
                sizes_of(main)[1] >= find<QWidget>(app, "chart_row")->minimumSizeHint().height());
    app.hide();
}

TEST(WindowPanes, ARestartFindsPlaceSizeBordersColumnWidthsSortAndExportFolder) {
    testing::TempProgramFolder folder;
    SettingsFolder settings;
    const QRect place(60, 40, 1300, 860);
    std::vector<int> main_sizes, upper_sizes;
    int object_width = 0;
    {
        DesktopHarness harness(with_settings(settings));
        MainWindow& app = harness.app();
        set_records(app, many_records(30));
        app.setGeometry(place);
        app.show();
        settle();
        drag_border(splitter(app, object_names::MAIN_SPLITTER), -50);
        drag_border(splitter(app, object_names::TABLE_LOG_SPLITTER), -70);
        settle();
        main_sizes = sizes_of(splitter(app, object_names::MAIN_SPLITTER));
        upper_sizes = sizes_of(splitter(app, object_names::TABLE_LOG_SPLITTER));
        const int object = static_cast<int>(*table_column_index("object"));
        results_view(app)->horizontalHeader()->resizeSection(object, 211);
        object_width = 211;
        results(app).sort_by("unc_mpec");  // descending first
        results(app).sort_by("unc_mpec");  // then ascending
        harness.seams().save_answer = folder.path() / "exporte" / "tabelle.csv";
        fs::create_directories(folder.path() / "exporte");
        results(app).export_table("csv");
        ASSERT_TRUE(fs::exists(folder.path() / "exporte" / "tabelle.csv"));
        app.close();  // the window manager's close request: the layout is written
        ASSERT_TRUE(testing::run_until([&] { return !harness.app_alive(); }));
    }
    ASSERT_TRUE(fs::is_regular_file(settings.file()));

    DesktopHarness harness(with_settings(settings));
    MainWindow& app = harness.app();
    set_records(app, many_records(30));
    app.show();
    settle();
    EXPECT_EQ(app.geometry(), place);
    EXPECT_EQ(sizes_of(splitter(app, object_names::MAIN_SPLITTER)), main_sizes);
    EXPECT_EQ(sizes_of(splitter(app, object_names::TABLE_LOG_SPLITTER)), upper_sizes);
    QHeaderView* header = results_view(app)->horizontalHeader();
    const int object = static_cast<int>(*table_column_index("object"));
    const int unc_mpec = static_cast<int>(*table_column_index("unc_mpec"));
    EXPECT_EQ(header->sectionSize(object), object_width);
    EXPECT_EQ(results(app).sort_column(), "unc_mpec");
    EXPECT_FALSE(results(app).sort_descending());
    EXPECT_EQ(header->sortIndicatorSection(), unc_mpec);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(results(app).shown_records()[0].mpec, "2026-K60") << "smallest UncM first";
    // The export dialog starts in the folder of the last export.
    results(app).export_table("json");
    ASSERT_FALSE(harness.seams().dialogs.empty());
    EXPECT_EQ(harness.seams().dialogs.back().proposed.toStdString(),
              (folder.path() / "exporte" / "orvanta_export.json").string());

    // "Ansicht zurücksetzen": the defaults, and nothing remembered any more.
    QAction* reset = menu_action(app, object_names::VIEW_MENU, QStringLiteral("Ansicht zurücksetzen"));
    ASSERT_NE(reset, nullptr);
    reset->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(fs::exists(settings.file()));
    EXPECT_EQ(app.size(), QSize(1240, 820));
    EXPECT_EQ(results(app).sort_column(), "pd");
    EXPECT_TRUE(results(app).sort_descending());
    EXPECT_NE(header->sectionSize(object), object_width);
    EXPECT_TRUE(harness.log_contains("Ansicht zurückgesetzt."));
    app.hide();
}

TEST(WindowPanes, DamagedOrForeignSettingsGiveTheDefaults) {
    testing::TempProgramFolder folder;
    SettingsFolder settings;
    // The layout of an untouched window, to compare with.
    WindowLayout defaults;
    {
        DesktopHarness harness(with_settings(settings));
        harness.app().show();
        settle();
        defaults.window_rect = ScreenRect{0, 0, harness.app().width(), harness.app().height()};
        defaults.main_split = sizes_of(splitter(harness.app(), object_names::MAIN_SPLITTER));
        harness.app().hide();
    }
    const std::string long_text(300000, 'x');
    const struct {
        const char* name;
        std::string content;
    } files[] = {
        {"binary garbage", std::string("\x00\xff\xfe[\x01=\x02\n", 8)},
        {"another program's file", "[General]\ngeometry=@ByteArray(\\x1\\xd9\\xd0\\xcb)\n"},
        {"an older or newer format", "[General]\nformat=7\n[window]\nrect=\"10,10,1000,700\"\n"},
        {"nonsense values", "[General]\nformat=1\n[window]\nrect=\"a,b,c,d\"\nmaximized=vielleicht\nstate=12\n"
                            "[panes]\nmain=\"-5,99999999\"\nupper=\"1,2,3\"\n[table]\nsort_column=Publ.\n"
                            "sort_descending=true\nwidths\\object=-30\nwidths\\mpec=999999\n[export]\nfolder=relativ\n"},
        {"huge numbers", "[General]\nformat=1\n[window]\nrect=\"99999999999999999999,0,5,5\"\n"},
        {"a long line", "[General]\nformat=1\n[window]\nrect=" + long_text + "\n"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        fs::create_directories(settings.file().parent_path());
        write_file_atomic(settings.file(), file.content);
        std::optional<testing::ScopedEnv> config_home;
        config_home.emplace("XDG_CONFIG_HOME", settings.path().string());
        const WindowLayout read = read_window_layout();
        config_home.reset();
        EXPECT_FALSE(read.window_rect.has_value());
        EXPECT_TRUE(read.main_split.empty());
        EXPECT_TRUE(read.upper_split.empty());
        EXPECT_TRUE(read.column_widths.empty());
        EXPECT_FALSE(read.sort.has_value());
        EXPECT_FALSE(read.export_folder.has_value());
        DesktopHarness harness(with_settings(settings));
        MainWindow& app = harness.app();
        app.show();
        settle();
        EXPECT_EQ(app.size(), QSize(defaults.window_rect->width, defaults.window_rect->height));
        // (on a loaded machine the default split may come a moment later)
        EXPECT_TRUE(testing::run_until([&] { return sizes_of(splitter(app, object_names::MAIN_SPLITTER)) == defaults.main_split; }))
            << ::testing::PrintToString(sizes_of(splitter(app, object_names::MAIN_SPLITTER))) << " instead of "
            << ::testing::PrintToString(defaults.main_split);
        EXPECT_EQ(results(app).sort_column(), "pd");
        app.hide();
    }
    // A settings folder that is a file: nothing remembered, nothing lost, and the log says so.
    fs::remove_all(settings.path());
    write_file_atomic(settings.path(), "kein Ordner");
    DesktopHarness harness(with_settings(settings));
    bool logged = false;
    QObject::connect(&harness.app(), &MainWindow::closed, [&] {
        logged = harness.log_contains("Fensterlayout konnte nicht gespeichert werden: " + settings.file().string());
    });
    harness.app().close();
    ASSERT_TRUE(testing::run_until([&] { return !harness.app_alive(); }));
    EXPECT_TRUE(logged);
    fs::remove(settings.path());
}

TEST(WindowPanes, SortArrowFollowsTheSort) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    set_records(app, many_records(5));
    QHeaderView* header = results_view(app)->horizontalHeader();
    EXPECT_TRUE(header->isSortIndicatorShown());
    const auto section = [](const char* id) { return static_cast<int>(*table_column_index(id)); };
    const struct {
        const char* click;
        const char* column;
        Qt::SortOrder order;
    } steps[] = {
        {nullptr, "pd", Qt::DescendingOrder},  // the start
        {"pd", "pd", Qt::AscendingOrder},
        {"mpec", "mpec", Qt::AscendingOrder},
        {"mpec", "mpec", Qt::DescendingOrder},
        {"obs", "obs", Qt::DescendingOrder},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.click == nullptr ? "start" : step.click);
        if (step.click != nullptr) results(app).sort_by(step.click);
        EXPECT_EQ(header->sortIndicatorSection(), section(step.column));
        EXPECT_EQ(header->sortIndicatorOrder(), step.order);
    }
    // A rebuild from elsewhere (a filter) keeps the arrow where the sort is.
    find<QComboBox>(app, "source_filter")->setCurrentText(QStringLiteral("PCCP"));
    emit find<QComboBox>(app, "source_filter")->activated(2);
    EXPECT_EQ(header->sortIndicatorSection(), section("obs"));
}

TEST(WindowPanes, SearchCombinesWithNurEigeneAndTheNumericFilters) {
    testing::ScopedEnv stations("ORVANTA_STATIONS", "G96, 703");
    DesktopHarness harness;
    MainWindow& app = harness.app();
    std::vector<CacheRecord> records = many_records(12);
    CacheRecord own = testing::install_own_station_fixture();  // 2026-K31, 2026 KZ7
    records.insert(records.begin() + 2, own);
    QSignalSpy renewed(&app.session(), &Session::own_stations_changed);
    set_records(app, records);
    app.session().start_polling(0);
    ASSERT_TRUE(testing::wait_for_signals(renewed));
    testing::show_and_wait(app);

    auto* search = find<QLineEdit>(app, object_names::SEARCH_FIELD);
    ASSERT_NE(search, nullptr);
    const auto shown = [&app] {
        std::vector<std::string> mpecs;
        for (const CacheRecord& record : results(app).shown_records()) mpecs.push_back(record.mpec);
        return mpecs;
    };
    // As the user types, case aside: "2026-k5" finds 2026-K50 ... 2026-K59.
    QTest::keyClicks(search, QStringLiteral("2026-k5"));
    EXPECT_EQ(shown().size(), 10u);
    EXPECT_EQ(testing::text_of(app, object_names::COUNT_LABEL), "Treffer: 10/13");
    // With "UncM >=" 9 (UncM is 1 + the record's place): three of them.
    auto* uncm = find<QLineEdit>(app, "filter_uncm_min");
    QTest::keyClicks(uncm, QStringLiteral("9"));
    QTest::keyClick(uncm, Qt::Key_Return);
    EXPECT_EQ(shown(), (std::vector<std::string>{"2026-K52", "2026-K51", "2026-K50"}));
    // With the source as well: 2026-K52 is from PCCP.
    find<QComboBox>(app, "source_filter")->setCurrentText(QStringLiteral("NEOCP"));
    emit find<QComboBox>(app, "source_filter")->activated(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"2026-K51", "2026-K50"}));

    // "nur eigene" with a search for the designation of the circular with own observations.
    QTest::mouseClick(find<QPushButton>(app, "clear_filters_button"), Qt::LeftButton);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(shown().size(), 13u);
    auto* own_filter = find<QCheckBox>(app, object_names::OWN_FILTER);
    own_filter->setChecked(true);
    EXPECT_EQ(shown(), std::vector<std::string>{testing::OWN_FIXTURE_MPEC});
    QTest::keyClicks(search, QStringLiteral("kz7"));
    EXPECT_EQ(shown(), std::vector<std::string>{testing::OWN_FIXTURE_MPEC});
    search->clear();
    QTest::keyClicks(search, QStringLiteral("K50"));
    EXPECT_TRUE(shown().empty()) << "found, but without own observations";
    own_filter->setChecked(false);
    EXPECT_EQ(shown(), std::vector<std::string>{"2026-K50"});
    // The temporary designations are searched too.
    search->clear();
    QTest::keyClicks(search, QStringLiteral("c03xyz"));
    EXPECT_EQ(shown(), std::vector<std::string>{"2026-K57"});

    ASSERT_TRUE(activate(&app));
    // Ctrl+F puts the cursor into the field, its text selected for typing over.
    results_view(app)->setFocus();
    QTest::keyClick(&app, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(search->hasFocus());
    EXPECT_EQ(search->selectedText(), QStringLiteral("c03xyz"));
    app.hide();
}

TEST(WindowPanes, KeysOfTheMainWindowAndItsAuxiliaryWindows) {
    testing::TempProgramFolder folder;
    DesktopHarness harness([] {
        testing::HarnessOptions options;
        options.own_program_folder = false;
        return options;
    }());
    MainWindow& app = harness.app();
    set_records(app, many_records(6));
    testing::show_and_wait(app);
    ASSERT_TRUE(activate(&app));

    // Ctrl+C in the table copies the selected rows, heading line first, in shown order.
    QTableView* view = results_view(app);
    view->setFocus();
    view->selectRow(3);
    view->selectionModel()->select(view->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QString::fromStdString(harness.seams().clipboard_text).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("MPEC\tObjekt Name\t")));
    EXPECT_TRUE(lines[1].startsWith(QString::fromStdString(results(app).shown_records()[1].mpec + "\t")));
    EXPECT_TRUE(lines[2].startsWith(QString::fromStdString(results(app).shown_records()[3].mpec + "\t")));
    EXPECT_TRUE(harness.log_contains("Fensterinhalt in den Pufferspeicher kopiert."));

    // F1 opens the help window; Esc closes it (an auxiliary window), not the main window.
    QTest::keyClick(&app, Qt::Key_F1);
    QWidget* help = nullptr;
    for (const auto& [window, title] : OPEN_CHILD_WINDOWS.open_windows()) {
        if (title == "Hilfe - Orvanta") help = window;
    }
    ASSERT_NE(help, nullptr);
    QPointer<QWidget> help_alive(help);
    ASSERT_TRUE(activate(help));
    QTest::keyClick(help, Qt::Key_Escape);
    EXPECT_TRUE(testing::run_until([&] { return help_alive.isNull(); }, std::chrono::milliseconds(5000)));
    EXPECT_TRUE(harness.app_alive());
    ASSERT_TRUE(activate(&app));

    // F5 starts a refresh while "Aktualisieren" may; not while a refresh runs.
    auto* refresh = find<QPushButton>(app, object_names::REFRESH_BUTTON);
    refresh->setEnabled(false);
    QTest::keyClick(&app, Qt::Key_F5);
    EXPECT_FALSE(app.session().is_active(RunKind::refresh));
    refresh->setEnabled(true);
    QTest::keyClick(&app, Qt::Key_F5);
    EXPECT_TRUE(app.session().is_active(RunKind::refresh));
    testing::SessionProbe::stop_runs(app.session());

    // The visible labels name their fields for a screen reader.
    const struct {
        const char* field;
        const char* name;
    } named[] = {
        {object_names::SEARCH_FIELD, "Suche"}, {"filter_uncm_min", "UncM >="}, {"filter_span_max", "Zeit <="},
        {"source_filter", "Quelle"},          {"wamo_filter", "WAMO"},         {"max_diff_entry", "Max Diff Tage"},
        {object_names::SCAN_STOP_DATE_ENTRY, "Bis"}, {"mpec_count_spin", "MPECs"},
    };
    for (const auto& entry : named) {
        QWidget* field = find<QWidget>(app, entry.field);
        ASSERT_NE(field, nullptr) << entry.field;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(accessible, nullptr) << entry.field;
        // A combo box's name on Linux is its value; its label reaches the screen reader as the
        // "labelled by" relation instead.
        std::string label;
        for (const auto& [other, relation] : accessible->relations(QAccessible::Label)) {
            if (relation & QAccessible::Label) label = other->text(QAccessible::Name).toStdString();
            if (!label.empty() && label.back() == ':') label.pop_back();  // "WAMO:" names "WAMO"
        }
        EXPECT_EQ(label, entry.name) << entry.field;
        if (qobject_cast<QComboBox*>(field) == nullptr) {
            EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), entry.name) << entry.field;
        }
    }
    // Tab goes from the header's last control to the search, then into the table.
    QWidget* load = find<QWidget>(app, object_names::LOAD_CACHE_BUTTON);
    EXPECT_EQ(load->nextInFocusChain()->objectName().toStdString(), object_names::SEARCH_FIELD);

    // Ctrl+Q is the window manager's close request: the window goes as it would from its frame.
    QSignalSpy closed(&app, &MainWindow::closed);
    QTest::keyClick(&app, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(testing::run_until([&] { return !harness.app_alive(); }));
}

TEST(WindowPanes, MaxDiffTageTakesItsValueWhenTheFocusLeaves) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    std::vector<CacheRecord> records = many_records(4);
    records[1].days_pub_minus_first = 2.5;
    set_records(app, records);
    testing::show_and_wait(app);
    ASSERT_TRUE(activate(&app));
    auto* entry = find<QLineEdit>(app, "max_diff_entry");
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, QStringLiteral("2"));
    EXPECT_EQ(results(app).shown_records().size(), 4u) << "typing alone filters nothing yet";
    find<QLineEdit>(app, "filter_rms_min")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(results(app).shown_records().size(), 3u);
    app.hide();
}

TEST(WindowPanes, WithoutABrowserTheReportShowsInTheProgramsOwnWindow) {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    harness.seams().browser_starts = false;
    const fs::path page = harness.root() / "reports/scanbericht.html";
    write_file_atomic(page, "<html><body><h1>Scanbericht</h1><p>Uebersprungen: 2026-K12</p></body></html>");
    testing::click(app, "scan_report_button");

    QWidget* shown = nullptr;
    for (const auto& [window, title] : OPEN_CHILD_WINDOWS.open_windows()) {
        if (title == "Scanbericht") shown = window;
    }
    ASSERT_NE(shown, nullptr);
    auto* browser = shown->findChild<QTextBrowser*>(QString::fromUtf8(object_names::PAGE_BROWSER));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Uebersprungen: 2026-K12")));
    EXPECT_EQ(shown->findChild<QLabel*>(QString::fromUtf8(object_names::PAGE_PATH_LABEL))->text().toStdString(),
              "Datei: " + page.string());
    const std::vector<std::string> log = harness.log_messages();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Browser konnte nicht gestartet werden: file://" + page.string());
    EXPECT_EQ(log.back(), "Scanbericht im eigenen Fenster gezeigt: " + page.string());
    EXPECT_FALSE(harness.log_contains("Scanbericht geöffnet"));

    // With a browser the page goes there, and no window of our own opens.
    delete shown;
    harness.seams().browser_starts = true;
    testing::click(app, "scan_report_button");
    EXPECT_EQ(harness.log_messages().back(), "Scanbericht geöffnet: " + page.string());
    for (const auto& [window, title] : OPEN_CHILD_WINDOWS.open_windows()) EXPECT_NE(title, "Scanbericht");
}

}  // namespace
}  // namespace orvanta
