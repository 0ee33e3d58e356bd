#pragma once
// The sortable table of the website's start page: its seventeen columns, the text and sort value
// of every cell, its HTML, and the script that sorts it in the browser.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.hpp"
#include "mpec_analysis/own_stations.hpp"

namespace orvanta {

// Called with (done, total).
using WebsiteProgressFn = std::function<void(long done, long total)>;

struct ColumnDef {
    std::string_view key;
    std::string_view title;  // a message id (or a name the same in every language)
    std::string_view type;   // "text", "date" or "number"
    std::string_view help;   // the header's hover text, a message id
};

struct TableCell {
    std::string_view key;
    std::string text;
    std::string sort;  // the cell's data-sort value
    bool operator==(const TableCell&) const = default;
};

const std::vector<ColumnDef>& column_defs();

// The column's title and hover text in the language in use, and its <th> element.
std::string column_title(const ColumnDef& column);
std::string column_help(const ColumnDef& column);
std::string column_header_html(const ColumnDef& column);

// One cell per column, in column order.
std::vector<TableCell> record_cells(const CacheRecord& record);

// The column "Own" that the table adds after "Publ.-Sub." when own stations are set.
const ColumnDef& own_column_def();
// Its cell: publication minus the own last submission as hours and minutes ("-" without), sorted
// by the days; `hover` is the cell's title, the own observations and their submissions.
struct OwnCell {
    std::string text;
    std::string sort;
    std::string hover;
};
OwnCell own_cell(const CacheRecord& record, const OwnStationTable& own);

// <table id="mpec-table"> with a header row and one row per record, every text escaped, no line
// breaks; each MPEC cell links to the MPEC's page (mpec_page_link). After each row the progress callback receives
// (min(row number, total), total); the total is `progress_total` when given and not 0, else the number of records, at
// least 1. With an active `own` table the column "Own" stands after "Publ.-Sub.".
std::string table_html(const std::vector<CacheRecord>& records, const WebsiteProgressFn& progress = {},
                       std::optional<long> progress_total = std::nullopt, const OwnStationTable* own = nullptr);

// The <script> element that sorts the table with the given id when a header is clicked.
std::string sortable_script(std::string_view table_id = "mpec-table");

}  // namespace orvanta
