#pragma once
// The spreadsheet exports of the table: the XML spreadsheet of Microsoft Excel and the
// OpenDocument spreadsheet. Every cell is a string cell holding the shown text.
#include <filesystem>
#include <string>
#include <vector>

#include "presentation/export_rows.hpp"

namespace orvanta {

// The whole XML spreadsheet: declaration, Workbook, Worksheet "Orvanta" with the table (header
// row first), one line per row, ended by a line feed.
std::string table_to_xss(const std::vector<ExportRow>& rows);
// Writes table_to_xss as UTF-8, atomically.
void write_xss_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows);

// The members of the OpenDocument archive, each one line of UTF-8.
inline constexpr std::string_view ODS_MIMETYPE = "application/vnd.oasis.opendocument.spreadsheet";
std::string ods_content_xml(const std::vector<ExportRow>& rows);
std::string ods_manifest_xml();

// The archive's bytes: "mimetype", "content.xml", "META-INF/manifest.xml" in this order, all
// stored uncompressed and dated now. Throws OrvantaError when the archive cannot be built.
std::string table_to_ods(const std::vector<ExportRow>& rows);
// Writes table_to_ods atomically, replacing an existing file.
void write_ods_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows);

}  // namespace orvanta
