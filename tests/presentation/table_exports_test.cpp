// The table exports: rows from records, and the exact text of every format.
#include <gtest/gtest.h>

#include "core/text.hpp"

#include <filesystem>

#include "core/file_io.hpp"
#include "presentation/export_formats.hpp"
#include "presentation/export_html.hpp"
#include "presentation/export_json.hpp"
#include "presentation/export_rows.hpp"
#include "presentation/export_spreadsheet.hpp"
#include "presentation/export_text_formats.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramFolder;

// CSV output starts with this UTF-8 byte order mark; TSV output has none.
const std::string BOM = "\xEF\xBB\xBF";

// The seventeen German headings of a record row. export_headers also returns them for an empty
// table, so every empty export still gets a heading line.
std::vector<std::string> seventeen_headers() {
    return {"MPEC",
            "Objekt Name",
            "Temp",
            "Erste Beobachtung",
            "Letzte Beobachtung",
            "Letzte Einsendung",
            "Zeitraum",
            "Anzahl Beobachtungen",
            "MPEC Publikationsdatum",
            "Publikation minus erste Beobachtung",
            "Publikation minus letzte Einsendung",
            "Unc.",
            "UncM",
            "dUnc",
            "Residuen RMS",
            "WAMO",
            "Quelle"};
}

// Two rows with two columns; the second row lacks "Objekt Name" and has a column of its own.
std::vector<ExportRow> small_table() {
    // Headings come from the first row only. "Extra" therefore never reaches a format, and K13's
    // "Objekt Name" cell comes out empty. The first name mixes markup characters, double quotes
    // and an apostrophe to exercise each format's escaping.
    return {
        {{"MPEC", "2026-K12"}, {"Objekt Name", "<b>\"A&B\" it's</b>"}},
        {{"Extra", "nie"}, {"MPEC", "2026-K13"}},
    };
}

// Record fields become display texts. ISO times read as "YYYY-MM-DD HH:MM:SS UT". Zeitraum 03:30
// runs from first observation 10:00 to last submission 13:30, not to last observation 12:15. Day
// differences show hours:minutes plus days to three places, so 1.5 d gives "36:00 (1.500 d)".
// Uncertainties take two places, and dUnc is signed: 3.456 - 2.0 gives "+1.46".
TEST(TableExports, RowOfARecordShowsTheTableTexts) {
    TempProgramFolder folder;  // no WAMO answers on disk
    CacheRecord record;
    record.mpec = "2026-K12";
    record.object_name = "2026 KA1";
    record.source = "NEOCP";
    record.temp_designations = {"C4XYZ12", "P21abcd"};
    record.first_observation = "2026-05-24T10:00:00Z";
    record.last_observation = "2026-05-24T12:15:00Z";
    record.last_submission_datetime = "2026-05-24T13:30:00Z";
    record.observation_count = 14;
    record.publication_datetime = "2026-05-25T22:00:00Z";
    record.days_pub_minus_first = 1.5;
    // -0.042 d is -1.008 h, shown as "-01:00" beside "(-0.042 d)".
    record.days_pub_minus_last_submission = -0.042;
    record.ephemeris_uncertainty = 3.456;
    record.mpec_uncertainty = 2.0;
    // An RMS of 0.0 shows as "-" rather than a number.
    record.residual_rms = 0.0;
    // With this one-entry residual table and no WAMO answers on disk, the WAMO column reads
    // "teilweise".
    record.discovery_residual_table = Json::array({Json::object({{"station", "F51"}})});

    CacheRecord bare;
    bare.mpec = "2026-K13";
    // A failed-query status shows as "Fehler". This bare record also shows that missing times and
    // values become "-", a missing count becomes "0", and name, Temp and source stay empty.
    bare.wamo_status = "WAMO-Abfrage fehlgeschlagen: HTTP 500";

    const std::vector<std::vector<std::string>> expected = {
        {"2026-K12", "2026 KA1", "C4XYZ12, P21abcd", "2026-05-24 10:00:00 UT", "2026-05-24 12:15:00 UT",
         "2026-05-24 13:30:00 UT", "03:30", "14", "2026-05-25 22:00:00 UT", "36:00 (1.500 d)", "-01:00 (-0.042 d)",
         "3.46", "2.00", "+1.46", "-", "teilweise", "NEOCP"},
        {"2026-K13", "", "", "-", "-", "-", "-", "0", "-", "-", "-", "-", "-", "-", "-", "Fehler", ""},
    };
    // Each row carries its own header-value pairs in column order, so even the bare record has all
    // seventeen columns.
    const auto rows = export_rows_for_records({record, bare});
    ASSERT_EQ(rows.size(), 2u);
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        std::vector<std::string> headers, values;
        for (const auto& [header, value] : rows[r]) {
            headers.push_back(header);
            values.push_back(value);
        }
        EXPECT_EQ(headers, seventeen_headers());
        EXPECT_EQ(values, expected[r]);
    }
}

