#pragma once
// The website's PNG plots in website/plots/: five fixed ones and up to three that repeat the
// desktop panels saved in the plot preset.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/records.hpp"

namespace orvanta {

// Draws the five fixed plots and then the preset plots; gives (title, "plots/{file name}") per
// plot in drawing order.
std::vector<std::pair<std::string, std::string>> write_plot_files(const std::vector<CacheRecord>& records);

// "gui-plot-{n}.png" for each of the preset's first three entries that is an object (n is the
// entry's position, 1 to 3); gives (title, file path) per plot. A missing, unreadable or malformed
// preset, or one whose "plots" is not an array, gives none.
std::vector<std::pair<std::string, std::filesystem::path>> write_preset_plot_files(
    const std::vector<CacheRecord>& records);

}  // namespace orvanta
