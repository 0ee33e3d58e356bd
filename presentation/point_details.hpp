#pragma once
// Plot points and their hover text: the (label, value) rows a record shows for its point.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/records.hpp"

namespace orvanta {

using DetailRows = std::vector<std::pair<std::string, std::string>>;

// One point handed to a plot. A point with `x` or `y` missing is not drawn.
struct PlotPoint {
    std::optional<double> x;
    std::optional<double> y;
    std::string label;                 // the MPEC identifier
    bool is_comet = false;             // drawn as a hollow circle
    std::optional<std::string> color;  // absent: the plot's base colour
    DetailRows details;
    bool operator==(const PlotPoint&) const = default;
};

// MPEC, Objekt, Temp, Quelle, the times, Beobachtungen, Publikationsdatum, Unc., UncM, dUnc and
// WAMO, followed by the caller's extra rows.
DetailRows point_details_for_record(const CacheRecord& record, const DetailRows& extra = {});

// The point's detail rows (or, without any, MPEC/X/Y from its label and coordinates, "-" for a
// missing, empty or zero value) as aligned lines: labels left-aligned, values right-aligned, two
// blanks between, joined by line feeds.
std::string format_point_details(const PlotPoint& point);

}  // namespace orvanta
