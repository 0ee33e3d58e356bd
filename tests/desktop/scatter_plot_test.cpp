// The scatter plot widget: pixels, hover, the enlarged view, exports and the clipboard.
#include "desktop/plots/scatter_plot.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPushButton>

#include "core/file_io.hpp"
#include "desktop/plots/raster_export.hpp"
#include "tests/desktop/plot_test_support.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

using testing::PlotRecorder;
using testing::recording_services;
using testing::run_events_until;
using testing::TempProgramFolder;

PlotPoint point_at(double x, double y, bool comet = false, std::optional<std::string> colour = std::nullopt) {
    PlotPoint point;
    point.x = x;
    point.y = y;
    point.label = "2026-K01";
    point.is_comet = comet;
    point.color = std::move(colour);
    return point;
}

struct PlotFixture {
    std::shared_ptr<PlotRecorder> recorder = std::make_shared<PlotRecorder>();
    std::unique_ptr<ScatterPlot> plot;

    explicit PlotFixture(std::vector<PlotPoint> points = {point_at(10.0, 5.0)}, std::string title = "Anz. vs UncM") {
        plot = std::make_unique<ScatterPlot>(nullptr, std::move(title), "Anz.", "UncM", "#2ca02c", ScatterPlotOptions{},
                                             recording_services(recorder));
        // The fixed 400 x 300 size is the size `render_image`, every raster export and the
        // clipboard image are checked against.
        plot->resize(400, 300);
        // Tooltips are switched on so that hover moves reach the recorder's tooltip list.
        plot->set_tooltip(true);
        plot->set_points(std::make_shared<const std::vector<PlotPoint>>(std::move(points)));
    }

    // Sends a move event with no button held at widget coordinates (x, y). The global position is
    // shifted by 500 in each direction so that it never equals the local one.
    void move_to(double x, double y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), QPointF(x, y) + QPointF(500, 500), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plot.get(), &move);
    }
};

// Truncates the coordinates to whole pixels and masks off the alpha byte, so a pixel compares
// directly with 0xRRGGBB constants such as 0x2ca02c.
QRgb pixel(const QImage& image, double x, double y) {
    return image.pixel(static_cast<int>(x), static_cast<int>(y)) & 0xffffffu;
}

// Checks the frame, the white margin, the axis and grid lines, and each kind of marker: a filled
// one in the plot colour, a hollow comet, and one with its own colour.
TEST(ScatterPlotWidget, PaintsBorderGridAndPointsFromTheDrawing) {
    PlotFixture fixture({point_at(10.0, 5.0), point_at(5.0, 2.0, true), point_at(2.0, 4.0, false, "#d62728")});
    const QImage image = fixture.plot->render_image();
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(pixel(image, 0, 0), BORDER_RGB);
    EXPECT_EQ(pixel(image, 399, 150), BORDER_RGB);
    EXPECT_EQ(pixel(image, 200, 2), WHITE_RGB);
    // Y ticks 0, 2, 4, 6: the zero line lies on the X axis, the others in the grid colour.
    EXPECT_EQ(pixel(image, 300, 254), AXIS_RGB);
    // In this drawing the X axis sits at y 254 and the ticks 0 to 6 span 220 px. So tick 2 lies
    // 220 / 3 ≈ 73.3 px higher, at 180.67. Truncation reads row 180, so row 181 is accepted as
    // well.
    const double grid_y = 254.0 - 220.0 / 3.0;
    EXPECT_TRUE(pixel(image, 300, grid_y) == GRID_RGB || pixel(image, 300, grid_y + 1) == GRID_RGB);
    // Two rows above, the colour must differ, which shows the grid line is thin and sits in the
    // right place.
    EXPECT_NE(pixel(image, 300, grid_y - 2), GRID_RGB);

    const auto& plotted = fixture.plot->plotted_points();
    ASSERT_EQ(plotted.size(), 3u);
    // A point without its own colour takes the plot colour, "#2ca02c".
    EXPECT_EQ(pixel(image, plotted[0].x, plotted[0].y), 0x2ca02cu);
    EXPECT_EQ(pixel(image, plotted[1].x, plotted[1].y), WHITE_RGB);  // a comet is hollow ...
    int ring = 0;                                                    // ... with a ring of its colour
    // Counts the pixels in the plot colour within a 9 x 9 square around the comet's centre. With
    // at least 12 of them, a ring has been drawn around the white centre.
    for (int dx = -4; dx <= 4; ++dx) {
        for (int dy = -4; dy <= 4; ++dy) ring += pixel(image, plotted[1].x + dx, plotted[1].y + dy) == 0x2ca02cu;
    }
    EXPECT_GE(ring, 12);
    EXPECT_EQ(pixel(image, plotted[2].x, plotted[2].y), 0xd62728u);
}

