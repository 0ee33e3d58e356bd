#pragma once
// The seventeen columns of the results table: id, heading, width, alignment, first sort
// direction and the explanation shown over the heading, and the text of a record's cell.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/records.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

enum class CellAlign { left, center, right };

struct TableColumn {
    std::string_view id;
    std::string_view heading;
    int width = 0;  // pixels; also the column's minimum width
    CellAlign align = CellAlign::left;
    bool first_descending = false;  // direction of the first click on the heading
    bool numeric_key = false;       // sorts by a number (missing lowest) rather than a text
    std::string_view explanation;   // hover text of the heading
};

inline constexpr size_t TABLE_COLUMN_COUNT = 17;

// In display order: mpec, object, temp, eb, lb, ls, span, obs, pd, pd_eb, pd_ls, ephem_unc,
// unc_mpec, d_unc, residual, wamo_status, source; headings and explanations in the language in use.
const std::array<TableColumn, TABLE_COLUMN_COUNT>& table_columns();
// The position of a column id; nothing for an id outside the table.
std::optional<size_t> table_column_index(std::string_view id);

// The text a cell shows: the compact date-times, hours:minutes, the uncertainty, residual and
// signed formats, names cut to 15 characters, "-" for what is missing. `wamo` is the record's
// WAMO status kind, worked out once per rebuild.
std::string table_cell_text(const CacheRecord& record, size_t column, WamoStatusKind wamo);
// The WAMO column's text of a status in the language in use ("OK", "teilweise"/"partial", ...),
// looked up once per language: the table asks for it for every row.
std::string_view wamo_status_cell_text(WamoStatusKind wamo);
// The whole value of a cell, as the exports write it and the cell's hover shows it: names and
// designations uncut (designations joined by ", ", empty text without any), full date-times and
// day differences with their hours; the other cells as they show.
std::string full_cell_value(const CacheRecord& record, size_t column, WamoStatusKind wamo);

}  // namespace orvanta
