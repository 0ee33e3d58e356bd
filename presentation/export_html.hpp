#pragma once
// The table as one HTML document: saved as ".html", and under ".xls" for spreadsheet programs
// that open HTML tables.
#include <filesystem>
#include <string>
#include <vector>

#include "presentation/export_rows.hpp"

namespace orvanta {

// One line: doctype, html with the language in use ("de", "en"), charset, title "Orvanta Export", the style sheet, and
// the table with one heading row and one row per export row. Cells are right-aligned except the
// first two columns.
std::string table_to_html(const std::vector<ExportRow>& rows);

// Writes table_to_html as UTF-8, atomically.
void write_html_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows);

}  // namespace orvanta
