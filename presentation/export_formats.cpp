/*
 * Maps an export key to a file extension and to the writer for that format. The two functions test
 * the key separately, so a key must be handled in both for its extension and its format to agree.
 */
#include "presentation/export_formats.hpp"

#include "presentation/export_html.hpp"
#include "presentation/export_json.hpp"
#include "presentation/export_spreadsheet.hpp"
#include "presentation/export_text_formats.hpp"

namespace orvanta {

std::string_view export_file_extension(std::string_view key) {
    if (key == "tab") return "tsv";
    // These keys are their own extension. "text" and any unknown key fall through to "txt".
    if (key == "csv" || key == "json" || key == "html" || key == "xls" || key == "ods" || key == "xss") return key;
    return "txt";
}

void write_table_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows, std::string_view key) {
    if (key == "csv") {
        write_csv_export(path, rows);
    } else if (key == "tab") {
        write_tsv_export(path, rows);
    } else if (key == "json") {
        write_json_export(path, rows);
    } else if (key == "html" || key == "xls") {
        write_html_export(path, rows);
    } else if (key == "ods") {
        write_ods_export(path, rows);
    } else if (key == "xss") {
        write_xss_export(path, rows);
    } else {
        write_text_export(path, rows);
    }
}

}  // namespace orvanta
