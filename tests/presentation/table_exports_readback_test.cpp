// The exported files read back by the tools a user opens them with: Python's csv, json, zipfile,
// XML and HTML readers, and LibreOffice for the spreadsheets.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/json_io.hpp"
#include "presentation/export_formats.hpp"
#include "presentation/export_rows.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramFolder;
using Table = std::vector<std::vector<std::string>>;

// Values that trip up writers and readers: separators, quotes, line breaks of every kind, markup
// characters, letters beyond ASCII, blanks that readers like to collapse, and texts a spreadsheet
// would take for numbers, times or formulas.
const std::vector<std::string>& awkward_values() {
    static const std::vector<std::string> values{
        "Komma, Wert",
        "Zitat \"innen\" und \"\"doppelt\"\"",
        "\"",
        "Tab\tinnen",
        "Zeile 1\nZeile 2",
        "CR LF\r\nweiter",
        "nur CR\rweiter",
        "\n",
        "<b>fett</b> & Co; &amp; &#x27;",
        "it's",
        "Größe äöü ß – Ωmega 日本語 😀",
        "  Blanks  doppelt ",
        "",
        "=1+2",
        "+1.25",
        "01:30",
        "007",
    };
    return values;
}

// Rows of records whose object names and designations hold the awkward values; called inside a
// fresh program folder, so the WAMO column reads "fehlt".
std::vector<ExportRow> awkward_rows(bool with_line_breaks) {
    std::vector<CacheRecord> records;
    int number = 0;
    for (const auto& value : awkward_values()) {
        if (!with_line_breaks && value.find_first_of("\r\n") != std::string::npos) continue;
        CacheRecord record;
        record.mpec = "2026-K" + std::to_string(++number);
        record.object_name = value;
        record.source = number % 2 ? "NEOCP" : "PCCP";
        record.temp_designations = {"C" + std::to_string(number), value};
        record.first_observation = "2026-05-24T10:00:00Z";
        record.last_submission_datetime = "2026-05-24T13:30:00Z";
        record.publication_datetime = "2026-05-25T22:00:00Z";
        record.observation_count = number;
        record.days_pub_minus_first = 1.5;
        record.ephemeris_uncertainty = 3.456;
        record.mpec_uncertainty = 2.0;
        record.residual_rms = 0.25;
        records.push_back(std::move(record));
    }
    return export_rows_for_records(records);
}

Table expected_table(const std::vector<ExportRow>& rows) {
    const auto headers = export_headers(rows);
    Table table{headers};
    for (const auto& row : rows) {
        const auto cells = export_cells(row, headers);
        table.emplace_back(cells.begin(), cells.end());
    }
    return table;
}

std::string shell_quoted(const std::string& argument) {
    std::string out = "'";
    for (char c : argument) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs the program with its arguments (no shell interpretation of them) and collects its
// standard output, and its error output too when asked.
CommandResult run_command(const std::vector<std::string>& argv, bool with_errors = false) {
    std::string command;
    for (const auto& argument : argv) command += shell_quoted(argument) + " ";
    if (with_errors) command += "2>&1";
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) result.output.append(buffer, got);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const fs::path candidate = fs::path(std::string(rest.substr(0, colon))) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

struct ReadBack {
    std::string reader;
    fs::path file;
};

// Each file's rows as the reader of its format sees them; a reader that rejects a file fails the
// test. One Python run reads them all.
std::vector<Table> read_back(const std::vector<ReadBack>& files) {
    const fs::path script = fs::path(ORVANTA_SOURCE_DIR) / "tests" / "presentation" / "export_readback.py";
    std::vector<std::string> command{"python3", script.string()};
    for (const auto& [reader, file] : files) {
        command.push_back(reader);
        command.push_back(file.string());
    }
    const auto result = run_command(command);
    EXPECT_EQ(result.status, 0);
    if (result.status != 0) return std::vector<Table>(files.size());
    return parse_json(result.output).get<std::vector<Table>>();
}

// Row by row, so that a failure names the row and shows only its cells.
void expect_same_table(const Table& got, const Table& expected) {
    EXPECT_EQ(got.size(), expected.size());
    for (size_t r = 0; r < std::min(got.size(), expected.size()); ++r) EXPECT_EQ(got[r], expected[r]) << "Zeile " << r;
}

// Plain text cannot tell a value's trailing blanks from the padding of its column.
Table without_trailing_blanks(Table table) {
    for (auto& row : table)
        for (auto& cell : row) cell.erase(cell.find_last_not_of(' ') + 1);
    return table;
}

#define REQUIRE_PROGRAM(name) \
    if (!on_path(name)) GTEST_SKIP() << name << " fehlt (scripts/setup.sh installiert es)"

TEST(TableExportsReadBack, PythonReadersGetEveryCellBack) {
    REQUIRE_PROGRAM("python3");
    TempProgramFolder folder;
    const auto rows = awkward_rows(true);
    const auto single_line_rows = awkward_rows(false);
    const struct {
        std::string key;
        std::string reader;
        const std::vector<ExportRow>* rows;
    } cases[] = {
        {"csv", "csv", &rows},  {"tab", "tsv", &rows}, {"json", "json", &rows}, {"html", "html", &rows},
        {"xls", "html", &rows}, {"xss", "xss", &rows}, {"ods", "ods", &rows},   {"text", "text", &single_line_rows},
    };
    std::vector<ReadBack> files;
    for (const auto& c : cases) {
        const std::string extension(export_file_extension(c.key));
        write_table_export(folder / ("tabelle." + extension), *c.rows, c.key);
        write_table_export(folder / ("leer." + extension), {}, c.key);
        files.push_back({c.reader, folder / ("tabelle." + extension)});
        files.push_back({c.reader, folder / ("leer." + extension)});
    }
    const auto tables = read_back(files);
    ASSERT_FALSE(HasFailure());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.key);
        const auto comparable = [&](Table table) {
            return c.key == "text" ? without_trailing_blanks(std::move(table)) : table;
        };
        expect_same_table(comparable(tables[2 * i]), comparable(expected_table(*c.rows)));
        EXPECT_EQ(comparable(tables[2 * i + 1]), comparable(c.key == "json" ? Table{} : expected_table({})));
    }
}

