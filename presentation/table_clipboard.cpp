/*
 * Turns export rows into tab-separated text: a header line from export_headers, then each row's
 * cells in header order, with tabs and line breaks blanked.
 */
#include "presentation/table_clipboard.hpp"

#include <string_view>

namespace orvanta {

namespace {

void append_cell(std::string& out, std::string_view value) {
    for (char c : value) out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

}  // namespace

std::string table_clipboard_text(const std::vector<ExportRow>& rows) {
    const auto headers = export_headers(rows);
    std::string text;
    for (size_t i = 0; i < headers.size(); ++i) {
        if (i > 0) text += '\t';
        append_cell(text, headers[i]);
    }
    for (const auto& row : rows) {
        // The line feed goes before each row, so the text never ends with one.
        text += '\n';
        const auto cells = export_cells(row, headers);
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) text += '\t';
            append_cell(text, cells[i]);
        }
    }
    return text;
}

}  // namespace orvanta
