#include "plots/popup_geometry.hpp"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(PopupGeometry, TargetSizePerOpeningAndScreen) {
    const struct {
        bool animated;
        int screen_width, screen_height, plot_height;
        PopupSize size;
    } cases[] = {
        {false, 1920, 1080, 150, {1020, 680}},  // a click: 680 high
        {true, 1920, 1080, 150, {660, 440}},    // hovering: twice the plot counted as 220
        {true, 1920, 1080, 400, {1200, 800}},   // twice a tall plot
        {true, 1920, 800, 400, {1050, 700}},    // at most the screen less 100
        {false, 800, 1080, 150, {740, 493}},    // width cut to the screen less 60, height follows
        {false, 100, 100, 150, {570, 380}},     // a tiny screen counts as 640 x 480
    };
    for (const auto& c : cases) {
        EXPECT_EQ(popup_size(c.animated, c.screen_width, c.screen_height, c.plot_height), c.size)
            << c.animated << " " << c.screen_width << "x" << c.screen_height << " " << c.plot_height;
    }
}

TEST(PopupGeometry, PlacementKeepsClearOfTheScreenEdges) {
    const struct {
        int width, height, x, y, screen_width, screen_height;
        std::string text;
    } cases[] = {
        {300, 200, 500, 400, 1920, 1080, "300x200+420+320"},     // 80 left of and above the pointer
        {300, 200, 50, 60, 1920, 1080, "300x200+34+34"},         // not closer than 34 to the left and top
        {300, 200, 1900, 1070, 1920, 1080, "300x200+1586+798"},  // 34 from the right, 82 from the bottom
        {3000, 2000, 10, 10, 1920, 1080, "1852x964+34+34"},      // cut to the screen less its margins
        {300, 200, 500, 400, 100, 100, "300x200+306+198"},       // a tiny screen counts as 640 x 480
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clamped_geometry(c.width, c.height, c.x, c.y, c.screen_width, c.screen_height).text(), c.text);
    }
}

TEST(PopupGeometry, GrowthInTenSteps) {
    const PopupSize start{POPUP_START_WIDTH, POPUP_START_HEIGHT};
    const PopupSize target{661, 441};
    EXPECT_EQ(popup_growth_size(start, target, 1), (PopupSize{336, 224}));
    EXPECT_EQ(popup_growth_size(start, target, 5), (PopupSize{480, 320}));
    EXPECT_EQ(popup_growth_size(start, target, 10), target);
}

}  // namespace
}  // namespace orvanta
