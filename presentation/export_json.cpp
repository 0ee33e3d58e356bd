/*
 * Turns each export row into a JSON object keyed by its header names and writes the pretty-printed
 * array atomically.
 */
#include "presentation/export_json.hpp"

#include "core/file_io.hpp"
#include "core/json_io.hpp"

namespace orvanta {

std::string table_to_json(const std::vector<ExportRow>& rows) {
    Json array = Json::array();
    for (const auto& row : rows) {
        Json object = Json::object();
        // A header that repeats within a row keeps its last value, because assignment overwrites
        // the key.
        for (const auto& [header, value] : row) object[header] = value;
        array.push_back(std::move(object));
    }
    return dump_pretty(array);
}

void write_json_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows) {
    write_file_atomic(path, table_to_json(rows));
}

}  // namespace orvanta
