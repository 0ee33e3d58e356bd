#pragma once
// Text helpers: UTF-8 repair, charset decoding, HTML escaping, trimming.
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// Valid UTF-8 stays as it is; every invalid sequence becomes U+FFFD (one per maximal subpart,
// as the WHATWG decoder does).
std::string utf8_sanitize(std::string_view bytes);

// Appends the code point as UTF-8 (U+FFFD for surrogates and values above U+10FFFF).
void append_utf8(std::string& out, char32_t code_point);

// Decodes bytes in the named charset to UTF-8, replacing undecodable bytes by U+FFFD.
// An empty or unknown charset name decodes as ISO-8859-1.
std::string decode_to_utf8(std::string_view bytes, std::string_view charset);

// UTF-8 to ISO-8859-1; characters outside Latin-1 become `replacement`.
std::string utf8_to_latin1(std::string_view text, char replacement = '?');
inline std::string latin1_to_utf8(std::string_view bytes) { return decode_to_utf8(bytes, "iso-8859-1"); }

// Escapes &, <, >, " and ' for HTML text and attribute values.
std::string html_escape(std::string_view text);

// The items with `separator` between them.
std::string joined(const std::vector<std::string>& items, std::string_view separator);

// Calls `visit` with every line of the text (split at "\n", without it); a final line break
// gives no empty last line.
template <typename Visit>
void for_each_line(std::string_view text, Visit visit) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        visit(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

std::string_view trim(std::string_view text);
std::string_view trim_right(std::string_view text);
std::string to_lower_ascii(std::string_view text);
// Whether `text` contains `lower_needle` (given in small letters), ASCII letters compared without
// regard to case; nothing is copied.
bool contains_ignoring_ascii_case(std::string_view text, std::string_view lower_needle);
std::string to_upper_ascii(std::string_view text);

}  // namespace orvanta
