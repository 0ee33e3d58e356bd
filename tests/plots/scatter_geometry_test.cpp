/*
 * Tests the scatter-plot layout by checking the drawing that scatter_drawing returns as plain
 * data: plotted pixel positions, circles, lines and texts. Texts are found by their content with
 * find_text, so their order does not matter. Lines are checked by index, which pins their order:
 * the two axis lines, then the Y grid lines, then the X tick marks. Axis ranges, the log
 * transform, nearest-point lookup and colour parsing are also tested on their own. The worked
 * numbers come from the margins of a 400 x 300 canvas, whose plot area spans 70..376 across and
 * 34..254 down.
 */
#include "plots/scatter_geometry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvanta {
namespace {

// Sets only the fields these tests vary and leaves the rest at PlotPoint's defaults; an absent x
// or y makes the point incomplete, and such points are not plotted.
PlotPoint point_at(std::optional<double> x, std::optional<double> y, bool comet = false,
                   std::optional<std::string> colour = std::nullopt) {
    PlotPoint point;
    point.x = x;
    point.y = y;
    point.is_comet = comet;
    point.color = std::move(colour);
    return point;
}

// Returns the first text whose content matches exactly, or null when none does, so tests can
// assert that a text is present as well as that it is absent.
const PlotText* find_text(const ScatterDrawing& drawing, std::string_view content) {
    for (const PlotText& text : drawing.texts) {
        if (text.text == content) return &text;
    }
    return nullptr;
}

// A pixel x is 70 + value / axis max * 306, and a pixel y is 254 - value / axis max * 220, because
// Y grows downwards on the canvas.
TEST(ScatterGeometry, OnePointOnA400By300CanvasLandsWhereTheMarginsPutIt) {
    ScatterSettings settings;
    settings.title = "Anz. vs UncM";
    settings.x_label = "Anz.";
    settings.y_label = "UncM";
    settings.color = "#2ca02c";
    const ScatterDrawing drawing = scatter_drawing(settings, {point_at(10.0, 5.0)}, 400, 300);

    // Plot area: left 70, top 34, 306 x 220. X: 10 * 1.08 ticked by 5 up to 15; Y: 5 * 1.08 by 2 up to 6.
    ASSERT_EQ(drawing.plotted.size(), 1u);
    // 10 of an axis that runs up to 15 is two thirds of 306 pixels, so 70 + 204 = 274.
    EXPECT_DOUBLE_EQ(drawing.plotted[0].x, 70.0 + 10.0 / 15.0 * 306.0);  // 274
    // 5 of 6 is five sixths of 220, which is 183.33 above the bottom edge 254, giving 70.67.
    EXPECT_DOUBLE_EQ(drawing.plotted[0].y, 254.0 - 5.0 / 6.0 * 220.0);   // 70.67
    ASSERT_EQ(drawing.circles.size(), 1u);
    // With no colour of its own, the point takes the settings colour, parsed to an RGB integer,
    // for both its outline and its fill.
    EXPECT_EQ(drawing.circles[0].outline, 0x2ca02cu);
    EXPECT_EQ(drawing.circles[0].fill, 0x2ca02cu);

    // Axis lines, then four Y grid lines (the one at 0 in the axis colour), then four X tick marks.
    ASSERT_EQ(drawing.lines.size(), 2u + 4u + 4u);
    // The Y axis runs down the left edge of the plot area, from its top 34 to its bottom 254.
    EXPECT_EQ((std::vector<double>{drawing.lines[0].x1, drawing.lines[0].y1, drawing.lines[0].x2, drawing.lines[0].y2}),
              (std::vector<double>{70, 34, 70, 254}));
    // The X axis runs along the bottom edge, from the left edge 70 to 70 + 306 = 376.
    EXPECT_EQ((std::vector<double>{drawing.lines[1].x1, drawing.lines[1].y1, drawing.lines[1].x2, drawing.lines[1].y2}),
              (std::vector<double>{70, 254, 376, 254}));
    // The first grid line is the one at value 0, so it lies on the bottom edge 254, and it starts
    // at 66, 4 pixels left of the axis.
    EXPECT_EQ(drawing.lines[2].colour, AXIS_RGB);
    EXPECT_DOUBLE_EQ(drawing.lines[2].y1, 254.0);
    EXPECT_DOUBLE_EQ(drawing.lines[2].x1, 66.0);
    EXPECT_EQ(drawing.lines[3].colour, GRID_RGB);
    // The Y ticks 0, 2, 4 and 6 split the 220 pixels into thirds, so tick 2 lies 73.33 above the
    // bottom edge.
    EXPECT_NEAR(drawing.lines[3].y1, 254.0 - 220.0 / 3.0, 1e-9);
    // Indices 6 to 9 hold the four X tick marks, so index 9 is the last tick, 15, on the right
    // edge 376.
    EXPECT_DOUBLE_EQ(drawing.lines[9].x1, 376.0);  // X tick 15 at the right edge, 4 pixels down
    EXPECT_DOUBLE_EQ(drawing.lines[9].y2, 258.0);

    const PlotText* title = find_text(drawing, "Anz. vs UncM");
    ASSERT_TRUE(title);
    // The title is centred over the whole 400-pixel width, not over the plot area.
    EXPECT_EQ(std::make_pair(title->x, title->y), std::make_pair(200.0, 16.0));
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->point_size, 10);
    const PlotText* y_caption = find_text(drawing, "UncM");
    ASSERT_TRUE(y_caption);
    EXPECT_TRUE(y_caption->upward);
    // The Y caption is set upward, 16 pixels from the left, at the vertical middle of the plot
    // area: 34 + 220 / 2 = 144.
    EXPECT_EQ(std::make_pair(y_caption->x, y_caption->y), std::make_pair(16.0, 144.0));
    const PlotText* x_caption = find_text(drawing, "Anz.");
    ASSERT_TRUE(x_caption);
    // The X caption is centred under the plot area, at 70 + 306 / 2 = 223, not under the canvas at
    // 200.
    EXPECT_EQ(std::make_pair(x_caption->x, x_caption->y), std::make_pair(223.0, 286.0));
    const PlotText* y_label = find_text(drawing, "6.0");
    ASSERT_TRUE(y_label);
    EXPECT_EQ(y_label->anchor, TextAnchor::right_end);
    // Y tick labels end 8 pixels left of the axis (70 - 8 = 62) and sit level with their tick; 6.0
    // is the top tick, at 34.
    EXPECT_EQ(std::make_pair(y_label->x, y_label->y), std::make_pair(62.0, 34.0));
    const PlotText* x_label = find_text(drawing, "15.0");
    ASSERT_TRUE(x_label);
    // X tick labels are centred on their tick, 12 pixels below the bottom edge 254.
    EXPECT_EQ(std::make_pair(x_label->x, x_label->y), std::make_pair(376.0, 266.0));
    // The no-data message appears only when there is no complete point.
    EXPECT_FALSE(find_text(drawing, "Keine Daten"));
}

