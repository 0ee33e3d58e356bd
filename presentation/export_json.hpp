#pragma once
// The table as JSON: an array with one object per row, keys in the row's order.
#include <filesystem>
#include <string>
#include <vector>

#include "presentation/export_rows.hpp"

namespace orvanta {

// Indented by two blanks, non-ASCII written as is, no line feed at the end; "[]" for no rows.
std::string table_to_json(const std::vector<ExportRow>& rows);
// Writes table_to_json as UTF-8, atomically.
void write_json_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows);

}  // namespace orvanta