// Hover uses a distance of 10 px or less: (0, 10) and (6, 8) both lie exactly 10 px away, while
// (0, 10.1) lies outside.
TEST(ScatterPlotWidget, HoverShowsTheNearestPointWithinTenPixels) {
    PlotPoint first = point_at(10.0, 5.0);
    first.details = {{"MPEC", "2026-K01"}};
    // The twin has the same coordinates but other details, so the tooltip text shows which of two
    // equally near points wins.
    PlotPoint twin = first;
    twin.details = {{"MPEC", "2026-K02"}};
    PlotFixture fixture({first, twin});
    const PlottedPoint at = fixture.plot->plotted_points()[0];

    fixture.move_to(at.x, at.y + 10.0);
    ASSERT_EQ(fixture.recorder->tooltips.size(), 1u);
    EXPECT_EQ(fixture.recorder->tooltips[0], "MPEC  2026-K01");  // the earlier of two at the same place
    fixture.move_to(at.x + 6.0, at.y + 8.0);
    EXPECT_EQ(fixture.recorder->tooltips.size(), 2u);
    const int hides = fixture.recorder->tooltip_hides;
    // Just past the radius, no new tooltip is recorded and the open one is hidden once.
    fixture.move_to(at.x, at.y + 10.1);
    EXPECT_EQ(fixture.recorder->tooltips.size(), 2u);
    EXPECT_EQ(fixture.recorder->tooltip_hides, hides + 1);
}

TEST(ScatterPlotWidget, ClickOpensOneFixedViewThatLeaveDoesNotClose) {
    PlotFixture fixture;
    fixture.plot->show();
    // Pressed at local (50, 50) with global (600, 500). The view's geometry is derived from the
    // global position through `clamped_geometry`.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(600, 500), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(fixture.plot.get(), &press);
    QWidget* window = fixture.plot->popup_window();
    ASSERT_TRUE(window);
    EXPECT_FALSE(fixture.plot->popup_is_hover());
    ASSERT_EQ(fixture.recorder->registered.size(), 1u);
    // The registry title is the plot title with "Grafik: " put in front.
    EXPECT_EQ(fixture.recorder->registered[0].second, "Grafik: Anz. vs UncM");
    EXPECT_EQ(window->windowTitle(), "Anz. vs UncM");
    const PopupSize target = fixture.plot->popup_size(false);
    const PopupGeometry placed = fixture.plot->clamped_geometry(target.width, target.height, QPoint(600, 500));
    EXPECT_EQ(window->geometry(), QRect(placed.x, placed.y, placed.width, placed.height));
    ASSERT_TRUE(fixture.plot->popup_plot());
    // The plot inside the view has its own popup switched off, so clicking in it does not open a
    // further view.
    EXPECT_FALSE(fixture.plot->popup_plot()->popup_enabled());
    EXPECT_EQ(fixture.plot->popup_plot()->points().get(), fixture.plot->points().get());  // shared, not copied

    // A second click brings back the existing window: no new window and no second registration.
    QApplication::sendEvent(fixture.plot.get(), &press);  // a second click raises the same window
    EXPECT_EQ(fixture.plot->popup_window(), window);
    EXPECT_EQ(fixture.recorder->registered.size(), 1u);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window, &leave);
    // Flushes pending deferred deletions, so that a `deleteLater` scheduled by the leave would
    // already have removed the window here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fixture.plot->popup_window(), window);

    window->close();
    // The pointer is cleared only after the event loop handles the close, so the test waits for
    // it.
    EXPECT_TRUE(run_events_until([&] { return fixture.plot->popup_window() == nullptr; }));
}

