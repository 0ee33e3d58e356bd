/*
 * Turns export rows into CSV, TSV and aligned plain text. The two separated forms share
 * separated_text, which writes a header line and then one line per row through append_line and
 * append_field, quoting fields only where needed. Plain text first collects all cells so it can
 * measure each column's width in characters, then writes the headers, a rule of dashes and the
 * rows, all padded to those widths. Each write_* function passes the finished string to
 * write_file_atomic.
 */
#include "presentation/export_text_formats.hpp"

#include <algorithm>

#include "core/file_io.hpp"
#include "formatting/text_cells.hpp"

namespace orvanta {

namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// A field is quoted when it holds a double quote, CR, LF or the separator. Inside the quotes every
// double quote is doubled, so with ',' the field a"b,c becomes "a""b,c".
void append_field(std::string& out, std::string_view field, char separator) {
    const bool quoted = field.find_first_of(std::string_view{"\"\r\n"}) != std::string_view::npos ||
                        field.find(separator) != std::string_view::npos;
    if (!quoted) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

template <typename Fields>
void append_line(std::string& out, const Fields& fields, char separator) {
    bool first = true;
    for (const auto& field : fields) {
        if (!first) out += separator;
        first = false;
        append_field(out, field, separator);
    }
    // CR LF ends every line, the last one included.
    out += "\r\n";
}

std::string separated_text(const std::vector<ExportRow>& rows, char separator, std::string_view start) {
    const auto headers = export_headers(rows);
    std::string out(start);
    append_line(out, headers, separator);
    for (const auto& row : rows) append_line(out, export_cells(row, headers), separator);
    return out;
}

template <typename Fields>
void append_aligned(std::string& out, const Fields& fields, const std::vector<size_t>& widths) {
    for (size_t i = 0; i < widths.size(); ++i) {
        if (i > 0) out += "  ";
        out += pad_right(fields[i], widths[i]);
    }
    out += '\n';
}

}  // namespace

std::string table_to_csv(const std::vector<ExportRow>& rows) {
    return separated_text(rows, ',', UTF8_BOM);
}

std::string table_to_tsv(const std::vector<ExportRow>& rows) {
    return separated_text(rows, '\t', "");
}

std::string table_to_plain_text(const std::vector<ExportRow>& rows) {
    const auto headers = export_headers(rows);
    std::vector<std::vector<std::string_view>> cells;
    cells.reserve(rows.size());
    for (const auto& row : rows) cells.push_back(export_cells(row, headers));

    std::vector<size_t> widths;
    widths.reserve(headers.size());
    // Widths start at each header's length, measured with char_count rather than in bytes. For
    // example, header "Temp" (4) with cells "abc" and "abcdefgh" gives a width of 8.
    for (const auto& header : headers) widths.push_back(char_count(header));
    for (const auto& line : cells)
        for (size_t i = 0; i < widths.size(); ++i) widths[i] = std::max(widths[i], char_count(line[i]));

    std::string out;
    append_aligned(out, headers, widths);
    std::vector<std::string> rule;
    rule.reserve(widths.size());
    // Each rule entry is a run of dashes exactly as wide as its column, so padding adds nothing to
    // it.
    for (size_t width : widths) rule.emplace_back(width, '-');
    append_aligned(out, rule, widths);
    for (const auto& line : cells) append_aligned(out, line, widths);
    return out;
}

void write_csv_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows) {
    write_file_atomic(path, table_to_csv(rows));
}

void write_tsv_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows) {
    write_file_atomic(path, table_to_tsv(rows));
}

void write_text_export(const std::filesystem::path& path, const std::vector<ExportRow>& rows) {
    write_file_atomic(path, table_to_plain_text(rows));
}

}  // namespace orvanta
