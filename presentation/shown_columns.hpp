#pragma once
// The columns a results table shows: the seventeen of table_columns() and, when own stations are
// set, "Eigene" right after "Publ.-Eins.". A view keeps the list and asks it for each column's
// definition, cell text and hover text, so that no view counts on seventeen columns.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mpec_analysis/own_stations.hpp"
#include "presentation/table_columns.hpp"

namespace orvanta {

struct ShownColumn {
    const TableColumn* column = nullptr;
    std::optional<size_t> table_index;  // position in table_columns(); nothing for "Eigene"
};

// The seventeen columns in display order, with "Eigene" after "Publ.-Eins." when `with_own`.
std::vector<ShownColumn> shown_table_columns(bool with_own);

// The cell's text and hover text; the column "Eigene" looks the record up in `own` (no own
// observation without one).
std::string shown_cell_text(const CacheRecord& record, const ShownColumn& column, WamoStatusKind wamo,
                            const OwnStationTable* own);
std::string shown_cell_hover(const CacheRecord& record, const ShownColumn& column, WamoStatusKind wamo,
                             const OwnStationTable* own);
// The heading's hover text.
std::string_view shown_heading_hover(const ShownColumn& column);

}  // namespace orvanta
