/*
 * Builds the export table as one HTML string without line feeds and writes it atomically. The
 * string is the fixed start, the language code, the head with its style sheet, then one heading
 * row and one body row per export row.
 */
#include "presentation/export_html.hpp"

#include "core/file_io.hpp"
#include "core/language.hpp"
#include "presentation/export_markup.hpp"

namespace orvanta {

namespace {

// The document's start around the language code.
constexpr std::string_view HTML_START = "<!doctype html><html lang=\"";
// HTML_HEAD begins by closing the lang attribute that HTML_START opens, so the language code must
// be appended between the two.
constexpr std::string_view HTML_HEAD =
    "\"><meta charset=\"utf-8\"><title>Orvanta Export</title><style>"
    "body{font-family:Segoe UI,Arial,sans-serif}table{border-collapse:collapse}"
    "th,td{border:1px solid #ccd3da;padding:4px 6px}th{background:#eef2f6}td{text-align:right}"
    "td:first-child,td:nth-child(2){text-align:left}</style>";

// Cells can be any iterable of texts; it serves both the header list and a row's cells, each cell
// wrapped in the given opening and closing tags.
template <typename Cells>
void append_row(std::string& out, const Cells& cells, std::string_view open, std::string_view close) {
    out += "<tr>";
    for (const auto& cell : cells) {
        out += open;
        append_markup_text(out, cell);
        out += close;
    }
    out += "</tr>";
}

}  // namespace

std::string table_to_html(const std::vector<ExportRow>& rows) {
    // Headers are computed once from all rows and passed to export_cells, so each row's cells
    // follow the header order.
    const auto headers = export_headers(rows);
    std::string out(HTML_START);
    out += language_code(current_language());
    out += HTML_HEAD;
    out += "<table><thead>";
    append_row(out, headers, "<th>", "</th>");
    out += "</thead><tbody>";
    for (const auto& row : rows) append_row(out, export_cells(row, headers), "<td>", "</td>");
    out += "</tbody></table></html>";
    return out;
}

void write_html_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows) {
    write_file_atomic(path, table_to_html(rows));
}

}  // namespace orvanta
