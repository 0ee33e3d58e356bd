#pragma once
// Plot points and their hover text: the (label, value) rows a record shows for its point.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/records.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

using DetailRows = std::vector<std::pair<std::string, std::string>>;

// The rows that all points of a plot panel share after their record's rows: the labels of the X
// and Y rows (the panel's metrics) and the rows after them ("Colour").
struct PanelDetailRows {
    std::string x_label;
    std::string y_label;
    DetailRows after;
    bool operator==(const PanelDetailRows&) const = default;
};

// One point handed to a plot. A point with `x` or `y` missing is not drawn.
struct PlotPoint {
    std::optional<double> x;
    std::optional<double> y;
    std::string label;                 // the MPEC identifier
    bool is_comet = false;             // drawn as a hollow circle
    std::optional<std::string> color;  // absent: the plot's base colour
    // Rows shown before `details`, built once per record and shared by the points of several
    // plots (compared by identity).
    std::shared_ptr<const DetailRows> shared_details;
    // A panel's rows after the shared ones, (x_label, x_text), (y_label, y_text), then its `after`:
    // labels once per panel, only the two value texts per point.
    std::shared_ptr<const PanelDetailRows> panel_rows;
    std::string x_text;
    std::string y_text;
    DetailRows details;
    bool operator==(const PlotPoint&) const = default;
};

// MPEC, Objekt, Temp, Quelle, the times, Beobachtungen, Publikationsdatum, Unc., UncM, dUnc and
// WAMO, followed by the caller's extra rows.
DetailRows point_details_for_record(const CacheRecord& record, const DetailRows& extra = {});
// The same with the record's WAMO status already known.
DetailRows point_details_for_record(const CacheRecord& record, WamoStatusKind wamo_status,
                                    const DetailRows& extra = {});

// The point's rows after the shared ones: the panel's rows (if any), then `details`.
DetailRows point_own_rows(const PlotPoint& point);

// The point's detail rows (the shared ones, then its own; or, without any, MPEC/X/Y from its label and coordinates, "-"
// for a missing, empty or zero value) as aligned lines: labels left-aligned, values right-aligned, two blanks between,
// joined by line feeds.
std::string format_point_details(const PlotPoint& point);

}  // namespace orvanta
