/*
 * Tests the text helpers and the results table that the website builder produces. The helpers
 * tested are date formatting, sort keys, HTML escaping, file sizes and file checksums. The table
 * tests use records from web_record: column_defs fixes the column order, record_cells must return
 * cells in that same order, and table_html joins header and rows into one line of HTML. table_html
 * also calls a progress callback once per row.
 */
#include <gtest/gtest.h>

#include "build_website/file_facts.hpp"
#include "build_website/web_text.hpp"
#include "build_website/website_table.hpp"
#include "core/file_io.hpp"
#include "tests/build_website/website_test_support.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::count_of;
using testing::TempProgramFolder;
using testing::web_record;

TEST(WebText, DatesWithTheYearInTheirOwnZone) {
    // Seconds and fractions are dropped, and offset times keep their own clock time without
    // conversion. A bare date gets 00:00 and a bare hour gets :00, and surrounding spaces are
    // trimmed. An impossible calendar day, any other layout, empty text and an absent value all
    // show "-".
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"2026-05-25T14:03:59Z", "2026-05-25 14:03"},
        {"2026-05-25T14:03:59.987654Z", "2026-05-25 14:03"},
        {"2026-05-25T14:03:00+02:00", "2026-05-25 14:03"},
        {"2026-05-25 23:59:00-05:00", "2026-05-25 23:59"},
        {"2026-05-25", "2026-05-25 00:00"},
        {"2026-05-25T07", "2026-05-25 07:00"},
        {" 2026-05-25T14:03:00Z ", "2026-05-25 14:03"},
        {"2026-02-30T14:03:00Z", "-"},
        {"25.05.2026 14:03", "-"},
        {"", "-"},
        {std::nullopt, "-"},
    };
    // The failure message names the input, or "(absent)" for the nullopt case.
    for (const auto& [text, shown] : cases) EXPECT_EQ(format_web_datetime(text), shown) << text.value_or("(absent)");
}

TEST(WebText, SortValuesAndEscaping) {
    // Sort keys always carry nine decimals, rounded, so -0.0416666666666 becomes -0.041666667, and
    // an absent number gives an empty key.
    EXPECT_EQ(sort_number(0.0), "0.000000000");
    EXPECT_EQ(sort_number(12.0), "12.000000000");
    EXPECT_EQ(sort_number(-0.0416666666666), "-0.041666667");
    EXPECT_EQ(sort_number(std::nullopt), "");
    EXPECT_EQ(sort_datetime(std::string("2026-05-25T14:03:00Z")), "2026-05-25T14:03:00Z");
    EXPECT_EQ(sort_datetime(std::nullopt), "");
    // The five HTML-special characters become entities, while non-ASCII letters and the dash in
    // the next case pass through unchanged.
    EXPECT_EQ(safe("Rock's \"Ziel\" & <b>"), "Rock&#x27;s &quot;Ziel&quot; &amp; &lt;b&gt;");
    EXPECT_EQ(safe("2026 AB10 – Mär"), "2026 AB10 – Mär");
}

TEST(WebText, FileSizesAndChecksums) {
    TempProgramFolder folder;
    const struct {
        size_t bytes;
        std::string size;
    } sizes[] = {
        {0, "0 B"}, {1023, "1023 B"}, {1024, "1.0 KB"}, {1536, "1.5 KB"}, {1048575, "1024.0 KB"}, {1048576, "1.0 MB"},
    };
    // Below 1024 bytes the size is shown as a count in B. From 1024 it is shown in KB with one
    // decimal, and from 1048576 in MB. 1048575 bytes is 1023.999 KB, so the unit is still KB when
    // rounding turns it into "1024.0 KB".
    for (const auto& c : sizes) {
        const fs::path file = folder / fmt::format("groesse-{}.bin", c.bytes);
        write_file_atomic(file, std::string(c.bytes, 'x'));
        EXPECT_EQ(human_size(file), c.size) << c.bytes;
    }
    // A missing file and a directory both show "-" rather than a size.
    EXPECT_EQ(human_size(folder / "fehlt.bin"), "-");
    EXPECT_EQ(human_size(folder.path()), "-");

    // Across the 1 MiB chunks, exactly at one, and tiny.
    const std::pair<std::string, std::string> digests[] = {
        {std::string(2 * 1048576 + 5, 'a'), "F077AD66A499663EA49BDB0067BB7D51745C75A651E17C458435756986BBC523"},
        {std::string(1048576, 'a'), "9BC1B2A288B26AF7257A36277AE3816A7D4F16E89C1E7E77D0A5C48BAD62B360"},
        {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
    };
    // The same file is rewritten for each case, so each expected digest, in uppercase hex, belongs
    // to that loop pass's content only.
    for (const auto& [content, digest] : digests) {
        write_file_atomic(folder / "pruefsumme.bin", content);
        EXPECT_EQ(sha256_if_exists(folder / "pruefsumme.bin"), digest) << content.size();
    }
    // A missing file yields an empty string instead of an error.
    EXPECT_EQ(sha256_if_exists(folder / "fehlt.bin"), "");
}

// Looks up one cell by column key and returns its sort key or its shown text. An unknown key
// records a non-fatal failure and returns empty text, so the test keeps checking the other
// columns.
std::string cell(const std::vector<TableCell>& cells, std::string_view key, bool sort = false) {
    for (const auto& c : cells) {
        if (c.key == key) return sort ? c.sort : c.text;
    }
    ADD_FAILURE() << "keine Spalte " << key;
    return {};
}

TEST(WebsiteTable, CellTextsAndSortValues) {
    TempProgramFolder folder;
    CacheRecord record = web_record("2026-K12");
    std::vector<std::string> keys;
    // All 17 columns are checked by key and by position, so any reordering of column_defs fails
    // this test.
    for (const auto& column : column_defs()) keys.push_back(std::string(column.key));
    EXPECT_EQ(keys, (std::vector<std::string>{"mpec", "object", "temp", "first", "last_obs", "last_sub", "span", "obs",
                                              "pub", "pub_first", "pub_sub", "unc", "uncm", "dunc", "rms", "wamo",
                                              "source"}));
    const auto cells = record_cells(record);
    ASSERT_EQ(cells.size(), keys.size());
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].key, keys[i]);

    const struct {
        const char* key;
        std::string text, sort;
    } expected[] = {
        {"temp", "C012X1, ZTF0ABC", "C012X1, ZTF0ABC"},
        {"first", "2026-05-19 01:00", "2026-05-19T01:00:00Z"},
        {"span", "05:00", "0.208333000"},
        {"obs", "24", "24.000000000"},
        {"pub_sub", "30:00", "1.250000000"},
        {"unc", "3.10", "3.100000000"},
        {"uncm", "2.00", "2.000000000"},
        {"dunc", "+1.10", "1.100000000"},
        {"rms", "0.42", "0.420000000"},
        {"wamo", "fehlt", "fehlt"},
    };
    // Worked values: a span of 0.208333 days times 24 is 5.0 hours, shown as "05:00", and 1.25
    // days is 30 hours, shown as "30:00". The difference column shows unc minus uncm, 3.10 - 2.00
    // = +1.10, with a forced sign.
    for (const auto& e : expected) {
        EXPECT_EQ(cell(cells, e.key), e.text) << e.key;
        EXPECT_EQ(cell(cells, e.key, true), e.sort) << e.key;
    }

    // Unknown values: "-" with an empty sort value, but a stored Unc. of 0 sorts as 0.
    record.temp_designations.clear();
    record.mpec_uncertainty = 0.0;
    record.ephemeris_uncertainty = 0.0;
    record.last_submission_datetime = std::nullopt;
    record.days_pub_minus_last_submission = std::nullopt;
    const auto unknown = record_cells(record);
    const struct {
        const char* key;
        std::string text, sort;
    } missing[] = {
        {"temp", "-", ""},   {"uncm", "-", ""},     {"unc", "-", "0.000000000"}, {"dunc", "-", ""},
        {"last_sub", "-", ""}, {"pub_sub", "-", ""},
    };
    for (const auto& e : missing) {
        EXPECT_EQ(cell(unknown, e.key), e.text) << e.key;
        EXPECT_EQ(cell(unknown, e.key, true), e.sort) << e.key;
    }
}