TEST(ScatterGeometry, RangesPerAxisKind) {
    // For example, 0.4..2.3 on an unc axis starts at 0 and rises to 3 in steps of 1, while signed
    // -3.2..5.1 keeps its negative side and steps by 5, giving -5..10.
    const struct {
        std::vector<double> values;
        std::string_view kind;
        FlatRange flat;
        double min, max;
        std::vector<double> ticks;
    } cases[] = {
        {{0.0, 30.0}, "hours", FlatRange::raise_by_one, 0, 40, {0, 10, 20, 30, 40}},
        {{0.4, 2.3}, "unc", FlatRange::raise_by_one, 0, 3, {0, 1, 2, 3}},
        {{-3.2, 5.1}, "signed", FlatRange::raise_by_one, -5, 10, {-5, 0, 5, 10}},
        {{1.0}, "obs", FlatRange::raise_by_one, 0, 2, {0, 1, 2}},
        // Negatives count as 0 on a "number" axis; all at 0 is widened to 0..1.08 (canvas) ...
        {{-4.0, -1.0}, "number", FlatRange::raise_by_one, 0, 2, {0, 1, 2}},
        // ... or left flat (SVG): the smallest step still gives one tick above 0.
        {{0.0}, "unc", FlatRange::keep, 0, 0.1, {0, 0.1}},
        {{2.0}, "signed", FlatRange::keep, 2, 2.5, {2, 2.5}},
        {{2.0}, "signed", FlatRange::raise_by_one, 2, 3, {2, 2.5, 3}},
        {{}, "number", FlatRange::raise_by_one, 0, 1, {}},
    };
    for (const auto& c : cases) {
        // The third argument decides how a set of equal values is widened: raise_by_one lifts the
        // top, while keep lets the smallest step supply the only tick above the value.
        const AxisRange range = axis_range(c.values, c.kind, c.flat);
        EXPECT_DOUBLE_EQ(range.min, c.min) << c.kind;
        EXPECT_DOUBLE_EQ(range.max, c.max) << c.kind;
        EXPECT_EQ(range.ticks, c.ticks) << c.kind;
    }
}

