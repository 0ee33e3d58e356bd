/*
 * Builds the list of columns a results table shows. Each cell or heading request goes either to
 * the table_columns() functions, by index, or to the own-station functions, which take the
 * record's figures from an optional OwnStationTable.
 */
#include "presentation/shown_columns.hpp"

#include "presentation/own_station_column.hpp"
#include "presentation/table_hover.hpp"

namespace orvanta {

namespace {

const OwnStationFigures* own_figures(const CacheRecord& record, const OwnStationTable* own) {
    // Without a table, the own-station functions receive null.
    return own == nullptr ? nullptr : own->find(record.mpec);
}

}  // namespace

std::vector<ShownColumn> shown_table_columns(bool with_own) {
    std::vector<ShownColumn> columns;
    columns.reserve(TABLE_COLUMN_COUNT + 1);
    for (size_t i = 0; i < TABLE_COLUMN_COUNT; ++i) {
        columns.push_back({&table_columns()[i], i});
        // The own column goes directly after the column with id pd_ls and carries no table index,
        // which is how the functions below tell it apart.
        if (with_own && table_columns()[i].id == "pd_ls") columns.push_back({&own_station_column(), std::nullopt});
    }
    return columns;
}

std::string shown_cell_text(const CacheRecord& record, const ShownColumn& column, WamoStatusKind wamo,
                            const OwnStationTable* own) {
    if (column.table_index) return table_cell_text(record, *column.table_index, wamo);
    return own_station_cell_text(own_figures(record, own));
}

std::string shown_cell_hover(const CacheRecord& record, const ShownColumn& column, WamoStatusKind wamo,
                             const OwnStationTable* own) {
    if (column.table_index) return table_cell_hover(record, *column.table_index, wamo);
    // This static empty list gives the hover a station list that outlives the call when no table
    // is loaded.
    static const std::vector<std::string> no_stations;
    return own_station_hover(own_figures(record, own), own == nullptr ? no_stations : own->stations());
}

std::string_view shown_heading_hover(const ShownColumn& column) {
    if (column.table_index) return table_heading_hover(*column.table_index);
    return column.column->explanation;
}

}  // namespace orvanta
