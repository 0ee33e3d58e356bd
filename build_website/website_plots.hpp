#pragma once
// The website's plots: five fixed ones and up to three that repeat the desktop panels saved in the
// plot preset, each as a PNG file in website/plots/ and as an SVG picture for the graphics page
// whose points name their MPEC and link to its page.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/records.hpp"

namespace orvanta {

struct WebsitePlot {
    std::string title;
    std::string link;  // "plots/{file name}", the PNG
    std::string svg;   // the picture for the page, drawn by the plot export's SVG code
    bool operator==(const WebsitePlot&) const = default;
};

// Draws the five fixed plots and then the preset plots, in this order.
std::vector<WebsitePlot> write_plot_files(const std::vector<CacheRecord>& records);

// "gui-plot-{n}.png" for each of the preset's first three entries that is an object (n is the
// entry's position, 1 to 3); gives (title, file path) per plot. A missing, unreadable or malformed
// preset, or one whose "plots" is not an array, gives none.
std::vector<std::pair<std::string, std::filesystem::path>> write_preset_plot_files(
    const std::vector<CacheRecord>& records);

}  // namespace orvanta