// export_cells looks each heading up by name, so the order inside a row doesn't matter. A missing
// key gives "", and a repeated heading repeats its value.
TEST(TableExports, HeadersComeFromTheFirstRowAndMissingValuesAreEmpty) {
    EXPECT_EQ(export_headers({}), seventeen_headers());
    const auto rows = small_table();
    const std::vector<std::string> headers{"MPEC", "Objekt Name"};
    EXPECT_EQ(export_headers(rows), headers);
    EXPECT_EQ(export_cells(rows[1], headers), (std::vector<std::string_view>{"2026-K13", ""}));
    EXPECT_EQ(export_cells(rows[1], {"Extra", "MPEC", "Extra"}),
              (std::vector<std::string_view>{"nie", "2026-K13", "nie"}));
}

// CSV quotes a field only when it holds a comma, double quote, CR or LF. TSV does the same with
// tab in place of comma. Inner quotes are doubled, and every line ends in CRLF. Markup, non-ASCII
// and empty values pass through unquoted.
TEST(TableExports, SeparatedFieldsAreQuotedOnlyWhenNeeded) {
    const struct {
        const char* value;
        const char* csv;
        const char* tsv;
    } cases[] = {
        {"2026 KA1", "2026 KA1", "2026 KA1"},
        {"A, B", "\"A, B\"", "A, B"},
        {"A\tB", "A\tB", "\"A\tB\""},
        {"sagt \"hallo\"", "\"sagt \"\"hallo\"\"\"", "\"sagt \"\"hallo\"\"\""},
        {"Zeile\r\nZeile", "\"Zeile\r\nZeile\"", "\"Zeile\r\nZeile\""},
        {"nur\rCR", "\"nur\rCR\"", "\"nur\rCR\""},
        {"nur\nLF", "\"nur\nLF\"", "\"nur\nLF\""},
        {"<b> & 'x'", "<b> & 'x'", "<b> & 'x'"},
        {"Größe ß", "Größe ß", "Größe ß"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::vector<ExportRow> rows{{{"MPEC", "K1"}, {"Objekt Name", c.value}}};
        EXPECT_EQ(table_to_csv(rows), BOM + "MPEC,Objekt Name\r\nK1," + c.csv + "\r\n");
        EXPECT_EQ(table_to_tsv(rows), std::string("MPEC\tObjekt Name\r\nK1\t") + c.tsv + "\r\n");
    }
    // Row two has no "Objekt Name", which leaves nothing after its comma.
    EXPECT_EQ(table_to_csv(small_table()), BOM +
                                               "MPEC,Objekt Name\r\n"
                                               "2026-K12,\"<b>\"\"A&B\"\" it's</b>\"\r\n"
                                               "2026-K13,\r\n");
}

// Each column is as wide as its longest heading or cell, counted in characters, not bytes, so
// "Äöü" pads like three. Columns are two blanks apart, and a dash line as wide as each column sits
// under the headings. The last column is padded too, and lines end in LF only.
TEST(TableExports, PlainTextAlignsByCharactersAndKeepsTrailingBlanks) {
    const std::vector<ExportRow> rows{
        {{"MPEC", "2026-K12"}, {"Objekt", "Äöü"}},
        {{"MPEC", "1"}, {"Objekt", "<&>"}},
    };
    EXPECT_EQ(table_to_plain_text(rows),
              "MPEC      Objekt\n"
              "--------  ------\n"
              "2026-K12  Äöü   \n"
              "1         <&>   \n");
    // An empty last cell is still padded to the heading width 3, so the row ends in blanks.
    EXPECT_EQ(table_to_plain_text({{{"A", "wert"}, {"Bee", ""}}}),
              "A     Bee\n"
              "----  ---\n"
              "wert     \n");
}

// The HTML head is fixed, with lang "de" and a style that left-aligns the first two columns and
// right-aligns the rest. Cells escape &, <, >, " and the apostrophe (as &#x27;). An empty table
// still gets the seventeen headings.
TEST(TableExports, HtmlTable) {
    const std::string start =
        "<!doctype html><html lang=\"de\"><meta charset=\"utf-8\"><title>Orvanta Export</title><style>"
        "body{font-family:Segoe UI,Arial,sans-serif}table{border-collapse:collapse}"
        "th,td{border:1px solid #ccd3da;padding:4px 6px}th{background:#eef2f6}td{text-align:right}"
        "td:first-child,td:nth-child(2){text-align:left}</style>";
    EXPECT_EQ(table_to_html(small_table()),
              start +
                  "<table><thead><tr><th>MPEC</th><th>Objekt Name</th></tr></thead><tbody>"
                  "<tr><td>2026-K12</td><td>&lt;b&gt;&quot;A&amp;B&quot; it&#x27;s&lt;/b&gt;</td></tr>"
                  "<tr><td>2026-K13</td><td></td></tr>"
                  "</tbody></table></html>");
    EXPECT_EQ(table_to_html({}), start + "<table><thead><tr><th>" + joined(seventeen_headers(), "</th><th>") +
                                     "</th></tr></thead><tbody></tbody></table></html>");
}

// Every cell, headings included, is typed String. Each Row sits on its own line, with the same
// escaping as the HTML table, in one sheet named "Orvanta".
TEST(TableExports, XmlSpreadsheet) {
    const std::string start =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
        "<Worksheet ss:Name=\"Orvanta\"><Table>\n";
    EXPECT_EQ(
        table_to_xss(small_table()),
        start +
            "<Row><Cell><Data ss:Type=\"String\">MPEC</Data></Cell>"
            "<Cell><Data ss:Type=\"String\">Objekt Name</Data></Cell></Row>\n"
            "<Row><Cell><Data ss:Type=\"String\">2026-K12</Data></Cell>"
            "<Cell><Data ss:Type=\"String\">&lt;b&gt;&quot;A&amp;B&quot; it&#x27;s&lt;/b&gt;</Data></Cell></Row>\n"
            "<Row><Cell><Data ss:Type=\"String\">2026-K13</Data></Cell>"
            "<Cell><Data ss:Type=\"String\"></Data></Cell></Row>\n"
            "</Table></Worksheet></Workbook>\n");
    EXPECT_EQ(table_to_xss({}), start + "<Row><Cell><Data ss:Type=\"String\">" +
                                    joined(seventeen_headers(), "</Data></Cell><Cell><Data ss:Type=\"String\">") +
                                    "</Data></Cell></Row>\n</Table></Worksheet></Workbook>\n");
}

// These are the XML members of the ODS zip. content.xml holds every cell as a string in one
// unbroken line. The manifest lists only the root, typed as a spreadsheet, and content.xml.
TEST(TableExports, OpenDocumentMembers) {
    EXPECT_EQ(ods_content_xml(small_table()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
              "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
              "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
              "<office:body><office:spreadsheet><table:table table:name=\"Orvanta\">"
              "<table:table-row>"
              "<table:table-cell office:value-type=\"string\"><text:p>MPEC</text:p></table:table-cell>"
              "<table:table-cell office:value-type=\"string\"><text:p>Objekt Name</text:p></table:table-cell>"
              "</table:table-row><table:table-row>"
              "<table:table-cell office:value-type=\"string\"><text:p>2026-K12</text:p></table:table-cell>"
              "<table:table-cell office:value-type=\"string\"><text:p>&lt;b&gt;&quot;A&amp;B&quot; "
              "it&#x27;s&lt;/b&gt;</text:p></table:table-cell>"
              "</table:table-row><table:table-row>"
              "<table:table-cell office:value-type=\"string\"><text:p>2026-K13</text:p></table:table-cell>"
              "<table:table-cell office:value-type=\"string\"><text:p></text:p></table:table-cell>"
              "</table:table-row>"
              "</table:table></office:spreadsheet></office:body></office:document-content>");
    EXPECT_EQ(ods_manifest_xml(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
              "manifest:version=\"1.2\">"
              "<manifest:file-entry manifest:full-path=\"/\" "
              "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
              "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
              "</manifest:manifest>");
}

// What XML readers would lose or refuse: carriage returns, control characters, broken UTF-8.
TEST(TableExports, MarkupCellsStayReadableXml) {
    // The same cell markup must appear in HTML, XML Spreadsheet and ODS. CR becomes &#13;, so XML
    // line-end normalisation cannot drop it, while tab and LF stay. Control characters such as
    // 0x01 and 0x1F become the replacement character, but 0x7F stays. Each invalid UTF-8 byte
    // becomes one replacement, and the two sequences in the "nicht" case are replaced too.
    const struct {
        const char* value;
        const char* markup;
    } cases[] = {
        {"a\r\nb", "a&#13;\nb"},
        {"tab\there", "tab\there"},
        {"x\x01y\x1Fz\x7F", "x\xEF\xBF\xBDy\xEF\xBF\xBDz\x7F"},
        {"kaputt \xFF\xC3", "kaputt \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"nicht \xEF\xBF\xBE \xEF\xBF\xBF", "nicht \xEF\xBF\xBD \xEF\xBF\xBD"},
        {"日本 Ω", "日本 Ω"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::vector<ExportRow> rows{{{"A", c.value}}};
        const std::string cell = c.markup;
        // Searching for the cell, rather than comparing whole documents, checks only the escaping
        // of the value.
        EXPECT_NE(table_to_html(rows).find("<td>" + cell + "</td>"), std::string::npos);
        EXPECT_NE(table_to_xss(rows).find("\">" + cell + "</Data>"), std::string::npos);
        EXPECT_NE(ods_content_xml(rows).find("<text:p>" + cell + "</text:p>"), std::string::npos);
    }
}

// JSON writes one object per row with two-space indent. Keys keep each row's own order, so "Extra"
// stays, unlike in the heading-based formats. Only JSON's own escapes are applied (quote, tab,
// newline), and markup and non-ASCII stay literal. An empty table is just "[]", with no headings.
TEST(TableExports, JsonArrayOfRowObjects) {
    EXPECT_EQ(table_to_json({}), "[]");
    EXPECT_EQ(table_to_json(small_table()),
              "[\n"
              "  {\n"
              "    \"MPEC\": \"2026-K12\",\n"
              "    \"Objekt Name\": \"<b>\\\"A&B\\\" it's</b>\"\n"
              "  },\n"
              "  {\n"
              "    \"Extra\": \"nie\",\n"
              "    \"MPEC\": \"2026-K13\"\n"
              "  }\n"
              "]");
    EXPECT_EQ(table_to_json({{{"Objekt Name", "Größe\tß\n"}}}),
              "[\n  {\n    \"Objekt Name\": \"Größe\\tß\\n\"\n  }\n]");
}

// Each key maps to an extension. The unknown keys "pdf" and "" fall back to plain text with "txt".
// "xls" writes the HTML table byte for byte. The old content must be gone entirely.
TEST(TableExports, EveryKeyWritesItsFormatAndReplacesTheFile) {
    TempProgramFolder folder;
    const std::vector<ExportRow> rows{{{"MPEC", "2026-K12"}, {"Objekt Name", "A, B"}}};
    const struct {
        const char* key;
        const char* extension;
        std::string start;
    } cases[] = {
        {"csv", "csv", BOM + "MPEC,Objekt Name\r\n"},
        {"tab", "tsv", "MPEC\tObjekt Name\r\n"},
        {"json", "json", "[\n  {\n    \"MPEC\""},
        {"html", "html", "<!doctype html><html lang=\"de\">"},
        {"xls", "xls", "<!doctype html><html lang=\"de\">"},
        {"ods", "ods", "PK\x03\x04"},
        {"xss", "xss", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workbook "},
        {"text", "txt", "MPEC      Objekt Name\n"},
        {"pdf", "txt", "MPEC      Objekt Name\n"},
        {"", "txt", "MPEC      Objekt Name\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(export_file_extension(c.key), c.extension);
        const fs::path path = folder / (std::string("export_") + c.key + "." + c.extension);
        // The old content is longer than any new file, so leftover bytes would show if the new
        // text were written over it without truncation.
        write_file_atomic(path, "alter Inhalt, viel laenger als jede neue Datei ... ... ... ... ... ... ... ...");
        write_table_export(path, rows, c.key);
        const std::string bytes = read_file_bytes(path);
        EXPECT_EQ(bytes.substr(0, c.start.size()), c.start);
        EXPECT_EQ(bytes.find("alter Inhalt"), std::string::npos);
    }
    EXPECT_EQ(read_file_bytes(folder / "export_xls.xls"), read_file_bytes(folder / "export_html.html"));
    // Only the export files remain: no temporary files are left beside them.
    size_t files = 0;
    // Each case writes a distinct file name, so a count above the number of cases means a stray
    // file beside the exports.
    for (const auto& entry : fs::directory_iterator(folder.path())) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, std::size(cases));
}

// A plain file used as a folder makes the path unwritable. Each format must throw filesystem_error
// and leave that file's content untouched.
TEST(TableExports, UnwritablePathRaisesAndLeavesNothing) {
    TempProgramFolder folder;
    write_file_atomic(folder / "datei", "kein Ordner");
    for (const char* key : {"csv", "ods", "json"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(write_table_export(folder / "datei" / "export.x", {}, key), fs::filesystem_error);
    }
    EXPECT_EQ(read_file_bytes(folder / "datei"), "kein Ordner");
}

}  // namespace
}  // namespace orvanta
