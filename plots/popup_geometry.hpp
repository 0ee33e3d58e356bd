#pragma once
// Size and screen placement of a plot's enlarged view.
#include <string>

namespace orvanta {

struct PopupSize {
    int width = 0;
    int height = 0;
    bool operator==(const PopupSize&) const = default;
};

// The target size: a view opened by hovering grows to twice the plot's height (the plot counted as
// at least 220 high; at most the screen height less 100, at least 260); one opened by a click is
// 680 high, at most the screen height less 100. The width is 1.5 times the height, at most the screen width less 60.
// Screens count as at least 640x480.
PopupSize popup_size(bool animated, int screen_width, int screen_height, int plot_height);

struct PopupGeometry {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    bool operator==(const PopupGeometry&) const = default;
    // "{width}x{height}+{x}+{y}"
    std::string text() const;
};

// The size cut to the screen less its margins, the top-left corner 80 pixels left of and above the
// pointer, kept 34 pixels from the left, right and top edges and 82 from the bottom edge.
PopupGeometry clamped_geometry(int width, int height, int pointer_x, int pointer_y, int screen_width,
                               int screen_height);

inline constexpr int POPUP_START_WIDTH = 300;
inline constexpr int POPUP_START_HEIGHT = 200;
inline constexpr int POPUP_GROWTH_STEPS = 10;
inline constexpr int POPUP_GROWTH_INTERVAL_MS = 100;
inline constexpr int POPUP_HOVER_DELAY_MS = 3000;

// The size at growth step `step` (1 to 10) from the start size to the target, cut to whole pixels.
PopupSize popup_growth_size(PopupSize start, PopupSize target, int step);

}  // namespace orvanta
