// Cutting, padding and limiting texts by characters.
#include "formatting/text_cells.hpp"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// A fitting text stays whole; above three, a limit keeps max_chars - 3 characters plus "...", so
// six letters at 5 give "ab...". At three or fewer it cuts without dots, and zero or negative
// limits give "". Characters, not bytes, are counted.
TEST(TextCells, TruncateCell) {
    const struct {
        const char* text;
        long max_chars;
        const char* expected;
    } cases[] = {
        {"abcdef", 3, "abc"},  {"abcdef", 5, "ab..."}, {"abcdef", 6, "abcdef"}, {"abcdef", 7, "abcdef"},
        {"abcdef", 4, "a..."}, {"abcdef", 1, "a"},     {"abcdef", 0, ""},       {"abcdef", -2, ""},
        {"", 0, ""},           {"äöüßéx", 5, "äö..."}, {"äöüßé", 5, "äöüßé"},   {"日本語テキスト", 3, "日本語"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.max_chars));
        EXPECT_EQ(truncate_cell(c.text, c.max_chars), c.expected);
    }
}

// Lines break at "\n", "\r\n" or "\r" and are rejoined with "\n"; a final break opens no line, so
// "a\n\n\n" has three. A fitting text is trimmed at both ends; a cut one keeps its leading blanks
// and ends with the count of lines left out.
TEST(TextCells, LimitedLines) {
    const struct {
        const char* text;
        long limit;
        const char* expected;
    } cases[] = {
        {"  a\nb\nc  \n", 3, "a\nb\nc"},
        {"a\nb\nc\nd", 2, "a\nb\n... (2 weitere Zeilen)"},
        {"  a  \nb   \nc", 2, "  a  \nb\n... (1 weitere Zeilen)"},
        {"a\r\nb\r\nc", 2, "a\nb\n... (1 weitere Zeilen)"},
        {"a\rb\rc", 1, "a\n... (2 weitere Zeilen)"},
        {"a\n\n\n", 2, "a\n... (1 weitere Zeilen)"},
        {"a\nb", 0, "\n... (2 weitere Zeilen)"},
        {"a\nb", -1, "\n... (2 weitere Zeilen)"},
        {"", 0, ""},
        {"\xC2\xA0 eins \xE2\x80\xA8zwei\xE3\x80\x80", 5, "eins \xE2\x80\xA8zwei"},
        {"eins\xE2\x80\xA8zwei\xE2\x80\xA8"
         "drei",
         1, "eins\n... (2 weitere Zeilen)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(limited_lines(c.text, c.limit), c.expected);
    }
}

// Runs of characters other than ASCII letters, digits, '.' and '-' become one '_', with none at
// the ends; when nothing is left the name is "export".
TEST(TextCells, SafeFilenameAndPadding) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Publ.-Eins. vs UncM", "Publ.-Eins._vs_UncM"},
        {"C/2026 A1", "C_2026_A1"},
        {"__a  b__", "a_b"},
        {"Größe: 5 %", "Gr_e_5"},
        {"//", "export"},
        {"", "export"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(safe_filename(c.text), c.expected);
    }
    // "Größe" is seven bytes but five characters, so padding to 7 adds two spaces; a longer text
    // is not cut.
    EXPECT_EQ(char_count("Größe"), 5u);
    EXPECT_EQ(pad_right("Größe", 7), "Größe  ");
    EXPECT_EQ(pad_left("Größe", 7), "  Größe");
    EXPECT_EQ(pad_left("Größenordnung", 3), "Größenordnung");
}

}  // namespace
}  // namespace orvanta