// A linear axis plots negatives beyond the start of the axis; with log_x the transform turns
// negatives into 0 before log1p.
TEST(ScatterGeometry, NegativeValuesOnLinearAndLogarithmicAxes) {
    const std::vector<PlotPoint> points{point_at(-2.0, 1.0), point_at(10.0, 1.0)};
    ScatterSettings settings;
    const ScatterDrawing linear = scatter_drawing(settings, points, 400, 300);
    ASSERT_EQ(linear.plotted.size(), 2u);
    // X axis 0..15: the negative point lies left of the axis start.
    EXPECT_DOUBLE_EQ(linear.plotted[0].x, 70.0 - 2.0 / 15.0 * 306.0);
    // Log scaling also adds a right-aligned note that names the logged axes, joined by a comma
    // when both are logged.
    settings.log_x = true;
    const ScatterDrawing log = scatter_drawing(settings, points, 400, 300);
    // -2 transforms to 0, which is the start of the axis, so the point lands exactly on the left
    // edge 70.
    EXPECT_DOUBLE_EQ(log.plotted[0].x, 70.0);
    // 10 maps to log1p(10) on an axis whose top, 15, maps to log1p(15).
    EXPECT_DOUBLE_EQ(log.plotted[1].x, 70.0 + std::log1p(10.0) / std::log1p(15.0) * 306.0);
    ASSERT_TRUE(find_text(log, "log X"));
    EXPECT_EQ(find_text(log, "log X")->anchor, TextAnchor::right_end);
    // 392 is 8 pixels short of the canvas width of 400.
    EXPECT_EQ(find_text(log, "log X")->x, 392.0);
    settings.log_y = true;
    EXPECT_TRUE(find_text(scatter_drawing(settings, points, 400, 300), "log X, log Y"));
    settings.log_x = false;
    EXPECT_TRUE(find_text(scatter_drawing(settings, points, 400, 300), "log Y"));

    // The transform itself.
    EXPECT_DOUBLE_EQ(transform_value(-5.0, false), -5.0);
    // On a log axis a negative value becomes 0 instead of being passed to log1p.
    EXPECT_DOUBLE_EQ(transform_value(-5.0, true), 0.0);
    // e^2 - 1 comes back as 2, which shows that the transform is log(1 + v).
    EXPECT_DOUBLE_EQ(transform_value(std::exp(2.0) - 1.0, true), 2.0);
}

// Labels of the canvas's tick labels along one axis: (position, text) of those drawn.
std::vector<std::pair<double, std::string>> drawn_tick_labels(const ScatterDrawing& drawing, double at_y) {
    std::vector<std::pair<double, std::string>> labels;
    for (const PlotText& text : drawing.texts) {
        // The colour separates tick labels from the title and the captions, and the y separates
        // the labels of one axis from those of the other.
        if (text.y == at_y && text.colour == TICK_LABEL_RGB) labels.emplace_back(text.x, text.text);
    }
    return labels;
}