// Characters XML cannot carry still leave a document that strict XML readers accept.
TEST(TableExportsReadBack, MarkupWithControlCharactersAndBrokenUtf8StaysReadable) {
    REQUIRE_PROGRAM("python3");
    TempProgramFolder folder;
    const std::vector<ExportRow> rows{{{"MPEC", "2026-K1"},
                                       {"Objekt Name",
                                        "a\x01"
                                        "b\x0B\xFF"}}};
    const Table expected{{"MPEC", "Objekt Name"},
                         {"2026-K1",
                          "a\xEF\xBF\xBD"
                          "b\xEF\xBF\xBD\xEF\xBF\xBD"}};
    std::vector<ReadBack> files;
    for (const std::string key : {"xss", "ods", "html"}) {
        write_table_export(folder / ("tabelle." + key), rows, key);
        files.push_back({key, folder / ("tabelle." + key)});
    }
    for (const auto& table : read_back(files)) EXPECT_EQ(table, expected);
}

// One LibreOffice run converts every spreadsheet file to CSV; the CSV files must hold the cells.
TEST(TableExportsReadBack, LibreOfficeOpensTheSpreadsheets) {
    REQUIRE_PROGRAM("python3");
    REQUIRE_PROGRAM("soffice");
    TempProgramFolder folder;
    const auto rows = awkward_rows(true);
    write_table_export(folder / "tabelle_ods.ods", rows, "ods");
    write_table_export(folder / "tabelle_xss.xss", rows, "xss");
    write_table_export(folder / "tabelle_xls.xls", rows, "xls");
    write_table_export(folder / "leer_ods.ods", {}, "ods");
    write_table_export(folder / "leer_xss.xss", {}, "xss");

    const fs::path out = folder / "csv";
    std::vector<std::string> command{
        "timeout",    "240",         "soffice",      "-env:UserInstallation=file://" + (folder / "lo-profil").string(),
        "--headless", "--norestore", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1",
        "--outdir",   out.string()};
    for (const char* name : {"tabelle_ods.ods", "tabelle_xss.xss", "tabelle_xls.xls", "leer_ods.ods", "leer_xss.xss"})
        command.push_back((folder / name).string());
    const auto result = run_command(command, true);
    ASSERT_EQ(result.status, 0) << result.output;

    const auto tables = read_back({{"lo-csv", out / "tabelle_ods.csv"},
                                   {"lo-csv", out / "tabelle_xss.csv"},
                                   {"lo-csv", out / "leer_ods.csv"},
                                   {"lo-csv", out / "leer_xss.csv"},
                                   {"lo-csv", out / "tabelle_xls.csv"}});
    ASSERT_FALSE(HasFailure()) << result.output;
    const Table expected = expected_table(rows);
    {
        SCOPED_TRACE("ods");
        expect_same_table(tables[0], expected);
    }
    {
        SCOPED_TRACE("xss");
        expect_same_table(tables[1], expected);
    }
    EXPECT_EQ(tables[2], expected_table({})) << result.output;
    EXPECT_EQ(tables[3], expected_table({})) << result.output;

    // The HTML table under ".xls" opens as a spreadsheet too. Being HTML, it shows blanks and line
    // breaks collapsed, and the spreadsheet reads numbers and times into its own formats, so only
    // the shape and the identifier column are compared.
    const Table& from_xls = tables[4];
    ASSERT_EQ(from_xls.size(), expected.size()) << result.output;
    for (size_t r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(from_xls[r].size(), expected[r].size()) << r;
        EXPECT_EQ(from_xls[r][0], expected[r][0]);
    }
    EXPECT_EQ(from_xls[0], expected[0]);
}

}  // namespace
}  // namespace orvanta
