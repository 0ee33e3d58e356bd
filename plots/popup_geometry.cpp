/*
 * Computes the size and screen position of a plot's enlarged view. popup_size picks the target
 * size, popup_growth_size steps from the start size towards it, and clamped_geometry fits a size
 * placed at the pointer onto the screen. text() gives the "WxH+X+Y" form of the result.
 */
#include "plots/popup_geometry.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace orvanta {

namespace {

constexpr int SCREEN_MARGIN = 34;

int screen_width_at_least(int width) {
    return std::max(640, width);
}
int screen_height_at_least(int height) {
    return std::max(480, height);
}

}  // namespace

PopupSize popup_size(bool animated, int screen_width, int screen_height, int plot_height) {
    const int sw = screen_width_at_least(screen_width);
    const int sh = screen_height_at_least(screen_height);
    PopupSize size;
    size.height =
        animated ? std::max(260, std::min(sh - 100, 2 * std::max(220, plot_height))) : std::min(680, sh - 100);
    size.width = static_cast<int>(size.height * 1.5);
    if (size.width > sw - 60) {
        size.width = sw - 60;
        // The height is recomputed from the capped width so the 3:2 ratio holds.
        size.height = static_cast<int>(size.width / 1.5);
    }
    return size;
}

std::string PopupGeometry::text() const {
    return fmt::format("{}x{}+{}+{}", width, height, x, y);
}

PopupGeometry clamped_geometry(int width, int height, int pointer_x, int pointer_y, int screen_width,
                               int screen_height) {
    const int sw = screen_width_at_least(screen_width);
    const int sh = screen_height_at_least(screen_height);
    PopupGeometry geometry;
    geometry.width = std::min(width, sw - 2 * SCREEN_MARGIN);
    geometry.height = std::min(height, sh - 116);
    geometry.x =
        std::min(std::max(SCREEN_MARGIN, pointer_x - 80), std::max(SCREEN_MARGIN, sw - geometry.width - SCREEN_MARGIN));
    geometry.y = std::min(std::max(SCREEN_MARGIN, pointer_y - 80), std::max(SCREEN_MARGIN, sh - geometry.height - 82));
    return geometry;
}

PopupSize popup_growth_size(PopupSize start, PopupSize target, int step) {
    const auto grown = [step](int from, int to) {
        // Step 0 gives the start size and step 10 the target exactly; for example, a width from
        // 300 towards 660 at step 5 gives 480.
        return static_cast<int>(from + static_cast<double>(to - from) * step / POPUP_GROWTH_STEPS);
    };
    return {grown(start.width, target.width), grown(start.height, target.height)};
}

}  // namespace orvanta
