/*
 * Finds and reads the cached MPEC page of a record without leaving the program folder. The path
 * comes from the record's cached_html when that lies inside the folder and is a regular file, else
 * from the standard cache path. Reading turns the bytes into UTF-8, and then the preformatted
 * text, or else the page without tags, serves the window and the 70-line tooltip.
 */
#include "mpec_page/cached_page.hpp"

#include <system_error>

#include "core/paths.hpp"
#include "core/regular_file.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"
#include "formatting/text_cells.hpp"
#include "mpc/html_text.hpp"
#include "mpc/circular_text.hpp"

namespace orvanta {

namespace {

bool has_text(const std::optional<std::string>& value) {
    return value.has_value() && !value->empty();
}

bool inside_program_folder(const fs::path& path) {
    const fs::path relative = fs::absolute(path).lexically_normal().lexically_relative(program_root());
    // A path outside the root gives a relative path that starts with "..", so root /p and /p/../x
    // give "../x"; an empty result means there is no relative path at all; both count as outside.
    return !relative.empty() && *relative.begin() != "..";
}

bool is_regular(const fs::path& path) {
    std::error_code error;
    // The error_code overload gives false for missing or inaccessible files instead of throwing.
    return fs::is_regular_file(path, error);
}

}  // namespace

bool cached_page_readable(const fs::path& path) {
    return inside_program_folder(path) && regular_file_readable(path);
}

std::optional<std::string> read_cached_page(const fs::path& path) {
    if (!inside_program_folder(path)) return std::nullopt;
    std::optional<std::string> bytes = read_regular_file(path);
    if (!bytes) return std::nullopt;
    return utf8_sanitize(*bytes);
}

fs::path cached_mpec_path(const CacheRecord& record) {
    fs::path usual = cache_path_for_mpec(record.mpec);
    if (has_text(record.cached_html)) {
        const fs::path candidate = (program_root() / fs::path(*record.cached_html)).lexically_normal();
        // Most records name the usual place; only another place needs the checks.
        if (candidate == usual) return usual;
        if (inside_program_folder(candidate) && is_regular(candidate)) return candidate;
    }
    return usual;
}

std::string cached_mpec_text(const CacheRecord& record) {
    const std::optional<std::string> page = read_cached_page(cached_mpec_path(record));
    if (!page) return {};
    std::string text(strip_space(extract_pre_text(*page)));
    if (!text.empty()) return text;
    return std::string(strip_space(strip_tags(*page)));
}

std::string cached_mpec_hover(const CacheRecord& record) {
    const std::string text = cached_mpec_text(record);
    if (text.empty()) return tr(NO_CACHED_MPEC_TEXT);
    return std::string(tr("Cached MPEC:")) + "\n" + shown_limited_lines(text, 70);
}

}  // namespace orvanta