TEST(ScatterPlotWidget, RestingPointerOpensAGrowingHoverViewThatLeaveCloses) {
    PlotFixture fixture;
    fixture.plot->show();
    // Entering starts a timer instead of opening at once; `popup_pending` reports that timer.
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(700, 500));
    QApplication::sendEvent(fixture.plot.get(), &enter);
    EXPECT_TRUE(fixture.plot->popup_pending());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(fixture.plot.get(), &leave);  // leaving cancels the timer
    EXPECT_FALSE(fixture.plot->popup_pending());

    QApplication::sendEvent(fixture.plot.get(), &enter);
    ASSERT_TRUE(run_events_until([&] { return fixture.plot->popup_window() != nullptr; }));
    QWidget* window = fixture.plot->popup_window();
    EXPECT_TRUE(fixture.plot->popup_is_hover());
    // The hover view starts small and grows to the clamped target size over later events.
    const int first_width = window->width();  // 300 wide, or the least the controls need
    const PopupSize target = fixture.plot->popup_size(true);
    const PopupGeometry final_geometry = fixture.plot->clamped_geometry(target.width, target.height, QPoint(700, 500));
    EXPECT_LT(first_width, final_geometry.width);
    EXPECT_TRUE(run_events_until([&] { return window->size() == QSize(final_geometry.width, final_geometry.height); }));

    // Unlike the click view, the hover view closes when the pointer leaves it.
    QApplication::sendEvent(window, &leave);
    EXPECT_TRUE(run_events_until([&] { return fixture.plot->popup_window() == nullptr; }));
    EXPECT_FALSE(fixture.plot->popup_is_hover());
}

