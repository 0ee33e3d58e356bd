#pragma once
// Sorting the results table: the key of a record for a column, the heading click, and a stable
// sort in both directions (records with equal keys keep their given order, also descending).
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/records.hpp"
#include "mpec_analysis/own_stations.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

// A number (missing and NaN as minus infinity, so every key is ordered) or a text compared by
// code points.
using TableSortKey = std::variant<double, std::string>;

// The key of a record for a column id: the ISO text of the date-times (empty when missing), the
// joined designations, the WAMO label, the raw numbers (uncertainty and RMS of the MPEC only when
// greater than 0, the Find_Orb uncertainty as stored); an empty text for an unknown id.
TableSortKey table_sort_key(const CacheRecord& record, std::string_view column_id, WamoStatusKind wamo);

struct TableSort {
    std::string column = "pd";
    bool descending = true;
};

// A click on a heading: the current column flips its direction; another column becomes the sort
// column in its first direction (descending for the numbers, "Eigene" and "pd", ascending for the
// rest).
TableSort sort_after_heading_click(const TableSort& current, std::string_view column_id);

// Sorts `indices` (positions in `records`, `wamo` parallel to `records`) by the column's key,
// stably in both directions. The column "own" sorts by the delays of `own` (records without one
// lowest).
void sort_record_indices(std::vector<size_t>& indices, std::span<const CacheRecord> records,
                         std::span<const WamoStatusKind> wamo, const TableSort& sort,
                         const OwnStationTable* own = nullptr);

}  // namespace orvanta
