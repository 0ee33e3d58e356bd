#pragma once
// Texts cut and padded by characters (Unicode code points, not bytes), for table cells, hover and
// detail texts, columns of aligned text and file names.
#include <cstddef>
#include <string>
#include <string_view>

namespace orvanta {

// Number of characters of UTF-8 text (a stray byte counts as one).
size_t char_count(std::string_view text);

// The first `count` characters.
std::string_view first_chars(std::string_view text, size_t count);

// The text filled up with blanks to `width` characters, on the right or on the left; longer
// texts stay whole.
std::string pad_right(std::string_view text, size_t width);
std::string pad_left(std::string_view text, size_t width);

// White space removed at both ends (every Unicode space and line break).
std::string_view strip_space(std::string_view text);
std::string_view strip_space_right(std::string_view text);

// The text if it has at most `max_chars` characters; else its first `max_chars` characters when
// `max_chars` is at most 3, otherwise its first `max_chars` - 3 followed by "...". A negative
// limit gives empty text.
std::string truncate_cell(std::string_view text, long max_chars);

// The text split at its line breaks; with at most `limit` lines the whole text stripped at both
// ends, else the first `limit` lines joined by line feeds (stripped at the end), a line feed and
// "... ({n} weitere Zeilen)", always in German: for texts a record stores (the ephemeris detail
// text), which are translated where shown.
std::string limited_lines(std::string_view text, long limit);
// The same for a text shown at once: the last line in the language in use.
std::string shown_limited_lines(std::string_view text, long limit);

// Every run of characters other than A-Z, a-z, 0-9, "_", "." and "-" becomes one "_", "_" is
// stripped from both ends, "export" stands in for nothing.
std::string safe_filename(std::string_view text);

}  // namespace orvanta
