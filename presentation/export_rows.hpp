#pragma once
// Export rows: one row per record shown in the results table, a map from column header to the
// text the table shows. Every export format writes these rows, so all formats agree with the
// table to the character.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/records.hpp"
#include "mpec_analysis/own_stations.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

// (header, shown text) pairs in column order.
using ExportRow = std::vector<std::pair<std::string, std::string>>;

// The seventeen headings of an export row, in order, in the language in use.
const std::array<std::string_view, 17>& export_row_headers();

// MPEC, object name, designations, the times, span, count, differences, uncertainties, RMS,
// WAMO status label and source, formatted as the table shows them.
ExportRow export_row_for_record(const CacheRecord& record);
// The same with the record's WAMO status kind already worked out.
ExportRow export_row_for_record(const CacheRecord& record, WamoStatusKind wamo);
// With an active `own` table (own stations set) the row also holds "Own" after "Publication
// minus last submission": publication minus the own last submission, formatted like it.
ExportRow export_row_for_record(const CacheRecord& record, WamoStatusKind wamo, const OwnStationTable* own);
std::vector<ExportRow> export_rows_for_records(const std::vector<CacheRecord>& records,
                                               const OwnStationTable* own = nullptr);

// The keys of the first row in order; the seventeen headers when there are no rows.
std::vector<std::string> export_headers(const std::vector<ExportRow>& rows);

// The row's values in the order of `headers`; empty text for a header the row lacks. The views
// point into the row.
std::vector<std::string_view> export_cells(const ExportRow& row, const std::vector<std::string>& headers);

}  // namespace orvanta
