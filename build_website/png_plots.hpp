#pragma once
// The website's two PNG plot kinds: a scatter plot over two value axes (linear only) and a plot
// over the MPEC publication date with a calendar axis.
#include <filesystem>
#include <string_view>
#include <vector>

#include "presentation/point_details.hpp"

namespace orvanta {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// Whether this build can draw PNG files at all (it needs cairo).
bool png_drawing_available();

// Draws the points that have both values; without any, the title and "Keine Daten". Kinds other
// than "signed" and "datetime" count negative values as 0 and start at 0. Comets are hollow.
// Raises OrvantaError when PNG drawing is unavailable; a file that cannot be written raises too.
void draw_scatter_png(const std::filesystem::path& path, std::string_view title, std::string_view x_caption,
                      std::string_view y_caption, const std::vector<PlotPoint>& points, Rgb colour,
                      std::string_view x_kind, std::string_view y_kind, int width = 1120, int height = 620);

// The points' `x` is the publication moment in hours since 1970-01-01 00:00 UTC (as the date
// metrics give it), `y` the value on an axis from 0. The time axis runs from 1 January of the
// first publication's year to 1 January after the last one's, with year lines and month ticks.
void draw_publication_png(const std::filesystem::path& path, std::string_view title, std::string_view y_caption,
                          const std::vector<PlotPoint>& points, std::string_view y_kind, Rgb colour,
                          int width = 1180, int height = 540);

}  // namespace orvanta
