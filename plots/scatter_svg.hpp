#pragma once
// A scatter plot as an SVG document, computed afresh from its points: one element per line, at
// least 900x600 pixels, with margins of its own. The same drawing serves the website's pages,
// laid out to scale with the page and with a hover title and a link on every point.
#include <functional>
#include <string>
#include <vector>

#include "plots/scatter_geometry.hpp"

namespace orvanta {

inline constexpr int SVG_MIN_WIDTH = 900;
inline constexpr int SVG_MIN_HEIGHT = 600;

// Sizes and places of the document's parts; the defaults are those of the plot export.
struct SvgLayout {
    int min_width = SVG_MIN_WIDTH;
    int min_height = SVG_MIN_HEIGHT;
    PlotMargins margins = SVG_MARGINS;
    std::string font_family = "Segoe UI";
    int title_size = 15;  // 0: no title text (a page shows the title above the picture)
    int tick_size = 11;
    int caption_size = 12;
    int x_label_below = 18;   // the X labels' baseline below the plot area
    int y_label_drop = 3;     // the Y labels' baseline below their grid line
    int caption_above_bottom = 14;
    int y_caption_x = 16;
    int point_radius = 3;
    // Without width and height attributes (the viewBox alone), marked as a picture named by the
    // title, with this class: the page sizes it.
    bool scalable = false;
    std::string css_class;
    // Drawn centred when no point is complete (nothing when empty).
    std::string empty_text;
};

// The export's layout.
inline const SvgLayout& export_svg_layout() {
    static const SvgLayout layout;
    return layout;
}

// What a page gives a point: its hover title and the address it links to (none when empty).
struct SvgPointLink {
    std::string title;
    std::string href;
};
// Asked with the point's position in the points list.
using SvgPointLinks = std::function<SvgPointLink(size_t index)>;

// The document for a plot shown at the given size (drawn as at least the layout's minimum):
// background, title, axis lines, grid lines with Y labels, X labels (those that would run into
// their neighbour left out), one circle per complete point and the captions, lines joined by line
// feeds. Without a complete point only the background, the title and the layout's empty text.
// Texts, colours and addresses are escaped for HTML. With `links`, each circle holds its title and
// stands in a link.
std::string scatter_svg(const ScatterSettings& settings, const std::vector<PlotPoint>& points, int width, int height,
                        const SvgLayout& layout = export_svg_layout(), const SvgPointLinks& links = {});

}  // namespace orvanta
