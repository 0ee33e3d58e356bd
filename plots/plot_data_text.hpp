#pragma once
// A plot's data as plain text, for the clipboard when the plot cannot be copied as an image.
#include <string>
#include <vector>

#include "plots/scatter_geometry.hpp"

namespace orvanta {

// The title, "X: {caption}", "Y: {caption}", an empty line, then the hover text of every complete
// point followed by an empty line; without surrounding white space.
std::string plot_data_text(const ScatterSettings& settings, const std::vector<PlotPoint>& points);

}  // namespace orvanta