// For every width and scale, neighbouring X labels must not overlap, neighbouring Y labels must be
// at least one label height apart, and every tick must keep its mark.
TEST(ScatterGeometry, LogarithmicAxesLeaveOutCrowdedTickLabels) {
    // Publication minus last submission in hours up to 40: on the log X axis 30:00 and 40:00 lie
    // about 20 px apart on a plot of the main window's width; every tick keeps its mark.
    std::vector<PlotPoint> points;
    for (double hours : {0.5, 2.0, 5.0, 12.0, 37.0}) points.push_back(point_at(hours, hours));
    ScatterSettings settings;
    settings.x_kind = "hours";
    settings.y_kind = "hours";
    for (const int width : {300, 400, 900}) {
        for (const bool log_scale : {false, true}) {
            SCOPED_TRACE(testing::Message() << width << (log_scale ? " log" : " linear"));
            settings.log_x = log_scale;
            settings.log_y = log_scale;
            const ScatterDrawing drawing = scatter_drawing(settings, points, width, 200);
            // The plot area is recomputed from the canvas margins to find the X labels, which sit
            // 12 pixels below its bottom edge.
            const PlotArea area = plot_area(width, 200, CANVAS_MARGINS);
            const auto x_labels = drawn_tick_labels(drawing, area.bottom() + 12);
            ASSERT_GE(x_labels.size(), 2u);
            EXPECT_EQ(x_labels.front().second, "00:00");
            for (size_t i = 1; i < x_labels.size(); ++i) {
                // Centred labels of widths a and b overlap unless their centres are at least (a +
                // b) / 2 apart; 8 is the tick-label point size, converted to pixels.
                const double room = (tick_label_width(x_labels[i].second, points_to_pixels(8)) +
                                     tick_label_width(x_labels[i - 1].second, points_to_pixels(8))) / 2.0;
                EXPECT_GE(x_labels[i].first - x_labels[i - 1].first, room) << x_labels[i].second;
            }
            std::vector<double> y_positions;
            for (const PlotText& text : drawing.texts) {
                // The Y tick labels are the right-aligned texts in the tick-label colour; they are
                // listed from the bottom up, so each earlier y is larger.
                if (text.anchor == TextAnchor::right_end && text.colour == TICK_LABEL_RGB) y_positions.push_back(text.y);
            }
            for (size_t i = 1; i < y_positions.size(); ++i)
                EXPECT_GE(y_positions[i - 1] - y_positions[i], tick_label_height(points_to_pixels(8)));
            // Tick marks below the X axis: one per tick, labelled or not.
            const auto marks = std::count_if(drawing.lines.begin(), drawing.lines.end(), [&](const PlotLine& line) {
                // A tick mark is a line that runs from the bottom edge of the plot area 4 pixels
                // down.
                return line.y1 == area.bottom() && line.y2 == area.bottom() + 4;
            });
            // The expected count comes from the range over all complete x values, so log scaling
            // changes which labels are drawn but not how many ticks there are.
            EXPECT_EQ(static_cast<size_t>(marks), axis_range(complete_values(points, PlotAxis::x), "hours").ticks.size());
            // At 400 pixels the log axis crowds its high ticks, so at least one label must be
            // dropped; at 900 pixels on a linear axis every label fits.
            if (log_scale && width == 400) {
                EXPECT_LT(x_labels.size(), static_cast<size_t>(marks));
            }
            if (!log_scale && width == 900) {
                EXPECT_EQ(x_labels.size(), static_cast<size_t>(marks));
            }
        }
    }
}

TEST(ScatterGeometry, SignedAxisDrawsItsZeroGridLineInTheAxisColour) {
    ScatterSettings settings;
    settings.y_kind = "signed";
    const ScatterDrawing drawing = scatter_drawing(settings, {point_at(1.0, -3.2), point_at(2.0, 5.1)}, 400, 300);
    std::vector<std::pair<double, PlotRgb>> grid;
    // Indices 2 to 5 skip the two axis lines and read the four Y grid lines.
    for (size_t i = 2; i < 6; ++i) grid.emplace_back(drawing.lines[i].y1, drawing.lines[i].colour);
    // Ticks -5, 0, 5, 10 over 220 pixels.
    EXPECT_EQ(
        grid,
        (std::vector<std::pair<double, PlotRgb>>{
            {254.0, GRID_RGB}, {254.0 - 220.0 / 3.0, AXIS_RGB}, {254.0 - 440.0 / 3.0, GRID_RGB}, {34.0, GRID_RGB}}));
    // Negative tick labels keep their sign and one decimal.
    EXPECT_TRUE(find_text(drawing, "-5.0"));
}

