/*
 * Reads station names from the observatory code list that Find_Orb keeps. find_observatory_list
 * looks for the file, parse_observatory_codes turns its lines into a map from code to name, and
 * load_observatory_names joins both, giving an empty map on any failure.
 */
#include "findorb/observatory_names.hpp"

#include <cstdlib>
#include <system_error>
#include <vector>

#include "core/file_io.hpp"
#include "core/text.hpp"
#include "findorb/findorb_locate.hpp"
#include "findorb/findorb_workdir.hpp"
#include "mpc/html_text.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// The index is zero-based, so names start in the 31st column.
constexpr size_t NAME_COLUMN = 30;

bool is_code_char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

std::optional<fs::path> list_in(const fs::path& folder) {
    if (folder.empty()) return std::nullopt;
    std::error_code error;
    // ObsCodes.htm is preferred when both files exist.
    for (const char* name : {"ObsCodes.htm", "ObsCodes.html"}) {
        if (fs::is_regular_file(folder / name, error)) return folder / name;
    }
    return std::nullopt;
}

}  // namespace

ObservatoryNames parse_observatory_codes(std::string_view bytes) {
    const std::string sanitized = utf8_sanitize(bytes);
    // If sanitising changed anything, the bytes were not valid UTF-8, and they are decoded as
    // Latin-1 instead.
    const std::string text = sanitized == bytes ? sanitized : latin1_to_utf8(bytes);
    ObservatoryNames names;
    for_each_line(text, [&](std::string_view line) {
        if (line.size() <= NAME_COLUMN || !is_code_char(line[0]) || !is_code_char(line[1]) || !is_code_char(line[2]) ||
            line[3] != ' ') {
            return;
        }
        std::string_view raw = trim(line.substr(NAME_COLUMN));
        if (raw.empty()) return;
        std::string name = raw.find('&') == std::string_view::npos ? std::string(raw) : decode_html_entities(raw);
        // A code listed twice keeps its later name.
        names.insert_or_assign(std::string(line.substr(0, 3)), std::move(name));
    });
    return names;
}

std::optional<fs::path> find_observatory_list() {
    // The running Find_Orb's data folder is tried first, so its list wins over the one in
    // $HOME/.find_orb.
    if (const auto exe = find_findorb_program()) {
        if (auto found = list_in(findorb_config_dir(*exe))) return found;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return list_in(fs::path(home) / ".find_orb");
    }
    return std::nullopt;
}

ObservatoryNames load_observatory_names() {
    const auto path = find_observatory_list();
    if (!path) return {};
    try {
        return parse_observatory_codes(read_file_bytes(*path));
    } catch (const std::exception&) {
        return {};
    }
}

std::string observatory_name(const ObservatoryNames& names, std::string_view station) {
    const auto found = names.find(station);
    return found == names.end() ? std::string() : found->second;
}

}  // namespace orvanta
