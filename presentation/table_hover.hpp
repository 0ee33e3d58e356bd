#pragma once
// Hover texts of the results table: a heading's explanation and the text of a cell, built from the
// record, the cached MPEC page, the Find_Orb outputs and the cached WAMO answers.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/records.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

// The explanation of the column at `column`; empty text outside the table.
std::string_view table_heading_hover(size_t column);

// The non-empty parts, joined by line ends: the heading, "Value: {value}" with the full value, and
// what the column adds (the cached MPEC for mpec, the Find_Orb elements for object, the WAMO
// results for ls and wamo_status, the ephemeris at publication for ephem_unc, ...).
std::string table_cell_hover(const CacheRecord& record, size_t column, WamoStatusKind wamo);

}  // namespace orvanta
