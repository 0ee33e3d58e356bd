#pragma once
// The points of the plot panels: one per record, in the records' order, with the hover details
// that every panel shares built once per record.
#include <memory>
#include <span>
#include <vector>

#include "core/record_range.hpp"
#include "core/records.hpp"
#include "plots/panel_choices.hpp"
#include "plots/point_details.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

// What the panels share of one record: its detail rows and its WAMO status (which looks at the
// cache folder: asked once for all records, from one listing of the folder).
struct RecordPlotBase {
    std::shared_ptr<const DetailRows> details;
    WamoStatusKind wamo_status = WamoStatusKind::missing;
};

// `known_kinds`, when it holds one WAMO status per record (the table has them), saves listing the
// WAMO folder again.
std::vector<RecordPlotBase> record_plot_bases(RecordRange records,
                                              std::span<const WamoStatusKind> known_kinds = {});

// One point per record (also those without a value on an axis, which the plot leaves out): the
// two metric values, the MPEC, the comet flag, the colour of the colour mode, and the shared rows
// followed by (X metric, its text), (Y metric, its text), ("Colour", colour mode), each shown as in the language in use,, whose labels the
// panel's points share. `bases` holds one entry per record.
std::vector<PlotPoint> panel_points(RecordRange records, const std::vector<RecordPlotBase>& bases,
                                    const PanelSetup& setup);

}  // namespace orvanta
