#pragma once
// The website's PNG plot kinds: a scatter plot over two value axes (linear only), a plot over the
// MPEC publication date with a calendar axis, and a monthly median with its quartile band on the
// same calendar axis.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "plots/point_details.hpp"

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
// Throws OrvantaError when PNG drawing is unavailable; a file that cannot be written throws too.
void draw_scatter_png(const std::filesystem::path& path, std::string_view title, std::string_view x_caption,
                      std::string_view y_caption, const std::vector<PlotPoint>& points, Rgb colour,
                      std::string_view x_kind, std::string_view y_kind, int width = 1120, int height = 620);

// The points' `x` is the publication moment in hours since 1970-01-01 00:00 UTC (as the date
// metrics give it), `y` the value on an axis from 0. The time axis runs from 1 January of the
// first publication's year to 1 January after the last one's, with year lines and month ticks.
void draw_publication_png(const std::filesystem::path& path, std::string_view title, std::string_view y_caption,
                          const std::vector<PlotPoint>& points, std::string_view y_kind, Rgb colour,
                          int width = 1180, int height = 540);

// One calendar month of the band plot; values in hours.
struct MonthlyBand {
    int year = 0;
    int month = 0;  // 1 to 12
    std::optional<double> low;   // lower edge of the band (25th percentile)
    std::optional<double> median;
    std::optional<double> high;  // upper edge of the band (75th percentile)
};

// Each month with a median as a band from `low` to `high` over the month's width, in `band`
// colour, and its median as a dot in the middle of the month, joined to the median of the month
// before when that month has one. The value axis includes 0 and keeps negative values, labelled
// as hours and minutes; the time axis is that of draw_publication_png. Without any median, the
// title and "Keine Daten".
void draw_monthly_band_png(const std::filesystem::path& path, std::string_view title, std::string_view y_caption,
                           const std::vector<MonthlyBand>& months, Rgb colour, Rgb band, int width = 1180,
                           int height = 540);

}  // namespace orvanta