TEST(WebsiteTable, HtmlIsEscapedAndReportsEveryRow) {
    TempProgramFolder folder;
    std::vector<CacheRecord> records;
    // Ten records, "2026-K10" to "2026-K19". Record 3 then gets markup in its object name and temp
    // designation to prove both are escaped.
    for (int i = 0; i < 10; ++i) records.push_back(web_record(fmt::format("2026-K{:02d}", i + 10)));
    records[3].object_name = "<b>2026 \"AB\" & 'x'</b>";
    records[3].temp_designations = {"\"><script>alert(1)</script>"};

    std::vector<std::pair<long, long>> calls;
    // The third argument, 40, is the total passed to every progress call, independent of the
    // number of rows.
    const std::string html = table_html(records, [&](long done, long total) { calls.emplace_back(done, total); }, 40);
    EXPECT_TRUE(html.starts_with("<table id=\"mpec-table\"><thead><tr><th data-type=\"text\" title=\"Minor Planet "
                                 "Electronic Circular, MPC-Publikationsnummer.\">MPEC</th>"));
    EXPECT_TRUE(html.ends_with("</td></tr></tbody></table>"));
    EXPECT_EQ(html.find('\n'), std::string::npos);
    // One header row plus ten data rows gives 11. Each row holds 17 cells, so there are 170 td,
    // and no literal script tag survives escaping.
    EXPECT_EQ(count_of(html, "<tr>"), 11u);
    EXPECT_EQ(count_of(html, "<th "), 17u);
    EXPECT_EQ(count_of(html, "<td "), 170u);
    EXPECT_EQ(count_of(html, "<script>"), 0u);
    EXPECT_NE(html.find("<td data-sort=\"&lt;b&gt;2026 &quot;AB&quot; &amp; &#x27;x&#x27;&lt;/b&gt;\">&lt;b&gt;2026 "
                        "&quot;AB&quot; &amp; &#x27;x&#x27;&lt;/b&gt;</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<th data-type=\"number\" title=\"RMS der Residuen in Bogensekunden.\">Residuen RMS</th>"),
              std::string::npos);

    std::vector<std::pair<long, long>> expected;
    for (long row = 1; row <= 10; ++row) expected.emplace_back(row, 40);
    EXPECT_EQ(calls, expected);

    // Without a total the rows count; a total below the rows caps the count; no rows, no calls.
    const std::pair<std::optional<long>, std::vector<std::pair<long, long>>> totals[] = {
        {std::nullopt, {{1, 3}, {2, 3}, {3, 3}}},
        {0, {{1, 3}, {2, 3}, {3, 3}}},
        {2, {{1, 2}, {2, 2}, {2, 2}}},
    };
    const std::vector<CacheRecord> three(records.begin(), records.begin() + 3);
    for (const auto& [total, progress] : totals) {
        calls.clear();
        table_html(three, [&](long done, long all) { calls.emplace_back(done, all); }, total);
        EXPECT_EQ(calls, progress) << total.value_or(-1);
    }
    calls.clear();
    // Called without a total, with no records: only the header row is produced and the callback is
    // never called.
    EXPECT_EQ(count_of(table_html({}, [&](long done, long all) { calls.emplace_back(done, all); }), "<tr>"), 1u);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace orvanta
