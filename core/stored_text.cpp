#include "core/stored_text.hpp"

#include <optional>
#include <vector>

#include <fmt/args.h>
#include <fmt/format.h>

#include "core/translate.hpp"

namespace orvanta {

namespace {

constexpr std::string_view PLACEHOLDER = "{}";
constexpr std::string_view PART_SEPARATOR = "; ";

// Matches `text` against the pattern from `pattern_pos` on, appending the varying parts to
// `values`. A varying part never holds a "; " (that joins two stored parts).
bool match_from(std::string_view pattern, size_t pattern_pos, std::string_view text, size_t text_pos,
                std::vector<std::string_view>& values) {
    const size_t hole = pattern.find(PLACEHOLDER, pattern_pos);
    const std::string_view literal = pattern.substr(pattern_pos, hole == std::string_view::npos ? hole : hole - pattern_pos);
    if (text.substr(text_pos, literal.size()) != literal) return false;
    text_pos += literal.size();
    if (hole == std::string_view::npos) return text_pos == text.size();
    const size_t next = hole + PLACEHOLDER.size();
    const size_t limit = std::min(text.find(PART_SEPARATOR, text_pos), text.size());
    for (size_t end = text_pos; end <= limit; ++end) {
        values.push_back(text.substr(text_pos, end - text_pos));
        if (match_from(pattern, next, text, end, values)) return true;
        values.pop_back();
    }
    return false;
}

// The translation of one stored text, when it is one of the patterns.
std::optional<std::string> translated_part(std::string_view text, std::span<const StoredPattern> patterns) {
    for (const StoredPattern& pattern : patterns) {
        std::vector<std::string_view> values;
        if (!match_from(pattern.german, 0, text, 0, values)) continue;
        fmt::dynamic_format_arg_store<fmt::format_context> args;
        for (std::string_view value : values) args.push_back(std::string(value));
        try {
            return fmt::vformat(tr(pattern.english), args);
        } catch (const fmt::format_error&) {
            return std::nullopt;  // a translation that does not fit its id: shown as stored
        }
    }
    return std::nullopt;
}

// One line: its parts joined by "; ", each run of parts that forms a known text (the shortest
// first) translated, every other part kept.
std::string translated_line(std::string_view line, std::span<const StoredPattern> patterns) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = line.find(PART_SEPARATOR, start);
        parts.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + PART_SEPARATOR.size();
    }
    std::string out;
    for (size_t first = 0; first < parts.size();) {
        if (first > 0) out += PART_SEPARATOR;
        size_t next = first + 1;
        std::optional<std::string> shown;
        for (size_t last = first; last < parts.size() && !shown; ++last) {
            // The parts first..last as they stand in the line.
            const size_t begin = static_cast<size_t>(parts[first].data() - line.data());
            const size_t end = static_cast<size_t>(parts[last].data() - line.data()) + parts[last].size();
            shown = translated_part(line.substr(begin, end - begin), patterns);
            if (shown) next = last + 1;
        }
        out += shown ? *shown : std::string(parts[first]);
        first = next;
    }
    return out;
}

}  // namespace

std::string stored_form(std::string_view shown, std::span<const StoredPattern> patterns) {
    for (const StoredPattern& pattern : patterns) {
        std::vector<std::string_view> values;
        if (!match_from(tr(pattern.english), 0, shown, 0, values)) continue;
        fmt::dynamic_format_arg_store<fmt::format_context> args;
        for (std::string_view value : values) args.push_back(std::string(value));
        return fmt::vformat(pattern.german, args);
    }
    return std::string(shown);
}

std::string shown_stored_text(std::string_view stored, std::span<const StoredPattern> patterns) {
    if (stored.empty()) return std::string(stored);
    std::string out;
    out.reserve(stored.size());
    for (size_t start = 0;;) {
        const size_t end = stored.find('\n', start);
        out += translated_line(stored.substr(start, end == std::string_view::npos ? end : end - start), patterns);
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace orvanta
