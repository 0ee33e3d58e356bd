#pragma once
// One rebuild of the results table without the widget: which records pass the filters, in which
// order, and the labels of the status line that go with it.
#include <span>
#include <string>
#include <vector>

#include "core/json_io.hpp"
#include "core/records.hpp"
#include "core/run_statistics.hpp"
#include "presentation/export_rows.hpp"
#include "presentation/table_filters.hpp"
#include "presentation/table_sort.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

struct TableContents {
    std::vector<size_t> shown;          // positions in the records, in shown order
    std::vector<WamoStatusKind> wamo;   // the WAMO status kind of every record, by position
};

// The records in their given order that pass the day limit, the WAMO filter and the table filters,
// then sorted stably. The WAMO status of each record is worked out once, from one listing of the
// WAMO cache folder. `own` serves the filter "nur eigene" and the column "Eigene".
TableContents select_table_records(std::span<const CacheRecord> records, const TableFilters& filters,
                                   const TableSort& sort, const OwnStationTable* own = nullptr);

// The export rows of the shown records in shown order; with an active `own` table with the
// column "Eigene".
std::vector<ExportRow> export_rows_for_contents(std::span<const CacheRecord> records, const TableContents& contents,
                                                const OwnStationTable* own = nullptr);

// "Hits: {n}" when all records are shown, else "Hits: {shown}/{n}" (in the language in use).
std::string hit_count_label(size_t shown, size_t total);
// "{Gecacht|Gescannt}: {recent_mpecs_scanned or -}; Skip: {scan_skipped_count or 0}", "Gecacht"
// when scan_count_repaired_from_cache is true.
std::string scan_count_label(const RunStatistics& stats);

}  // namespace orvanta
