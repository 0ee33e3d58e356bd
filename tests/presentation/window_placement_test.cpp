// A remembered window fitted onto the screens there are at the next start, and the checks of a
// remembered table layout.
#include <gtest/gtest.h>

#include <vector>

#include "presentation/window_placement.hpp"

namespace orvanta {
namespace {

TEST(WindowPlacement, SavedPlaceFittedOntoTheScreensOfNow) {
    const ScreenRect laptop{0, 0, 1920, 1050};      // primary, free area below a panel
    const ScreenRect right{1920, 0, 2560, 1400};   // a second screen to the right
    const ScreenRect small{0, 0, 1024, 700};
    // Each case pairs a saved rectangle and the current screens with the expected result; nullopt
    // means no place is fitted and the default is used.
    const struct {
        const char* name;
        ScreenRect saved;
        std::vector<ScreenRect> screens;
        // The expected rectangle: x, y, width and height in the order of the ScreenRect literals
        // above.
        std::optional<ScreenRect> fitted;
    } cases[] = {
        {"fits as it is", {100, 80, 1240, 820}, {laptop}, ScreenRect{100, 80, 1240, 820}},
        {"on the second screen", {2100, 100, 1240, 820}, {laptop, right}, ScreenRect{2100, 100, 1240, 820}},
        {"second screen gone: onto the primary, moved in", {2100, 100, 1240, 820}, {laptop},
         ScreenRect{680, 100, 1240, 820}},
        {"mostly on the second screen: stays there", {1800, 50, 1240, 820}, {laptop, right},
         ScreenRect{1920, 50, 1240, 820}},
        {"off the top and left", {-500, -300, 1240, 820}, {laptop}, ScreenRect{0, 0, 1240, 820}},
        {"larger than the screen: its size, at its corner", {-20, -20, 2600, 1600}, {laptop},
         ScreenRect{0, 0, 1920, 1050}},
        {"screen below the minimum: the minimum, top-left", {50, 50, 1240, 820}, {small},
         ScreenRect{0, 0, 1024, 700}},
        {"minimum wins over a small saved size", {10, 10, 300, 200}, {laptop}, ScreenRect{10, 10, 980, 650}},
        {"far away, overlapping nothing: primary", {90000, 90000, 1240, 820}, {right, laptop},
         ScreenRect{3240, 580, 1240, 820}},
        {"no size: default", {100, 100, 0, 820}, {laptop}, std::nullopt},
        {"negative size: default", {100, 100, -5, -5}, {laptop}, std::nullopt},
        {"no screen: default", {100, 100, 1240, 820}, {}, std::nullopt},
        {"only empty screens: default", {100, 100, 1240, 820}, {ScreenRect{0, 0, 0, 0}}, std::nullopt},
        {"huge values do not overflow", {2147483000, 2147483000, 2147483000, 2147483000}, {laptop},
         ScreenRect{0, 0, 1920, 1050}},
    };
    // For "second screen gone", the window is pushed left until it ends at the laptop edge: 1920 −
    // 1240 = 680. For "far away", the first screen listed counts as primary and the window lands
    // at its bottom-right corner: 1920 + 2560 − 1240 = 3240 and 1400 − 820 = 580.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 980 and 650 are the minimum width and height, as "minimum wins" shows when 300×200 grows
        // to 980×650.
        EXPECT_EQ(fit_window_to_screens(c.saved, c.screens, 980, 650), c.fitted);
    }
}

// Widths from 10 to 2000 inclusive are kept and anything else is dropped; sort column ids must
// match exactly, with no change of case and no trimming.
TEST(WindowPlacement, RememberedColumnWidthsAndSortColumn) {
    EXPECT_EQ(remembered_column_width(120), 120);
    EXPECT_EQ(remembered_column_width(10), 10);
    EXPECT_EQ(remembered_column_width(2000), 2000);
    EXPECT_EQ(remembered_column_width(9), std::nullopt);
    EXPECT_EQ(remembered_column_width(-1), std::nullopt);
    EXPECT_EQ(remembered_column_width(2001), std::nullopt);
    for (const char* id : {"mpec", "pd", "source", "unc_mpec"}) EXPECT_TRUE(known_sort_column(id)) << id;
    for (const char* id : {"", "own", "PD", "pd ", "Publ."}) EXPECT_FALSE(known_sort_column(id)) << id;
}

}  // namespace
}  // namespace orvanta
