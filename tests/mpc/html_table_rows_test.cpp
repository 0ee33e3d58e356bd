/*
 * Checks the table reader for list pages. parse_table_rows turns HTML into rows of decoded cell
 * text. html_table_rows returns the raw source of each row, and html_row_cells splits one row into
 * cells, each with a header flag and its inner HTML. The cases cover well-formed tables, rows and
 * cells closed only by what follows them, comments and scripts, and saved real NEOCP and PCCP
 * pages. count_current_confirmation_objects counts the object rows below the header row.
 */
#include "mpc/html_table_rows.hpp"

#include <gtest/gtest.h>

#include "core/file_io.hpp"
#include "mpc/previous_designations.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// One table case: a label printed on failure, the HTML input, and the rows of cell texts that
// parse_table_rows must return, from top to bottom.
struct RowCase {
    const char* name;
    const char* html;
    Rows expected;
};

TEST(HtmlTableRows, ReadsWellFormedAndUnclosedTablesAlike) {
    // Each case fixes where a row or cell ends when its closing tag is missing: at the next tr,
    // the next cell or the end of its table. Cells after the table are not read. A row with no
    // cell is dropped, but an empty cell is kept.
    const RowCase cases[] = {
        {"well formed", "<table><tr><th>A</th><th>B</th></tr><tr><td>1</td><td>2</td></tr></table>",
         {{"A", "B"}, {"1", "2"}}},
        {"rows closed by a second <tr>", "<table><tr><td>1</td><td>2</td><tr>\n<tr><td>3</td><td>4</td><tr>\n</table>",
         {{"1", "2"}, {"3", "4"}}},
        {"row ends at the next <tr>", "<tr><td>1<tr><td>2", {{"1"}, {"2"}}},
        {"row ends at the end of its table", "<table><tr><td>1</td></table><p><td>outside</td></p>", {{"1"}}},
        {"cell ends at the next cell", "<tr><td>1<td>2<th>3</tr>", {{"1", "2", "3"}}},
        {"either closing tag ends either cell", "<tr><td>1</th><th>2</td></tr>", {{"1", "2"}}},
        {"tags in any case, attributes", "<TABLE><TR class=\"odd\"><TD align=right>1</Td><TH>2</TH></tR></TABLE>",
         {{"1", "2"}}},
        {"nested tags, entities, blanks",
         "<tr><td> <b>C4</b>&nbsp;<i>K</i> </td><td>a&amp;b &lt;c&gt;&#33;</td></tr>", {{"C4 K", "a&b <c>!"}}},
        {"script text ends no cell", "<tr><td>x<script>var s = \"</td><td>\";</script>y</td><td>z</td></tr>",
         {{"xy", "z"}}},
        {"comments hold no rows", "<!-- <tr><td>hidden</td></tr> --><tr><td>shown</td></tr>", {{"shown"}}},
        {"names that only begin alike", "<table><thead><tr><th>H</th></tr></thead><tbody><track><tr><td>1</td></tr>",
         {{"H"}, {"1"}}},
        {"rows without cells are dropped", "<tr></tr><tr><td>1</td></tr><tr>text</tr>", {{"1"}}},
        {"empty cells are kept", "<tr><td></td><td>&nbsp;</td></tr>", {{"", ""}}},
        {"no table", "<p>nothing</p>", {}},
        {"a tag left open at the end", "<tr><td>1</td></tr><tr", {{"1"}}},
    };
    // The case name is streamed into each failure, because the cases share one assertion.
    for (const auto& c : cases) {
        EXPECT_EQ(parse_table_rows(c.html), c.expected) << c.name;
    }
}

TEST(HtmlTableRows, AnUnclosedCommentOrScriptRunsToTheEnd) {
    // Searching on after every unclosed one made the reader quadratic in hostile pages.
    struct Case {
        const char* name;
        std::string html;
        // The raw source of each row as views into the page. An unclosed comment or script keeps
        // the rest of the page inside the row where it opened.
        std::vector<std::string_view> rows;
        // How many cells html_row_cells finds in the first row. This shows where the unclosed part
        // stopped being read as markup.
        size_t first_row_cells;
    };
    // A single cell followed by 2000 comments that are never closed. The only row starts at offset
    // 11, just after the 7 characters of table and the 4 of tr. It holds one cell, because the
    // first unclosed comment swallows all the rest.
    const std::string many_comments = "<table><tr><td>a" + [] {
        std::string text;
        for (int i = 0; i < 2000; ++i) text += "<!--<tr><td>";
        return text;
    }();
    const Case cases[] = {
        {"comment", "<table><tr><td>1<!-- <tr><td>2</td>", {"<td>1<!-- <tr><td>2</td>"}, 1},
        {"script", "<table><tr><td>1<SCRIPT> <tr><td>2</td>", {"<td>1<SCRIPT> <tr><td>2</td>"}, 1},
        {"closing script tag runs to its >", "<tr><td>1<script></script <tr><td>2", {"<td>1<script></script <tr><td>2"}, 2},
        {"closed ones end before", "<tr><td>1<!-- x --><td>2<!-- <tr>", {"<td>1<!-- x --><td>2<!-- <tr>"}, 2},
        {"many unclosed comments", many_comments, {std::string_view(many_comments).substr(11)}, 1},
    };
    for (const Case& c : cases) {
        const auto rows = html_table_rows(c.html);
        EXPECT_EQ(rows, c.rows) << c.name;
        // The cell count is checked only when rows came back. An empty result already fails the
        // comparison above.
        if (!rows.empty()) {
            EXPECT_EQ(html_row_cells(rows[0]).size(), c.first_row_cells) << c.name;
        }
    }
}

