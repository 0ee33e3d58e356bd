/*
 * Restores saved window and column settings against the current screens. fit_window_to_screens
 * picks the usable screen the saved rectangle overlaps most, or the first usable screen when none
 * overlaps. It clamps the size to that screen and the minimum, then moves the position in until
 * the window lies on it. A remembered column width is accepted only within range, and a sort
 * column only when its id names a table column.
 */
#include "presentation/window_placement.hpp"

#include <algorithm>

#include "presentation/table_columns.hpp"

namespace orvanta {

namespace {

long overlap_area(const ScreenRect& a, const ScreenRect& b) {
    // Right and bottom edges are summed as long. Rectangles that only touch or lie apart give a
    // non-positive extent and an area of 0.
    const long width = std::min(long{a.x} + a.width, long{b.x} + b.width) - std::max(a.x, b.x);
    const long height = std::min(long{a.y} + a.height, long{b.y} + b.height) - std::max(a.y, b.y);
    return width > 0 && height > 0 ? width * height : 0;
}

// The start of a length on a span of the screen: moved in until its end lies on the screen, then
// until its start does.
int fitted_start(int start, int length, int screen_start, int screen_length) {
    // A screen spanning 0 to 1920 with an 800-wide window at x 1500 gives an end limit of 1120, so
    // x becomes 1120. A window wider than the screen gets an end limit below the screen start and
    // is pushed back to that start, keeping its left edge visible.
    const long end_limit = static_cast<long>(screen_start) + screen_length - length;
    const long moved = std::min<long>(start, end_limit);
    return static_cast<int>(std::max<long>(moved, screen_start));
}

}  // namespace

std::optional<ScreenRect> fit_window_to_screens(const ScreenRect& saved, std::span<const ScreenRect> screens,
                                                int min_width, int min_height) {
    if (saved.width <= 0 || saved.height <= 0) return std::nullopt;
    const ScreenRect* chosen = nullptr;
    long best = 0;
    for (const ScreenRect& screen : screens) {
        if (screen.width <= 0 || screen.height <= 0) continue;
        if (chosen == nullptr) chosen = &screen;  // the primary screen, unless another overlaps
        const long area = overlap_area(saved, screen);
        // Strict > keeps the earlier screen on ties, and with no overlap at all the first usable
        // screen stays chosen.
        if (area > best) {
            best = area;
            chosen = &screen;
        }
    }
    if (chosen == nullptr) return std::nullopt;
    ScreenRect fitted;
    // The minimum wins over the screen size: a min_width of 1000 on an 800-wide screen gives 1000,
    // which fitted_start then aligns with the screen's start.
    fitted.width = std::max(std::min(saved.width, chosen->width), min_width);
    fitted.height = std::max(std::min(saved.height, chosen->height), min_height);
    fitted.x = fitted_start(saved.x, fitted.width, chosen->x, chosen->width);
    fitted.y = fitted_start(saved.y, fitted.height, chosen->y, chosen->height);
    return fitted;
}

std::optional<int> remembered_column_width(long width) {
    // Widths outside 10 to 2000 give nothing.
    if (width < 10 || width > 2000) return std::nullopt;
    return static_cast<int>(width);
}

bool known_sort_column(std::string_view column_id) { return table_column_index(column_id).has_value(); }

}  // namespace orvanta
