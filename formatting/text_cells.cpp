#include "formatting/text_cells.hpp"

#include "core/paths.hpp"
#include "core/translate.hpp"

#include <fmt/format.h>

#include <vector>

namespace orvanta {

namespace {

bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Length in bytes of the character at `pos` (a lead byte and its continuation bytes).
size_t char_length(std::string_view text, size_t pos) {
    size_t end = pos + 1;
    while (end < text.size() && is_continuation(text[end]) && end - pos < 4) ++end;
    return end - pos;
}

// The code point of a valid sequence, or the byte itself.
char32_t code_point(std::string_view ch) {
    const auto b0 = static_cast<unsigned char>(ch[0]);
    if (ch.size() == 2 && (b0 & 0xE0) == 0xC0) return (b0 & 0x1Fu) << 6 | (static_cast<unsigned char>(ch[1]) & 0x3Fu);
    if (ch.size() == 3 && (b0 & 0xF0) == 0xE0)
        return (b0 & 0x0Fu) << 12 | (static_cast<unsigned char>(ch[1]) & 0x3Fu) << 6 |
               (static_cast<unsigned char>(ch[2]) & 0x3Fu);
    return b0;
}

// Unicode white space: the controls TAB to CR, the separators FS to US, blank, NEL, NBSP, the
// Ogham blank, the spaces U+2000 to U+200A, LS, PS, the narrow and medium spaces and the ideographic
// space.
bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Line boundaries: LF, CR, VT, FF, FS, GS, RS, NEL, LS and PS (CR LF counts as one).
bool is_line_break(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        // Most text is ASCII without line breaks: one byte, nothing to decode.
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte >= 0x20 && byte < 0x80) {
            ++pos;
            continue;
        }
        const size_t length = char_length(text, pos);
        if (is_line_break(code_point(text.substr(pos, length)))) {
            lines.push_back(text.substr(start, pos - start));
            if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
            pos += length;
            start = pos;
        } else {
            pos += length;
        }
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

size_t char_count(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); pos += char_length(text, pos)) ++count;
    return count;
}

std::string_view first_chars(std::string_view text, size_t count) {
    size_t pos = 0;
    for (size_t taken = 0; taken < count && pos < text.size(); ++taken) pos += char_length(text, pos);
    return text.substr(0, pos);
}

std::string pad_right(std::string_view text, size_t width) {
    std::string out(text);
    const size_t count = char_count(text);
    if (count < width) out.append(width - count, ' ');
    return out;
}

std::string pad_left(std::string_view text, size_t width) {
    const size_t count = char_count(text);
    std::string out;
    if (count < width) out.assign(width - count, ' ');
    out += text;
    return out;
}

std::string_view strip_space_right(std::string_view text) {
    size_t end = text.size();
    while (end > 0) {
        size_t start = end - 1;
        while (start > 0 && is_continuation(text[start]) && end - start < 4) --start;
        if (!is_space(code_point(text.substr(start, end - start)))) break;
        end = start;
    }
    return text.substr(0, end);
}

std::string_view strip_space(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t length = char_length(text, pos);
        if (!is_space(code_point(text.substr(pos, length)))) break;
        pos += length;
    }
    return strip_space_right(text.substr(pos));
}

std::string truncate_cell(std::string_view text, long max_chars) {
    if (max_chars < 0) return {};
    const auto limit = static_cast<size_t>(max_chars);
    if (char_count(text) <= limit) return std::string(text);
    if (limit <= 3) return std::string(first_chars(text, limit));
    std::string out(first_chars(text, limit - 3));
    out += "...";
    return out;
}

namespace {

// `more_lines` gives the last line for the number of lines left out.
template <typename MoreLines>
std::string first_lines(std::string_view text, long limit, MoreLines more_lines) {
    const auto lines = split_lines(text);
    const size_t keep = limit < 0 ? 0 : static_cast<size_t>(limit);
    if (lines.size() <= keep) return std::string(strip_space(text));
    std::string joined;
    for (size_t i = 0; i < keep; ++i) {
        if (i > 0) joined += '\n';
        joined += lines[i];
    }
    std::string out(strip_space_right(joined));
    out += '\n';
    out += more_lines(lines.size() - keep);
    return out;
}

}  // namespace

std::string limited_lines(std::string_view text, long limit) {
    return first_lines(text, limit, [](size_t more) { return fmt::format("... ({} weitere Zeilen)", more); });
}

std::string shown_limited_lines(std::string_view text, long limit) {
    return first_lines(text, limit, [](size_t more) {
        // TRANSLATORS: the last line of a shortened text: how many lines are left out.
        return trf_n("... ({} more line)", "... ({} more lines)", more, more);
    });
}

std::string safe_filename(std::string_view text) { return clean_name(text, "export"); }

}  // namespace orvanta
