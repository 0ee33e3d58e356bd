#pragma once
// Where a remembered window goes at the next start: its saved place and size fitted onto the
// screens that exist now, and the checks a remembered table layout passes before it is used.
#include <optional>
#include <span>
#include <string_view>

namespace orvanta {

// A rectangle in screen pixels: left, top, width, height.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The saved window rectangle fitted onto the screens (their free areas, the first being the
// primary one): on the screen it overlaps most (the first when it overlaps none), no larger than
// that screen and no smaller than the minimum size, moved until it lies whole on the screen (the
// top-left corner first where it is larger). A rectangle without width or height, or no screen,
// gives none: the window keeps its default.
std::optional<ScreenRect> fit_window_to_screens(const ScreenRect& saved, std::span<const ScreenRect> screens,
                                                int min_width, int min_height);

// A remembered column width: used when it lies within 10 to 2000 pixels, none otherwise (the
// column keeps its default).
std::optional<int> remembered_column_width(long width);

// Whether a remembered sort column names one of the seventeen columns of the table (the column
// "Eigene" comes and goes with the own stations and is not taken back).
bool known_sort_column(std::string_view column_id);

}  // namespace orvanta
