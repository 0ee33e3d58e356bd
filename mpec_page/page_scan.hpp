#pragma once
// Small scanning helpers shared by the MPEC page parsers. White space here is what the
// circulars' patterns mean by it: ASCII white space and the Unicode spaces (no-break space and
// the like), read from UTF-8 text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace orvanta::page_scan {

// Byte length of a white-space character other than ASCII at `pos`; 0 if there is none.
size_t unicode_space_length(std::string_view text, size_t pos);

// Byte length of the white-space character at `pos`; 0 if there is none. (ASCII is decided here,
// in the callers' loops over every character.)
inline size_t space_length(std::string_view text, size_t pos) {
    if (pos >= text.size()) return 0;
    const auto first = static_cast<unsigned char>(text[pos]);
    if (first == ' ' || (first >= '\t' && first <= '\r')) return 1;
    if (first < 0x80) return 0;
    return unicode_space_length(text, pos);
}

// The first position at or after `pos` that is not white space.
inline size_t skip_spaces(std::string_view text, size_t pos) {
    while (pos < text.size()) {
        const size_t length = space_length(text, pos);
        if (length == 0) break;
        pos += length;
    }
    return pos;
}

// trim_spaces_right for text that ends in white space or in a character of several bytes.
std::string_view trim_spaces_right_general(std::string_view text);

// The text without white space at its end.
inline std::string_view trim_spaces_right(std::string_view text) {
    // Most lines end in a letter or digit: nothing to trim.
    if (!text.empty()) {
        const auto last = static_cast<unsigned char>(text.back());
        if (last < 0x80 && space_length(text, text.size() - 1) == 0) return text;
    }
    return trim_spaces_right_general(text);
}

// Text looked at eight bytes at a time, as one word (byte i of the text is byte i of the word).
inline constexpr uint64_t EACH_BYTE_ONE = 0x0101010101010101ULL;
inline constexpr uint64_t EACH_BYTE_HIGH_BIT = 0x8080808080808080ULL;
inline uint64_t word_at(const char* bytes) {
    uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}
// Whether all eight bytes are ASCII.
inline bool word_is_ascii(uint64_t word) { return (word & EACH_BYTE_HIGH_BIT) == 0; }
// Whether one of the eight bytes is `byte`.
inline bool word_has_byte(uint64_t word, char byte) {
    const uint64_t zero_where_byte = word ^ (EACH_BYTE_ONE * static_cast<unsigned char>(byte));
    return ((zero_where_byte - EACH_BYTE_ONE) & ~zero_where_byte & EACH_BYTE_HIGH_BIT) != 0;
}

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_ascii_alnum(char c) {
    return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether `text` begins with `prefix`, ASCII letters compared without regard to case.
// (Inline: the section finders ask it at every line of a circular.)
inline bool starts_with_caseless(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i];
        char b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// The first line break at or after `from` that is followed by white space (line breaks
// included) and a heading recognised by `heading_at` (given the text from there on); npos if
// there is none. On the way, every line before that break is handed to `on_line` without its
// line break (the first one from `from` on; the last one to the end of the text when there is no
// such break); lines of white space only may be left out. Linear in the length of the text,
// however many blank lines it holds.
template <typename HeadingAt, typename OnLine>
size_t walk_lines_to_break(std::string_view text, size_t from, HeadingAt heading_at, OnLine on_line) {
    size_t pos = from;
    size_t line_start = from;
    while (pos < text.size()) {
        const size_t line_break = text.find('\n', pos);
        if (line_break == std::string_view::npos) {
            on_line(text.substr(line_start));
            return std::string_view::npos;
        }
        on_line(text.substr(line_start, line_break - line_start));
        const size_t next = skip_spaces(text, line_break + 1);
        if (heading_at(text.substr(next))) return line_break;
        // Every line break up to `next` leads to the same text: go on after it, with the line
        // that holds `next` (it begins behind the last of those line breaks).
        pos = next > line_break + 1 ? next : line_break + 1;
        line_start = line_break + 1;
        for (size_t back = next; back > line_start; --back) {
            if (text[back - 1] == '\n') {
                line_start = back;
                break;
            }
        }
    }
    return std::string_view::npos;
}

// walk_lines_to_break without looking at the lines.
template <typename HeadingAt>
size_t find_break_before(std::string_view text, size_t from, HeadingAt heading_at) {
    return walk_lines_to_break(text, from, heading_at, [](std::string_view) {});
}

}  // namespace orvanta::page_scan