TEST(HtmlTableRows, TellsHeaderCellsFromDataCells) {
    const auto rows = html_table_rows("<tr><th>T</th><td>1</td><td><b>2</b></td></tr>");
    ASSERT_EQ(rows.size(), 1u);
    const auto cells = html_row_cells(rows[0]);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_TRUE(cells[0].is_header);
    EXPECT_FALSE(cells[1].is_header);
    // The html field keeps the inner markup of the cell, tags included, unlike the decoded text
    // that parse_table_rows returns.
    EXPECT_EQ(cells[2].html, "<b>2</b>");
}

TEST(CurrentConfirmationObjects, CountsRowsBelowTheHeader) {
    struct Case {
        const char* name;
        const char* html;
        long expected;
    };
    // The expected counts show that the header is found whether Temp Desig is written with nbsp,
    // in capitals or in td cells. Rows above the header, a repeated header and rows whose first
    // cell is blank are not counted. In the first case five rows give 3.
    const Case cases[] = {
        {"three objects and a repeated header",
         "<table><tr><th>&nbsp;Temp Desig&nbsp;</th><th>Score</th><th>NObs</th></tr>"
         "<tr><td>A1</td><td>99</td><td>6</td></tr><tr><td>A2</td><td>90</td><td>4</td></tr>"
         "<tr><th>Temp&nbsp;Desig</th><th>Score</th><th>NObs</th></tr>"
         "<tr><td>A3</td><td>80</td><td>3</td></tr></table>",
         3},
        {"rows above the header and empty first cells do not count",
         "<tr><td>menu</td></tr><tr><td>TEMP DESIG</td><td>nobs</td></tr><tr><td> </td><td>5</td></tr>"
         "<tr><td>B1</td><td>5</td></tr>",
         1},
        {"no header row", "<tr><td>A1</td><td>6</td></tr>", 0},
        {"header only", "<tr><th>Temp Desig</th><th>NObs</th></tr>", 0},
        {"no rows", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(count_current_confirmation_objects(c.html), c.expected) << c.name;
    }
}

TEST(CurrentConfirmationObjects, CountsTheRealListsWithUnclosedRows) {
    ORVANTA_REAL_FIXTURES(real);
    struct Case {
        const char* file;
        long objects;
        const char* first_object;
    };
    // Counted by eye: 45 rows on the NEOCP page (one of them moved to the PCCP), 1 on the PCCP page.
    const Case cases[] = {{"neocp/toconfirm_tabular_2015-09-25.html", 45, "CAH024"},
                          {"neocp/pccp_tabular_2015-09-28.html", 1, "WR0159E"}};
    for (const auto& c : cases) {
        const std::string page = read_text_file(real / c.file);
        EXPECT_EQ(count_current_confirmation_objects(page), c.objects) << c.file;

        // Every object row is read with the twelve columns of the header, its hidden sort key
        // and its shown designation in the first cell.
        const auto rows = parse_table_rows(page);
        // The header row plus one row per object, so the 45 objects of the NEOCP page must give
        // exactly 46 rows, with none from other tables.
        ASSERT_EQ(rows.size(), static_cast<size_t>(c.objects) + 1) << c.file;
        EXPECT_EQ(rows[0].size(), 12u);
        EXPECT_EQ(rows[0][0], "Temp Desig");
        // Both parts are the same text on these pages, so the expected first cell is the
        // designation twice with one blank between, such as CAH024 CAH024.
        EXPECT_EQ(rows[1][0], std::string(c.first_object) + " " + c.first_object);
        for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].size(), 12u) << c.file << " row " << i;
    }
}

}  // namespace
}  // namespace orvanta
