#include "core/json_io.hpp"

#include <algorithm>
#include <vector>

#include "core/file_io.hpp"

namespace orvanta {

std::string dump_pretty(const Json& value) {
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

void dump_sorted(const Json& value, std::string& out) {
    if (value.is_object()) {
        std::vector<const std::string*> keys;
        keys.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(&it.key());
        std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
        out += '{';
        bool first = true;
        for (const std::string* key : keys) {
            if (!first) out += ", ";
            first = false;
            out += Json(*key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            out += ": ";
            dump_sorted(value.at(*key), out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += ", ";
            first = false;
            dump_sorted(item, out);
        }
        out += ']';
    } else {
        out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

}  // namespace

std::string dump_sorted_line(const Json& value) {
    std::string out;
    dump_sorted(value, out);
    return out;
}

Json parse_json(std::string_view text) { return Json::parse(text.begin(), text.end()); }

Json read_json_file(const std::filesystem::path& path) { return parse_json(read_file_bytes(path)); }

void write_json_file(const std::filesystem::path& path, const Json& value) {
    write_file_atomic(path, dump_pretty(value));
}

}  // namespace orvanta
