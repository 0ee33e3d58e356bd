#pragma once
// A scatter plot as an SVG document, computed afresh from its points: one element per line, at
// least 900x600 pixels, with margins of its own.
#include <string>
#include <vector>

#include "plots/scatter_geometry.hpp"

namespace orvanta {

inline constexpr int SVG_MIN_WIDTH = 900;
inline constexpr int SVG_MIN_HEIGHT = 600;

// The document for a plot shown at the given size (drawn as at least 900x600): background, title,
// axis lines, grid lines with Y labels, X labels, one circle per complete point and the captions,
// lines joined by line feeds. Without a complete point only the background and the title. Texts
// and colours are escaped for HTML.
std::string scatter_svg(const ScatterSettings& settings, const std::vector<PlotPoint>& points, int width, int height);

}  // namespace orvanta
