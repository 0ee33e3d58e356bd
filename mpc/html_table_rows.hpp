#pragma once
// Reading the rows and cells of HTML tables as the MPC writes them. Its tables are not always
// well formed: the NEOCP and PCCP lists close every row with a second "<tr>" instead of "</tr>".
// So a row ends at "</tr>", at the next "<tr" or at the end of its table, and a cell ends at its
// closing tag, at the next cell or at the end of its row. Scripts and comments inside a table
// never end a row or a cell.
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// One cell of a row: a header cell ("<th") or a data cell ("<td"), with its inner HTML.
struct HtmlTableCell {
    bool is_header = false;
    std::string_view html;
};

// The inner HTML of every table row, in page order (views into `html`).
std::vector<std::string_view> html_table_rows(std::string_view html);

// The cells of one row's inner HTML, in order (views into `row_html`).
std::vector<HtmlTableCell> html_row_cells(std::string_view row_html);

// Every table row as the texts of its cells (tags stripped, references decoded, blanks
// collapsed); rows without cells are left out.
std::vector<std::vector<std::string>> parse_table_rows(std::string_view html);

}  // namespace orvanta