TEST(ScatterPlotWidget, HoverViewSurvivesALeaveDuringItsFileDialog) {
    TempProgramFolder folder;
    PlotFixture fixture;
    fixture.plot->show();
    // Opens the hover kind of view directly, without going through the timer.
    fixture.plot->open_popup(QPoint(600, 400), true);
    QPointer<QWidget> window = fixture.plot->popup_window();
    ASSERT_TRUE(window);
    fixture.recorder->save_answers.push_back(folder / "plot.svg");
    // Runs while the save dialog is open: a leave plus a flush of deferred deletions would close a
    // hover view that did not guard its dialog.
    fixture.recorder->during_dialog = [&] {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(window, &leave);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto* svg_button = window->findChild<QPushButton*>("plot_export_svg");
    ASSERT_TRUE(svg_button);
    svg_button->click();
    ASSERT_TRUE(window);
    // The file holds exactly the SVG text of the plot shown in the view.
    EXPECT_EQ(read_file_bytes(folder / "plot.svg"), fixture.plot->popup_plot()->to_svg());
    EXPECT_EQ(fixture.recorder->save_requests.at(0).title, "Grafik als SVG exportieren");
    // The proposed name is the title with its spaces turned into underscores, plus the extension
    // of the chosen format.
    EXPECT_EQ(fixture.recorder->save_requests.at(0).proposed, "Anz._vs_UncM.svg");
}

std::string file_start(const std::filesystem::path& path, size_t length) {
    return read_file_bytes(path).substr(0, length);
}

TEST(ScatterPlotWidget, RasterFilesBySignatureSizeAndQuality) {
    TempProgramFolder folder;
    PlotFixture fixture({point_at(10.0, 5.0), point_at(3.0, 1.0, true)}, "A & <B>");
    const auto save_as = [&](const std::string& extension, const std::filesystem::path& path) {
        fixture.recorder->save_answers.push_back(path);
        fixture.plot->export_raster(extension);
    };
    // A name without an extension gets the button's extension, so this writes plot.gif.
    save_as("gif", folder / "plot");  // no extension: the button's
    save_as("png", folder / "plot.png");
    save_as("bmp", folder / "plot.bmp");
    save_as("jpg", folder / "plot.jpg");
    save_as("gif", folder / "other.png");  // the name's extension decides ...
    save_as("jpg", folder / "still.png");  // ... except for JPG
    EXPECT_TRUE(fixture.recorder->errors.empty());
    EXPECT_EQ(fixture.recorder->save_requests.at(0).title, "Grafik als GIF exportieren");
    EXPECT_EQ(fixture.recorder->save_requests.at(0).proposed, "A_B.gif");
    EXPECT_EQ(fixture.recorder->save_requests.at(0).filter, "GIF (*.gif)");

    EXPECT_EQ(file_start(folder / "plot.gif", 4), "GIF8");
    EXPECT_EQ(file_start(folder / "plot.png", 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(file_start(folder / "other.png", 4), "\x89PNG");
    const std::string bmp = read_file_bytes(folder / "plot.bmp");
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // Offset 28 of a BMP is the bits-per-pixel field of its info header. A value of 24 means RGB
    // with no alpha.
    EXPECT_EQ(static_cast<int>(bmp.at(28)), 24);  // bits per pixel
    for (const char* name : {"plot.gif", "plot.png", "plot.bmp", "plot.jpg", "still.png"}) {
        EXPECT_EQ(QImage(QString::fromStdString((folder / name).string())).size(), QSize(400, 300)) << name;
    }
    for (const char* name : {"plot.jpg", "still.png"}) {
        const std::string jpeg = read_file_bytes(folder / name);
        EXPECT_EQ(jpeg.substr(0, 2), "\xff\xd8") << name;
        // The first quantisation table at quality 95: the standard luminance table scaled to a tenth.
        const size_t table = jpeg.find("\xff\xdb");
        ASSERT_NE(table, std::string::npos);
        // The table values start 5 bytes after the 0xFFDB marker: 2 marker bytes, 2 length bytes
        // and 1 precision/id byte.
        const std::string values = jpeg.substr(table + 5, 8);
        EXPECT_EQ(values, std::string("\x02\x01\x01\x01\x01\x01\x02\x01", 8)) << name;
    }

    // A failed write is logged and shown, and leaves no file.
    write_file_atomic(folder / "blocker", "x");
    // "blocker" is a file, so no folder can be created under it and the write fails.
    save_as("png", folder / "blocker" / "plot.png");
    ASSERT_EQ(fixture.recorder->errors.size(), 1u);
    EXPECT_TRUE(fixture.recorder->errors[0].startsWith("PNG-Export fehlgeschlagen"))
        << fixture.recorder->errors[0].toStdString();
    EXPECT_FALSE(fixture.recorder->log.empty());
    // An unknown extension in the chosen name is reported as an error rather than written.
    save_as("png", folder / "plot.xyz");
    ASSERT_EQ(fixture.recorder->errors.size(), 2u);
    EXPECT_TRUE(fixture.recorder->errors[1].contains("Unbekanntes Bildformat: .xyz"));
    // Cancelled: nothing.
    fixture.plot->export_raster("png");
    // The error count stays at two, because a cancelled dialog is not treated as an error.
    EXPECT_EQ(fixture.recorder->errors.size(), 2u);
}

TEST(ScatterPlotWidget, CopyPutsTheImageOrFallsBackToTheDataText) {
    PlotFixture fixture;
    fixture.plot->copy_plot_data();
    ASSERT_EQ(fixture.recorder->clipboard_images.size(), 1u);
    EXPECT_EQ(fixture.recorder->clipboard_images[0].size(), QSize(400, 300));
    // The clipboard image is 24-bit RGB, with no alpha channel.
    EXPECT_EQ(fixture.recorder->clipboard_images[0].format(), QImage::Format_RGB888);
    EXPECT_TRUE(fixture.recorder->warnings.empty());

    // When the image cannot be placed on the clipboard, the data text goes there instead. The
    // warning ends with the failure's own message.
    fixture.recorder->clipboard_image_fails = true;
    fixture.plot->copy_plot_data();
    ASSERT_EQ(fixture.recorder->clipboard_texts.size(), 1u);
    EXPECT_EQ(fixture.recorder->clipboard_texts[0].toStdString(), fixture.plot->plot_data_text());
    ASSERT_EQ(fixture.recorder->warnings.size(), 1u);
    EXPECT_EQ(fixture.recorder->warnings[0],
              "Grafik konnte nicht als Bild kopiert werden; Daten wurden als Text kopiert.\nZwischenablage belegt");
}

}  // namespace
}  // namespace orvanta
