/*
 * Builds the rows that every export writes from cache records. Each row pairs the translated
 * column headings with full_cell_value for that column, and the own-station column may be inserted
 * after the submission delay. export_headers and export_cells let each writer line rows up against
 * a single header list, even when rows differ in shape. export_rows_for_records works out the WAMO
 * kinds for all records at once before it builds the rows.
 */
#include "presentation/export_rows.hpp"

#include "presentation/own_station_column.hpp"
#include "presentation/shown_text.hpp"
#include "presentation/table_columns.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

namespace {

// The export's column headings as catalogue ids, in the table's column order.
constexpr std::array<const char*, 17> HEADER_IDS{
    "MPEC",
    N_("Object name"),
    "Temp",
    N_("First observation"),
    N_("Last observation"),
    N_("Last submission"),
    // TRANSLATORS: export heading: first observation to last submission
    N_("Time span"),
    N_("Number of observations"),
    N_("MPEC publication date"),
    N_("Publication minus first observation"),
    N_("Publication minus last submission"),
    "Unc.",
    "UncM",
    "dUnc",
    N_("Residuals RMS"),
    "WAMO",
    N_("Source"),
};

// Translates every HEADER_IDS entry in order; ids not marked with N_, such as "MPEC", still pass
// through tr.
std::array<std::string_view, 17> translated_headers() {
    std::array<std::string_view, 17> headers;
    for (size_t i = 0; i < HEADER_IDS.size(); ++i) headers[i] = tr(HEADER_IDS[i]);
    return headers;
}

}  // namespace

const std::array<std::string_view, 17>& export_row_headers() {
    // The PerLanguage holder is built once and produces the array through translated_headers;
    // callers receive it by reference.
    static const PerLanguage<std::array<std::string_view, 17>> headers(translated_headers);
    return headers.get();
}

// Works out the WAMO status kind for this single record; export_rows_for_records works out the
// kinds of a whole list together instead.
ExportRow export_row_for_record(const CacheRecord& record) {
    return export_row_for_record(record, wamo_status_kind_for_record(record));
}

ExportRow export_row_for_record(const CacheRecord& record, WamoStatusKind wamo) {
    // The export's headers name the table's columns in the table's order.
    const auto& headers = export_row_headers();
    // Compilation fails if the seventeen headings and the table's column count differ, because
    // column i of the table supplies cell i.
    static_assert(std::tuple_size_v<std::decay_t<decltype(export_row_headers())>> == TABLE_COLUMN_COUNT);
    ExportRow row;
    row.reserve(headers.size());
    // Each pair copies the heading into its own std::string.
    for (size_t i = 0; i < headers.size(); ++i) row.emplace_back(headers[i], full_cell_value(record, i, wamo));
    return row;
}

ExportRow export_row_for_record(const CacheRecord& record, WamoStatusKind wamo, const OwnStationTable* own) {
    ExportRow row = export_row_for_record(record, wamo);
    if (own == nullptr || !own->active()) return row;
    // Behind "Publication minus last submission", as the table shows it behind "Publ.-Sub.".
    static const size_t after_submission_delay = *table_column_index("pd_ls") + 1;
    row.insert(row.begin() + static_cast<std::ptrdiff_t>(after_submission_delay),
               {std::string(own_station_column().heading), own_station_full_value(own->find(record.mpec))});
    return row;
}

std::vector<ExportRow> export_rows_for_records(const std::vector<CacheRecord>& records, const OwnStationTable* own) {
    std::vector<ExportRow> rows;
    rows.reserve(records.size());
    // kinds is indexed in step with records, so kinds[i] belongs to records[i].
    const std::vector<WamoStatusKind> kinds = wamo_status_kinds(records);  // one listing of the WAMO folder
    for (size_t i = 0; i < records.size(); ++i) rows.push_back(export_row_for_record(records[i], kinds[i], own));
    return rows;
}

std::vector<std::string> export_headers(const std::vector<ExportRow>& rows) {
    std::vector<std::string> headers;
    // With no rows there is no first row to take keys from, so the seventeen base headings are
    // used and the own column never appears.
    if (rows.empty()) {
        for (auto header : export_row_headers()) headers.emplace_back(header);
    } else {
        headers.reserve(rows.front().size());
        // The first row decides the header set; if it holds an own column, that column becomes a
        // header for every row.
        for (const auto& [header, value] : rows.front()) headers.push_back(header);
    }
    return headers;
}

std::vector<std::string_view> export_cells(const ExportRow& row, const std::vector<std::string>& headers) {
    std::vector<std::string_view> cells;
    cells.reserve(headers.size());
    for (size_t i = 0; i < headers.size(); ++i) {
        // Rows normally carry the headers in the same order: try the same position first.
        if (i < row.size() && row[i].first == headers[i]) {
            cells.emplace_back(row[i].second);
            continue;
        }
        // Stays empty when no pair in the row has this header, which gives an empty cell.
        std::string_view value;
        // Linear search. If a row repeats a header, the first pair with that header wins.
        for (const auto& [header, text] : row) {
            if (header == headers[i]) {
                value = text;
                break;
            }
        }
        cells.push_back(value);
    }
    return cells;
}

}  // namespace orvanta