TEST(ScatterGeometry, IncompletePointsAndNoData) {
    ScatterSettings settings;
    settings.title = "Leer";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A point missing x or y, or holding NaN, counts as incomplete, so none of these three is
    // drawn.
    const ScatterDrawing drawing =
        scatter_drawing(settings, {point_at(std::nullopt, 1.0), point_at(1.0, std::nullopt), point_at(nan, 1.0)}, 100, 50);
    // Drawn as 260 x 180: title, axes and captions, then the message in the middle.
    EXPECT_EQ(drawing.width, 260);
    EXPECT_EQ(drawing.height, 180);
    const PlotText* message = find_text(drawing, "Keine Daten");
    ASSERT_TRUE(message);
    // The message sits in the middle of the enlarged drawing: 260 / 2 = 130 and 180 / 2 = 90.
    EXPECT_EQ(std::make_pair(message->x, message->y), std::make_pair(130.0, 90.0));
    EXPECT_EQ(message->colour, NO_DATA_RGB);
    EXPECT_TRUE(drawing.circles.empty());
    EXPECT_TRUE(drawing.plotted.empty());
    // Only the two axis lines are drawn: there are no grid lines or tick marks without data.
    EXPECT_EQ(drawing.lines.size(), 2u);
    // plot_area alone does not enlarge the canvas; the 260 x 180 size comes from scatter_drawing.
    EXPECT_EQ(plot_area(100, 50, CANVAS_MARGINS).width, 10);
}

// A point's own colour replaces the settings colour when it parses, and one that does not parse,
// such as "kaputt", falls back to the settings colour. A comet keeps its outline colour but gets a
// white fill.
TEST(ScatterGeometry, PointColoursAndHollowComets) {
    ScatterSettings settings;
    settings.color = "#1F77B4";
    const ScatterDrawing drawing =
        scatter_drawing(settings,
                        {point_at(1.0, 1.0), point_at(2.0, 2.0, true), point_at(3.0, 3.0, false, "#d99a00"),
                         point_at(4.0, 4.0, true, "#d62728"), point_at(5.0, 5.0, false, "kaputt")},
                        400, 300);
    ASSERT_EQ(drawing.circles.size(), 5u);
    const std::vector<std::pair<PlotRgb, PlotRgb>> expected{
        {0x1f77b4, 0x1f77b4}, {0x1f77b4, 0xffffff}, {0xd99a00, 0xd99a00}, {0xd62728, 0xffffff}, {0x1f77b4, 0x1f77b4}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(std::make_pair(drawing.circles[i].outline, drawing.circles[i].fill), expected[i]) << i;
        // Each plotted entry keeps the input position of its point, so it can be mapped back to
        // the caller's list.
        EXPECT_EQ(drawing.plotted[i].index, i);
    }
}

// The result is the position in the plotted list, not the stored index, of the closest point
// within 10 pixels, bounds included.
TEST(ScatterGeometry, NearestPointWithinTenPixelsEarlierWinsATie) {
    const std::vector<PlottedPoint> plotted{{100, 100, 0}, {120, 100, 1}, {110, 100, 2}, {300, 300, 3}};
    // (110,100) is exactly 10 away, while (100,100) and (120,100) are about 14.1 away.
    EXPECT_EQ(nearest_plotted_point(plotted, 110, 110), 2u);  // exactly 10 pixels
    EXPECT_EQ(nearest_plotted_point(plotted, 110, 110.1), std::nullopt);
    // (105,100) is 5 from both point 0 and point 2, and the earlier one in the list wins.
    EXPECT_EQ(nearest_plotted_point(plotted, 105, 100), 0u);  // tie between 0 and 2: first drawn
    // 4 from point 1 and 6 from point 2.
    EXPECT_EQ(nearest_plotted_point(plotted, 116, 100), 1u);
    EXPECT_EQ(nearest_plotted_point({}, 0, 0), std::nullopt);
    const std::vector<PlottedPoint> same{{10, 10, 7}, {10, 10, 8}};
    // The result is the list position 0, even though the stored index is 7.
    EXPECT_EQ(nearest_plotted_point(same, 10, 10), 0u);
}

TEST(ScatterGeometry, ColourTexts) {
    // Only # followed by exactly six hex digits is accepted, in either case.
    EXPECT_EQ(parse_plot_colour("#d34a32"), 0xd34a32u);
    EXPECT_EQ(parse_plot_colour("#FFFFFF"), 0xffffffu);
    for (const std::string_view bad : {"", "#fff", "d34a32", "#d34a3g", "#d34a320"}) {
        EXPECT_EQ(parse_plot_colour(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace orvanta
