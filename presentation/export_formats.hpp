#pragma once
// The export formats of the table by the key its export buttons pass: csv, tab, json, html, xls,
// ods, xss, and text (which also stands for any other key).
#include <filesystem>
#include <string_view>
#include <vector>

#include "presentation/export_rows.hpp"

namespace orvanta {

// The file extension the save dialog proposes, without the dot: tab -> tsv, text and any
// unknown key -> txt, every other key its own.
std::string_view export_file_extension(std::string_view key);

// Writes the rows in the key's format, atomically, replacing an existing file.
void write_table_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows, std::string_view key);

}  // namespace orvanta
