#pragma once
// JSON as the program's files write it.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace orvanta {

using Json = nlohmann::ordered_json;

// Deepest nesting of arrays and objects any JSON text the program reads may have. Real answers and
// files stay below ten levels; the limit only keeps hostile texts from exhausting the stack when
// the tree is later copied, compared or written.
inline constexpr size_t JSON_MAX_DEPTH = 512;

// Two-space indentation, non-ASCII as is, keys in their insertion order (invalid UTF-8 in texts
// is replaced, never an exception).
std::string dump_pretty(const Json& value);

// One compact line: keys sorted, items separated by ", " and keys by ": ", non-ASCII as is
// (the run-history form).
std::string dump_sorted_line(const Json& value);

// Reads a JSON document; throws nlohmann::json::parse_error on bad syntax, on a NUL byte anywhere
// in the text, on a number beyond the range of a double and on nesting deeper than
// JSON_MAX_DEPTH. A key named twice keeps its first place and its last value. Every JSON text the
// program reads goes through here.
Json parse_json(std::string_view text);

// Reads a JSON file; throws the read error or nlohmann::json::parse_error.
Json read_json_file(const std::filesystem::path& path);

// Writes dump_pretty(value) atomically.
void write_json_file(const std::filesystem::path& path, const Json& value);

}  // namespace orvanta
