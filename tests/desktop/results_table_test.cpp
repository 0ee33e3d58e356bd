// The results table in the window: rebuilding with filters and the stable sort, heading clicks,
// the hover texts of headings and cells, clicks and double clicks, the exports and the copy.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <fmt/format.h>

#include "core/file_io.hpp"
#include "desktop/widgets/copy_logo.hpp"
#include "desktop/main_window/record_table_model.hpp"
#include "desktop/main_window/results_panel.hpp"
#include "desktop/widgets/tooltip.hpp"
#include "presentation/export_formats.hpp"
#include "presentation/export_spreadsheet.hpp"
#include "presentation/own_station_column.hpp"
#include "presentation/table_clipboard.hpp"
#include "presentation/table_columns.hpp"
#include "presentation/table_hover.hpp"
#include "tests/desktop/desktop_test_support.hpp"
#include "tests/support/own_station_fixture.hpp"
#include "wamo/wamo_query.hpp"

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

// Records of a cache in cache order (newest publication first), with ties and missing values.
std::vector<CacheRecord> sample_records() {
    // Six records in cache order, built so the tests can trace every filter and sort by hand:
    // MPECs run from 2026-K30 (i = 0) down to 2026-K25 (i = 5). Publications at index 1 and 2 tie
    // at 12:00, and Unc. values at index 0 and 5 tie at 3.5.
    std::vector<CacheRecord> records;
    const char* names[] = {"2026 KA1", "2026 KB2", "C/2026 K3", "2026 KD4", "2026 KE5", "2026 KF6"};
    const char* published[] = {"2026-05-25T14:00:00Z", "2026-05-25T12:00:00Z", "2026-05-25T12:00:00Z",
                               "2026-05-24T09:00:00Z", "2026-05-23T09:00:00Z", "2026-05-22T09:00:00Z"};
    // Unc. per record: 2026-K30 3.5, K29 missing, K28 zero, K27 7.25, K26 negative, K25 3.5. The
    // sort test depends on the zero, the negative value and the missing one.
    const std::optional<double> unc[] = {3.5, std::nullopt, 0.0, 7.25, -1.0, 3.5};
    for (int i = 0; i < 6; ++i) {
        CacheRecord r;
        // i = 0 gives "2026-K30" and i = 5 gives "2026-K25", so cache order is descending MPEC
        // order.
        r.mpec = fmt::format("2026-K{:02d}", 30 - i);
        r.object_name = names[i];
        // Only index 2 (C/2026 K3, MPEC 2026-K28) is PCCP, so choosing PCCP in the source filter
        // leaves exactly that row.
        r.source = i == 2 ? "PCCP" : "NEOCP";
        r.temp_designations = {fmt::format("C{}ABC", i)};
        // i % 3 cycles the day through 21, 22, 23; the observation and submission times carry no
        // ties the tests rely on.
        r.first_observation = fmt::format("2026-05-2{}T01:00:00Z", 1 + i % 3);
        r.last_observation = fmt::format("2026-05-2{}T05:00:00Z", 1 + i % 3);
        r.last_submission_datetime = fmt::format("2026-05-2{}T06:00:00Z", 1 + i % 3);
        r.publication_datetime = published[i];
        r.observation_count = 10 + i;
        // Pub minus first runs 0.5, 0.75, 1.0, 1.25, 1.5, 1.75 and pub minus last submission 0.25
        // to 1.5. A day limit of 1 therefore keeps only i = 0..2 (2026-K30, K29, K28), since i = 3
        // already reaches 1.25.
        r.days_pub_minus_first = 0.5 + i * 0.25;
        r.days_pub_minus_last_submission = 0.25 + i * 0.25;
        r.ephemeris_uncertainty = unc[i];
        // UncM exists only for even i: 2.0 (K30), 4.0 (K28), 6.0 (K26). A minimum of 0 keeps those
        // three, and 4.5 keeps K26 alone.
        r.mpec_uncertainty = i % 2 == 0 ? std::optional<double>(2.0 + i) : std::nullopt;
        // RMS runs 0.3 to 0.8 in steps of 0.1, so a minimum of 0.7 keeps i = 4 and 5 (2026-K26,
        // K25); the obs count 10 + i gives the descending count order K25 first.
        r.residual_rms = 0.3 + 0.1 * i;
        r.wamo_status = "WAMO: 4 Obs in 1 Block(s)";
        records.push_back(r);
    }
    return records;
}

// Reads column 0 of the view's model row by row, so the result follows the table's current filter
// and sort, not the session's record order.
std::vector<std::string> shown_mpecs(MainWindow& app) {
    std::vector<std::string> mpecs;
    auto* model = results_view(app)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        mpecs.push_back(model->data(model->index(row, 0)).toString().toStdString());
    return mpecs;
}

// An empty statistics object stands for a run without statistics; the first test shows that this
// resets only the hit rate label.
void show_records(MainWindow& app, std::vector<CacheRecord> records, const Json& stats = Json::object()) {
    set_records(app, std::move(records), read_run_statistics(stats));
}

