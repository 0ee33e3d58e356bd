#pragma once
// The shown rows of the results table as text for the clipboard, ready to paste into a
// spreadsheet.
#include <string>
#include <vector>

#include "presentation/export_rows.hpp"

namespace orvanta {

// The headers (export_headers) joined by tabs, then one line per row with its values in header
// order joined by tabs; lines joined by line feeds, none after the last. A tab, carriage return or
// line feed inside a header or value becomes a blank, so no value spills into the next column or
// row when pasted.
std::string table_clipboard_text(const std::vector<ExportRow>& rows);

}  // namespace orvanta
