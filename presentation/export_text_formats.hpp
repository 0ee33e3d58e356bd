#pragma once
// The text exports of the table: comma-separated values, tab-separated values and aligned plain
// text. Values are written unchanged; only the separated forms quote a field that needs it.
#include <filesystem>
#include <string>
#include <vector>

#include "presentation/export_rows.hpp"

namespace orvanta {

// UTF-8 with a byte-order mark, lines ended by CR LF; a field with a comma, double quote, CR or
// LF is put in double quotes with its quotes doubled.
std::string table_to_csv(const std::vector<ExportRow>& rows);
// The same with tabs and without a byte-order mark; a field with a tab, double quote, CR or LF
// is quoted.
std::string table_to_tsv(const std::vector<ExportRow>& rows);
// Columns as wide as their widest text (in characters), padded with blanks on the right and
// joined by two blanks; a rule of "-" under the headers; every line ends with a line feed, and
// the padding of the last column is kept.
std::string table_to_plain_text(const std::vector<ExportRow>& rows);

// Write the file atomically, replacing an existing one.
void write_csv_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows);
void write_tsv_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows);
void write_text_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows);

}  // namespace orvanta