// Release and move events carry no held buttons. A move also reports NoButton as its own button,
// matching what the window system delivers, while press and double click report the button in both
// places.
void send_mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::MouseButtons() : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(at), QPointF(widget->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The column id must be known to table_column_index, which is dereferenced unchecked. scrollTo
// comes first so that a column beyond the visible width yields a rectangle inside the viewport.
QPoint cell_centre(MainWindow& app, int row, std::string_view column) {
    const int col = static_cast<int>(*table_column_index(column));
    results_view(app)->scrollTo(results_view(app)->model()->index(row, col));
    return results_view(app)->visualRect(results_view(app)->model()->index(row, col)).center();
}

// Clicks go to the header's viewport at the middle of the section, after scrolling the section
// into view; press and release together make the header count it as a section click.
void click_heading(MainWindow& app, std::string_view column) {
    QHeaderView* header = results_view(app)->horizontalHeader();
    const int section = static_cast<int>(*table_column_index(column));
    results_view(app)->scrollTo(results_view(app)->model()->index(0, section));
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
    send_mouse(header->viewport(), QEvent::MouseButtonPress, at);
    send_mouse(header->viewport(), QEvent::MouseButtonRelease, at);
}

// The harness must be declared before the app reference, because members initialise in declaration
// order. Showing and waiting first gives the views real geometry, so cell and heading coordinates
// match what is drawn.
struct ShownWindow {
    DesktopHarness harness;
    MainWindow& app = harness.app();
    ShownWindow() {
        testing::show_and_wait(app);
    }
};

TEST(ResultsTableWindow, ColumnsRowsAndStatusLabels) {
    ShownWindow window;
    MainWindow& app = window.app;
    // Qt's own checks of the model contract, through every rebuild of this test.
    QAbstractItemModelTester model_checks(results_view(app)->model(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(results_view(app)->objectName().toStdString(), "results_view");
    // The fixed row height of the results view is 23 pixels.
    EXPECT_EQ(results_view(app)->verticalHeader()->defaultSectionSize(), 23);
    for (size_t i = 0; i < TABLE_COLUMN_COUNT; ++i) {
        // At least the given width; wider only where the font in use needs it.
        EXPECT_GE(results_view(app)->horizontalHeader()->sectionSize(static_cast<int>(i)), table_columns()[i].width);
        // The user may widen or narrow a column (the widths are remembered).
        EXPECT_EQ(results_view(app)->horizontalHeader()->sectionResizeMode(static_cast<int>(i)), QHeaderView::Interactive);
        EXPECT_EQ(results_view(app)->model()->headerData(static_cast<int>(i), Qt::Horizontal).toString().toStdString(),
                  table_columns()[i].heading);
    }
    // With these statistics the scan label reads "Gecacht: 250; Skip: 2", as checked below.
    show_records(app, sample_records(),
                 Json{{"recent_mpecs_scanned", 250}, {"scan_skipped_count", 2}, {"scan_count_repaired_from_cache", true}});
    // Start: publication descending; the two records published at 12:00 keep their cache order.
    EXPECT_EQ(shown_mpecs(app),
              (std::vector<std::string>{"2026-K30", "2026-K29", "2026-K28", "2026-K27", "2026-K26", "2026-K25"}));
    // All six pass, so the count shows a single number; once filters hide rows it becomes
    // shown/total, as with "Treffer: 3/6".
    EXPECT_EQ(find<QLabel>(app, object_names::COUNT_LABEL)->text().toStdString(), "Treffer: 6");
    EXPECT_EQ(find<QLabel>(app, object_names::SCAN_LABEL)->text().toStdString(), "Gecacht: 250; Skip: 2");
    EXPECT_TRUE(find<QLabel>(app, object_names::CACHE_LABEL)->text().startsWith("Cache: MPEC-Seiten"));
    EXPECT_EQ(results(app).shown_records().size(), 6u);
    const auto* model = results_view(app)->model();
    EXPECT_EQ(model->data(model->index(0, 1)).toString().toStdString(), "2026 KA1");
    // The alignment of a cell comes from its column: column 11 is right-aligned, column 3 is
    // centred.
    EXPECT_EQ(model->data(model->index(0, 11), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(model->data(model->index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    // Row 0 is 2026-K30, published 2026-05-25T14:00:00Z; column 8 shows it as month-day and
    // hours:minutes only.
    EXPECT_EQ(model->data(model->index(0, 8)).toString().toStdString(), "05-25 14:00");

    // "Max Diff Tage" hides rows whose differences exceed it; Return rebuilds.
    find<QLineEdit>(app, "max_diff_entry")->setText(QStringLiteral("1"));
    QTest::keyClick(find<QLineEdit>(app, "max_diff_entry"), Qt::Key_Return);
    EXPECT_EQ(shown_mpecs(app), (std::vector<std::string>{"2026-K30", "2026-K29", "2026-K28"}));
    EXPECT_EQ(find<QLabel>(app, object_names::COUNT_LABEL)->text().toStdString(), "Treffer: 3/6");
    // An unreadable day limit is replaced by 3 in the field, and with 3 every sample record
    // passes, since the largest difference is 1.75.
    find<QLineEdit>(app, "max_diff_entry")->setText(QStringLiteral("kaputt"));
    QTest::keyClick(find<QLineEdit>(app, "max_diff_entry"), Qt::Key_Return);
    EXPECT_EQ(find<QLineEdit>(app, "max_diff_entry")->text().toStdString(), "3");
    EXPECT_EQ(shown_mpecs(app).size(), 6u);

    // Without statistics only the hit rate is reset.
    show_records(app, sample_records());
    EXPECT_EQ(find<QLabel>(app, object_names::HIT_RATE_LABEL)->text().toStdString(), "Trefferquote: -");
    // The scan label keeps the text of the previous run with statistics.
    EXPECT_EQ(find<QLabel>(app, object_names::SCAN_LABEL)->text().toStdString(), "Gecacht: 250; Skip: 2");
}

TEST(ResultsTableWindow, FiltersAndClearing) {
    ShownWindow window;
    MainWindow& app = window.app;
    show_records(app, sample_records());
    // setText alone does not emit editingFinished, so the helper emits it to make the panel
    // rebuild as after the user's input.
    const auto type = [&](QLineEdit* entry, const char* text) {
        entry->setText(QString::fromUtf8(text));
        emit entry->editingFinished();
    };
    // UncM >= 0 hides every record without a positive UncM.
    type(find<QLineEdit>(app, "filter_uncm_min"), "0");
    EXPECT_EQ(shown_mpecs(app), (std::vector<std::string>{"2026-K30", "2026-K28", "2026-K26"}));
    // The comma is read as a decimal point here: "4,5" acts as 4.5 and leaves only 2026-K26 with
    // UncM 6.0.
    type(find<QLineEdit>(app, "filter_uncm_min"), "4,5");
    EXPECT_EQ(shown_mpecs(app), (std::vector<std::string>{"2026-K26"}));
    // An unreadable value switches the filter off and keeps its text.
    type(find<QLineEdit>(app, "filter_uncm_min"), "nan");
    EXPECT_EQ(shown_mpecs(app).size(), 6u);
    EXPECT_EQ(find<QLineEdit>(app, "filter_uncm_min")->text().toStdString(), "nan");
    type(find<QLineEdit>(app, "filter_uncm_min"), "");
    type(find<QLineEdit>(app, "filter_rms_min"), "0.7");
    EXPECT_EQ(shown_mpecs(app), (std::vector<std::string>{"2026-K26", "2026-K25"}));
    type(find<QLineEdit>(app, "filter_rms_min"), "");
    // |dUnc| >= 1.5: only records with both uncertainties.
    type(find<QLineEdit>(app, "filter_dunc_min"), "1.5");
    EXPECT_EQ(shown_mpecs(app), (std::vector<std::string>{"2026-K30"}));
    type(find<QLineEdit>(app, "filter_dunc_min"), "");
    // A maximum of 5 keeps all six and 4.99 keeps none, so the span of every sample record lies
    // between the two.
    type(find<QLineEdit>(app, "filter_span_max"), "5");
    EXPECT_EQ(shown_mpecs(app).size(), 6u);
    type(find<QLineEdit>(app, "filter_span_max"), "4.99");
    EXPECT_EQ(shown_mpecs(app).size(), 0u);
    EXPECT_EQ(find<QLabel>(app, object_names::COUNT_LABEL)->text().toStdString(), "Treffer: 0/6");
    type(find<QLineEdit>(app, "filter_span_max"), "");

    // Source: chosen by the user (activated), not by a programmatic change.
    find<QComboBox>(app, "source_filter")->setCurrentIndex(2);
    EXPECT_EQ(shown_mpecs(app).size(), 6u);
    emit find<QComboBox>(app, "source_filter")->activated(2);
    EXPECT_EQ(shown_mpecs(app), (std::vector<std::string>{"2026-K28"}));

    // WAMO kinds come from the files of the program folder.
    write_file_atomic(wamo_cache_path("2026-K27", "all"), "{}");
    find<QComboBox>(app, "wamo_filter")->setCurrentIndex(1);  // WAMO OK
    emit find<QComboBox>(app, "wamo_filter")->activated(1);
    EXPECT_EQ(shown_mpecs(app), (std::vector<std::string>{}));
    // Index 0 is "Alle", so only the WAMO filter remains and 2026-K27 is shown.
    find<QComboBox>(app, "source_filter")->setCurrentIndex(0);
    emit find<QComboBox>(app, "source_filter")->activated(0);
    EXPECT_EQ(shown_mpecs(app), (std::vector<std::string>{"2026-K27"}));

    // Clearing empties the four fields and sets "Alle"; WAMO filter and day limit stay.
    find<QLineEdit>(app, "filter_rms_min")->setText(QStringLiteral("0.1"));
    find<QComboBox>(app, "source_filter")->setCurrentIndex(1);
    find<QLineEdit>(app, "max_diff_entry")->setText(QStringLiteral("2"));
    find<QPushButton>(app, "clear_filters_button")->click();
    EXPECT_TRUE(find<QLineEdit>(app, "filter_rms_min")->text().isEmpty());
    EXPECT_EQ(find<QComboBox>(app, "source_filter")->currentText().toStdString(), "Alle");
    EXPECT_EQ(find<QComboBox>(app, "wamo_filter")->currentText().toStdString(), "WAMO OK");
    EXPECT_EQ(find<QLineEdit>(app, "max_diff_entry")->text().toStdString(), "2");
    // The WAMO filter survives clearing, so 2026-K27 is still the only row.
    EXPECT_EQ(shown_mpecs(app), (std::vector<std::string>{"2026-K27"}));

    // 57 records, none passing: Treffer: 0/57.
    find<QComboBox>(app, "wamo_filter")->setCurrentIndex(0);
    find<QComboBox>(app, "source_filter")->setCurrentIndex(2);
    std::vector<CacheRecord> many(57, sample_records()[0]);
    show_records(app, many);
    EXPECT_EQ(find<QLabel>(app, object_names::COUNT_LABEL)->text().toStdString(), "Treffer: 0/57");
}

TEST(ResultsTableWindow, HeadingClicksSortStablyBothWays) {
    ShownWindow window;
    MainWindow& app = window.app;
    show_records(app, sample_records());
    // "Publ." is already the sort column: the first click makes it ascending, ties in cache order.
    click_heading(app, "pd");
    EXPECT_EQ(results(app).sort_column(), "pd");
    EXPECT_FALSE(results(app).sort_descending());
    // Ascending: 05-22 (K25), 05-23 (K26), 05-24 (K27), then the 12:00 tie with K29 before K28 as
    // in the cache, then 14:00 (K30).
    EXPECT_EQ(shown_mpecs(app),
              (std::vector<std::string>{"2026-K25", "2026-K26", "2026-K27", "2026-K29", "2026-K28", "2026-K30"}));
    // Unc.: descending first, missing last; zero and negative sort by their value.
    click_heading(app, "ephem_unc");
    EXPECT_TRUE(results(app).sort_descending());
    // Descending: 7.25 (K27), the 3.5 tie in cache order (K30, K25), 0.0 (K28), -1.0 (K26),
    // missing (K29).
    EXPECT_EQ(shown_mpecs(app),
              (std::vector<std::string>{"2026-K27", "2026-K30", "2026-K25", "2026-K28", "2026-K26", "2026-K29"}));
    // The second click reverses the direction. The missing value now comes first, yet the 3.5 tie
    // still keeps cache order (K30 before K25) instead of being reversed.
    click_heading(app, "ephem_unc");
    EXPECT_FALSE(results(app).sort_descending());
    EXPECT_EQ(shown_mpecs(app),
              (std::vector<std::string>{"2026-K29", "2026-K26", "2026-K28", "2026-K30", "2026-K25", "2026-K27"}));
    // Objekt: ascending first.
    click_heading(app, "object");
    EXPECT_EQ(results(app).sort_column(), "object");
    EXPECT_FALSE(results(app).sort_descending());
    // Byte order puts "2026 KA1" (K30) first and "C/2026 K3" (K28) last.
    EXPECT_EQ(shown_mpecs(app).front(), "2026-K30");
    EXPECT_EQ(shown_mpecs(app).back(), "2026-K28");  // "C/..." after the digits
}

TEST(ResultsTableWindow, HoverTextsOfHeadingsAndCells) {
    ShownWindow window;
    MainWindow& app = window.app;
    show_records(app, sample_records());
    QWidget* viewport = results_view(app)->viewport();
    // A cell: the record's hover text, and the hand pointer over clickable columns.
    send_mouse(viewport, QEvent::MouseMove, cell_centre(app, 0, "d_unc"));
    EXPECT_EQ(app.findChild<Tooltip*>()->text().toStdString(),
              table_cell_hover(results(app).shown_records()[0], *table_column_index("d_unc"), WamoStatusKind::missing));
    // The d_unc column has no click action, so the pointer stays an arrow.
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
    QWidget* shown = app.findChild<Tooltip*>()->window();
    // A move of a few pixels inside the same cell keeps the same text, and the shown window is
    // reused rather than replaced.
    send_mouse(viewport, QEvent::MouseMove, cell_centre(app, 0, "d_unc") + QPoint(2, 1));
    EXPECT_EQ(app.findChild<Tooltip*>()->window(), shown) << "the same text only moves the window";
    send_mouse(viewport, QEvent::MouseMove, cell_centre(app, 1, "object"));
    // Object cells show the double-click hint and the hand pointer, since a double click there
    // opens Find_Orb for the record.
    EXPECT_TRUE(app.findChild<Tooltip*>()->text().startsWith("Objekt\nWert: 2026 KB2\nDoppelklick:"));
    EXPECT_FALSE(app.findChild<Tooltip*>()->text().contains(QStringLiteral("Find_Orb-Elemente")));
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
    send_mouse(viewport, QEvent::MouseMove, cell_centre(app, 1, "mpec"));
    // The test folder holds no MPEC page for 2026-K29, so the hover says that none is cached.
    EXPECT_EQ(app.findChild<Tooltip*>()->text().toStdString(), "MPEC\nWert: 2026-K29\nKein gecachtes MPEC gefunden.");
    // Below the last row: no cell, no tooltip, normal pointer.
    send_mouse(viewport, QEvent::MouseMove, QPoint(10, viewport->height() - 3));
    EXPECT_EQ(app.findChild<Tooltip*>()->window(), nullptr);
    EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
    // A heading: its explanation.
    QHeaderView* header = results_view(app)->horizontalHeader();
    // Section 0 must be visible before its viewport position is used for the move.
    results_view(app)->scrollTo(results_view(app)->model()->index(0, 0));
    send_mouse(header->viewport(), QEvent::MouseMove, QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(app.findChild<Tooltip*>()->text().toStdString(), "MPEC: Minor Planet Electronic Circular, MPC-Publikationsnummer.");
    // Leaving the table hides it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(header->viewport(), &leave);
    EXPECT_EQ(app.findChild<Tooltip*>()->window(), nullptr);
}

// The shown column of that heading; -1 where none is.
int section_headed(MainWindow& app, const QString& heading) {
    auto* model = results_view(app)->model();
    for (int section = 0; section < model->columnCount(); ++section) {
        if (model->headerData(section, Qt::Horizontal).toString() == heading) return section;
    }
    return -1;
}

TEST(ResultsTableWindow, ARecordChangeReachesTheRowsAsDataChangedAndLeavesHeldRecordsAlone) {
    ShownWindow window;
    MainWindow& app = window.app;
    QAbstractItemModelTester model_checks(results_view(app)->model(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    show_records(app, sample_records());
    // The session hands out shared records; this pointer keeps the list as it was before the
    // change.
    const auto held = app.session().shared_records();
    QSignalSpy changed(results_view(app)->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(results_view(app)->model(), &QAbstractItemModel::modelReset);

    const CacheRecord before = app.session().records()[1];
    CacheRecord after = before;
    after.object_name = "2026 NEU";
    // The record to replace is found by its old value; the change must arrive as a single
    // dataChanged, without a model reset.
    app.session().apply_record_change(before, after);

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    auto* model = results_view(app)->model();
    const int object = static_cast<int>(*table_column_index("object"));
    EXPECT_EQ(model->data(model->index(1, object)).toString().toStdString(), "2026 NEU");
    EXPECT_EQ(results(app).shown_records()[1].object_name, "2026 NEU");
    // Records handed out before stay as they were: the session changed a copy.
    EXPECT_EQ((*held)[1].object_name, "2026 KB2");
    EXPECT_EQ(app.session().records()[1].object_name, "2026 NEU");

    // A change of a record the table does not show leaves the rows alone.
    find<QComboBox>(app, "source_filter")->setCurrentText(QStringLiteral("PCCP"));
    emit find<QComboBox>(app, "source_filter")->activated(0);
    ASSERT_EQ(results(app).shown_records().size(), 1u);
    changed.clear();
    // Record 0 is 2026-K30, a NEOCP record hidden by the PCCP filter, so its change must not touch
    // the rows.
    const CacheRecord hidden = app.session().records()[0];
    CacheRecord renamed = hidden;
    renamed.object_name = "2026 ANDERS";
    app.session().apply_record_change(hidden, renamed);
    EXPECT_EQ(changed.count(), 0);
}

TEST(ResultsTableWindow, OwnStationsAddTheColumnEigeneAndTheFilterNurEigene) {
    // Two station codes separated by a comma and a space; the hover below expects them as "G96"
    // and "703", so the list is split and trimmed.
    testing::ScopedEnv stations("ORVANTA_STATIONS", "G96, 703");
    ShownWindow window;
    MainWindow& app = window.app;
    QAbstractItemModelTester model_checks(results_view(app)->model(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto* own_filter = find<QCheckBox>(app, object_names::OWN_FILTER);
    ASSERT_NE(own_filter, nullptr);
    // The column and the filter appear only once own-station figures exist.
    EXPECT_FALSE(own_filter->isVisible()) << "nothing worked out yet";

    std::vector<CacheRecord> records = sample_records();
    // The fixture record goes in at position 3, making seven records in all.
    records.insert(records.begin() + 3, testing::install_own_station_fixture());
    // The spy is set up before the records are shown, so the first renewal from the polling worker
    // cannot be missed.
    QSignalSpy renewed(&app.session(), &Session::own_stations_changed);
    show_records(app, records);
    app.session().start_polling(0);  // the figures come from a worker through the queue
    ASSERT_TRUE(testing::wait_for_signals(renewed));

    // "Eigene" right after "Publ.-Eins.", as wide as the other delay columns; the row of the
    // circular with own observations shows publication minus the own last submission.
    QHeaderView* header = results_view(app)->horizontalHeader();
    // Seventeen standard columns plus "Eigene".
    ASSERT_EQ(results_view(app)->model()->columnCount(), 18);
    const int own = section_headed(app, QStringLiteral("Eigene"));
    EXPECT_EQ(own, section_headed(app, QStringLiteral("Publ.-Eins.")) + 1);
    EXPECT_GE(header->sectionSize(own), own_station_column().width);
    // Every column, "Eigene" too, takes the width the user drags it to (and keeps it next time).
    EXPECT_EQ(header->sectionResizeMode(own), QHeaderView::Interactive);
    const auto row_of = [&app](const std::string& mpec) {
        const auto& shown = results(app).shown_records();
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i].mpec == mpec) return static_cast<int>(i);
        }
        return -1;
    };
    auto* model = results_view(app)->model();
    const int fixture_row = row_of(testing::OWN_FIXTURE_MPEC);
    ASSERT_GE(fixture_row, 0);
    // The export below gives the same value as 0.955 d: 0.955 × 24 = 22.92 h, which is 22 h 55
    // min.
    EXPECT_EQ(model->data(model->index(fixture_row, own)).toString().toStdString(), "22:55");
    // A record without own observations shows "-".
    EXPECT_EQ(model->data(model->index(row_of("2026-K30"), own)).toString().toStdString(), "-");
    EXPECT_EQ(results(app).tooltip_text(fixture_row, own).toStdString(),
              own_station_hover(app.session().own_stations()->find(testing::OWN_FIXTURE_MPEC), {"G96", "703"}));
    // The cells beside it keep their columns.
    EXPECT_EQ(model->headerData(own + 1, Qt::Horizontal).toString().toStdString(), "Unc.");
    EXPECT_EQ(model->headerData(17, Qt::Horizontal).toString().toStdString(), "Quelle");

    // The exports carry the column; a heading click sorts by it (records without a value last).
    const auto rows = results(app).export_rows();
    // In the export rows "Eigene" sits at position 11, right after "Publ.-Eins.", as in the view.
    ASSERT_EQ(rows[static_cast<size_t>(fixture_row)][11].first, "Eigene");
    EXPECT_EQ(rows[static_cast<size_t>(fixture_row)][11].second, "22:55 (0.955 d)");
    results(app).sort_by("own");
    EXPECT_EQ(results(app).sort_column(), "own");
    // Only the fixture has an own value; the records without one sort last, so it leads the table.
    EXPECT_EQ(results(app).shown_records()[0].mpec, testing::OWN_FIXTURE_MPEC);

    // "nur eigene" leaves the circular with own observations; "Filter loeschen" clears it too.
    EXPECT_TRUE(own_filter->isVisible());
    EXPECT_EQ(own_filter->text().toStdString(), "nur eigene");
    // Checking the box rebuilds the table directly; no further signal is emitted by the test.
    own_filter->setChecked(true);
    ASSERT_EQ(results(app).shown_records().size(), 1u);
    EXPECT_EQ(results(app).shown_records()[0].mpec, testing::OWN_FIXTURE_MPEC);
    // One of the seven records passes, so the count reads 1/7.
    EXPECT_EQ(text_of(app, object_names::COUNT_LABEL), "Treffer: 1/7");
    click(app, "clear_filters_button");
    EXPECT_FALSE(own_filter->isChecked());
    EXPECT_EQ(results(app).shown_records().size(), 7u);

    // A record changed from a detail window (a WAMO report may have cached answers) renews them.
    const CacheRecord before = app.session().current_record(results(app).shown_records()[0]);
    CacheRecord after = before;
    after.wamo_status = "WAMO: 20 Obs in 2 Block(s)";
    app.session().apply_record_change(before, after);
    // The spy's count is cumulative: the renewal from polling and the one after this change make
    // two.
    EXPECT_TRUE(testing::wait_for_signals(renewed, 2));
}

TEST(ResultsTableWindow, WithoutOwnStationsTheTableKeepsItsSeventeenColumns) {
    ShownWindow window;
    MainWindow& app = window.app;
    // The fixture is installed, but with no station codes set the own-station figures stay
    // inactive and the table keeps seventeen columns.
    testing::install_own_station_fixture();
    show_records(app, sample_records());
    EXPECT_FALSE(app.session().own_stations()->active());
    EXPECT_EQ(results_view(app)->model()->columnCount(), 17);
    EXPECT_FALSE(find<QCheckBox>(app, object_names::OWN_FILTER)->isVisible());
    EXPECT_EQ(section_headed(app, QStringLiteral("Eigene")), -1);
    EXPECT_EQ(results(app).export_rows()[0].size(), 17u);
}

// What the table asks for, instead of the detail windows (which it is cut off from).
struct RecordedActions {
    // One entry per action received, as a word for the action followed by the record's MPEC.
    std::vector<std::string> calls;
    void install(MainWindow& app) {
        ResultsPanel* panel = &results(app);
        // Every existing receiver of cell_activated is dropped, so no detail window opens; only
        // the recorder below hears the panel.
        QObject::disconnect(panel, &ResultsPanel::cell_activated, nullptr, nullptr);
        QObject::connect(panel, &ResultsPanel::cell_activated, panel, [this](CellAction action, const CacheRecord& r) {
            switch (action) {
                case CellAction::open_mpec:
                    calls.push_back("mpec " + r.mpec);
                    break;
                case CellAction::open_ephemeris:
                    calls.push_back("ephem " + r.mpec);
                    break;
                case CellAction::open_find_orbit:
                    calls.push_back("findorb " + r.mpec);
                    break;
                case CellAction::open_wamo_report:
                    calls.push_back("wamo " + r.mpec);
                    break;
            }
        });
    }
};

void click(QWidget* viewport, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    send_mouse(viewport, QEvent::MouseButtonPress, at, button);
    send_mouse(viewport, QEvent::MouseButtonRelease, at, button);
}

// The events of a double click as the window system delivers them.
void double_click(QWidget* viewport, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    // Press, release, double click, release: the first pair already counts as a single click.
    click(viewport, at, button);
    send_mouse(viewport, QEvent::MouseButtonDblClick, at, button);
    send_mouse(viewport, QEvent::MouseButtonRelease, at, button);
}

TEST(ResultsTableWindow, ClicksAndDoubleClicksReachTheirActionOnce) {
    ShownWindow window;
    MainWindow& app = window.app;
    show_records(app, sample_records());
    RecordedActions recorded;
    recorded.install(app);
    QWidget* viewport = results_view(app)->viewport();
    // Each case clicks row 1 (2026-K29) in one column. Single clicks act only on MPEC and Unc.;
    // object and WAMO cells act only on a double click, and residual on neither. A double click on
    // MPEC or Unc. still yields one call, not two.
    const struct {
        const char* column;
        bool twice;
        std::vector<std::string> calls;
    } cases[] = {
        {"mpec", false, {"mpec 2026-K29"}},
        {"ephem_unc", false, {"ephem 2026-K29"}},
        {"object", false, {}},
        {"ls", false, {}},
        {"pd", false, {}},
        // The first click of a double click is a single click; the second only the double click.
        {"mpec", true, {"mpec 2026-K29"}},
        {"ephem_unc", true, {"ephem 2026-K29"}},
        {"object", true, {"findorb 2026-K29"}},
        {"ls", true, {"wamo 2026-K29"}},
        {"residual", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + (c.twice ? " double" : " single"));
        recorded.calls.clear();
        const QPoint at = cell_centre(app, 1, c.column);
        if (c.twice) {
            double_click(viewport, at);
        } else {
            click(viewport, at);
        }
        EXPECT_EQ(recorded.calls, c.calls);
    }
    // Other buttons and places outside the cells do nothing.
    recorded.calls.clear();
    click(viewport, cell_centre(app, 1, "mpec"), Qt::RightButton);
    double_click(viewport, cell_centre(app, 1, "object"), Qt::RightButton);
    // A point below the last row hits no cell, so even a left double click there does nothing.
    double_click(viewport, QPoint(10, viewport->height() - 3));
    EXPECT_TRUE(recorded.calls.empty());
}

TEST(ResultsTableWindow, ExportsWriteTheShownRowsAsTheWritersDo) {
    ShownWindow window;
    MainWindow& app = window.app;
    auto records = sample_records();
    // Commas, quotes, ampersand, angle brackets and a tab test the quoting of every writer.
    records[0].object_name = "Name, mit \"Zeichen\" & <Tags>\tund Tab";
    show_records(app, records);
    // UncM at least 0 keeps 2026-K30, K28 and K26.
    find<QLineEdit>(app, "filter_uncm_min")->setText(QStringLiteral("0"));
    emit find<QLineEdit>(app, "filter_uncm_min")->editingFinished();
    // Descending obs counts: K26 (14), K28 (12), K30 (10). So row 0 is K26 and row 2 carries K30's
    // altered name.
    click_heading(app, "obs");  // descending by count
    const auto rows = results(app).export_rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0].second, "2026-K26");
    EXPECT_EQ(rows[2][1].second, "Name, mit \"Zeichen\" & <Tags>\tund Tab");

    const struct {
        const char* label;
        const char* format;
        const char* extension;
    } formats[] = {{"CSV", "csv", "csv"},    {"Text", "text", "txt"}, {"Tab", "tab", "tsv"}, {"JSON", "json", "json"},
                   {"XSS", "xss", "xss"},    {"HTML", "html", "html"}, {"ODS", "ods", "ods"}, {"XLS", "xls", "xls"}};
    // The export bar's buttons, in their order in the bar.
    std::vector<QPushButton*> export_buttons;
    // findChildren gives no visual order, so the buttons are sorted by their position in the
    // window, row first, then column.
    for (QPushButton* button : find<QWidget>(app, "export_bar")->findChildren<QPushButton*>()) {
        export_buttons.push_back(button);
    }
    const auto place = [&app](QPushButton* button) {
        const QPoint at = button->mapTo(&app, QPoint(0, 0));
        return std::pair(at.y(), at.x());
    };
    std::sort(export_buttons.begin(), export_buttons.end(),
              [&](QPushButton* a, QPushButton* b) { return place(a) < place(b); });
    ASSERT_EQ(export_buttons.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        const auto& f = formats[i];
        SCOPED_TRACE(f.format);
        QPushButton* button = export_buttons[i];
        EXPECT_EQ(button->objectName().toStdString(), std::string("export_") + f.format + "_button");
        EXPECT_EQ(button->text().toStdString(), f.label);
        const auto path = window.harness.root() / (std::string("export.") + f.extension);
        const auto expected = window.harness.root() / (std::string("expected.") + f.extension);
        // The harness stands in for the save dialog: it records each request and answers with
        // save_answer.
        window.harness.seams().dialogs.clear();
        window.harness.seams().save_answer = path;
        button->click();
        ASSERT_EQ(window.harness.seams().dialogs.size(), 1u);
        const auto& request = window.harness.seams().dialogs[0];
        const std::string upper = QString::fromUtf8(f.format).toUpper().toStdString();
        EXPECT_EQ(request.title.toStdString(), "Tabelle als " + upper + " exportieren");
        EXPECT_EQ(std::filesystem::path(request.proposed.toStdString()).filename().string(),
                  std::string("orvanta_export.") + f.extension);
        EXPECT_EQ(request.default_suffix.toStdString(), f.extension);
        EXPECT_EQ(request.filters, QStringList{QString::fromStdString(upper + " (*." + f.extension + ")")});
        // The expected file is written by the same writer from the same rows, so apart from ODS
        // the files must match byte for byte.
        write_table_export(expected, rows, f.format);
        if (std::string(f.format) == "ods") {
            // Stored uncompressed: the table's XML stands in the archive as it is.
            EXPECT_NE(read_file_bytes(path).find(ods_content_xml(rows)), std::string::npos);
        } else {
            EXPECT_EQ(read_file_bytes(path), read_file_bytes(expected));
        }
        EXPECT_EQ(window.harness.log_messages().back(), "Tabelle exportiert: " + path.string());
    }
    // Cancelled: no file, no line.
    const size_t lines = window.harness.log_messages().size();
    window.harness.seams().save_answer.reset();
    export_buttons[0]->click();
    EXPECT_EQ(window.harness.log_messages().size(), lines);
    // A failed write: an error box and a log line, no "exportiert".
    std::filesystem::create_directories(window.harness.root() / "ordner.csv");
    window.harness.seams().save_answer = window.harness.root() / "ordner.csv";
    export_buttons[0]->click();
    ASSERT_EQ(window.harness.seams().box_texts("error").size(), 1u);
    EXPECT_TRUE(window.harness.seams().box_texts("error")[0].starts_with("Tabelle konnte nicht exportiert werden: "));
    EXPECT_TRUE(window.harness.log_messages().back().starts_with("Tabelle konnte nicht exportiert werden: "));
}

TEST(ResultsTableWindow, CopyPutsTheShownRowsOnTheClipboard) {
    ShownWindow window;
    MainWindow& app = window.app;
    auto records = sample_records();
    // A newline and a tab inside a cell; the copy must turn both into spaces, so each record stays
    // on one line.
    records[1].object_name = "Zeile\neins\tzwei";
    show_records(app, records);
    QWidget* logo = find<CopyLogo>(app, "table_copy_logo");
    send_mouse(logo, QEvent::MouseButtonPress, QPoint(10, 10));
    send_mouse(logo, QEvent::MouseButtonRelease, QPoint(10, 10));
    const std::string text = window.harness.seams().clipboard_text;
    EXPECT_EQ(text, table_clipboard_text(results(app).export_rows()));
    EXPECT_NE(text.find("\n2026-K29\tZeile eins zwei\t"), std::string::npos);
    // Six line breaks for seven lines: the heading line and six rows, none added by the name's own
    // newline.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
    EXPECT_EQ(window.harness.log_messages().back(), "Fensterinhalt in den Pufferspeicher kopiert.");
    // Nothing shown: the header line alone.
    find<QComboBox>(app, "source_filter")->setCurrentIndex(2);
    find<QLineEdit>(app, "filter_uncm_min")->setText(QStringLiteral("100"));
    results(app).rebuild();
    results(app).copy_table_to_clipboard();
    EXPECT_EQ(window.harness.seams().clipboard_text, table_clipboard_text({}));
    // Sixteen tabs separate the seventeen headings of the lone header line.
    EXPECT_EQ(std::count(window.harness.seams().clipboard_text.begin(), window.harness.seams().clipboard_text.end(), '\t'),
              16);
}

}  // namespace
}  // namespace orvanta
