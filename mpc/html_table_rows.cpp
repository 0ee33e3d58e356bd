#include "mpc/html_table_rows.hpp"

#include "mpc/html_text.hpp"

namespace orvanta {

namespace {

constexpr size_t npos = std::string_view::npos;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Letters, digits, "_" and every byte of a multi-byte character continue a tag name.
bool is_word_byte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || byte >= 0x80;
}

// Whether the tag `name` ("<tr", "</td", written in small letters) begins at `pos` in any case and
// its name ends there ("<tr" does not match "<track").
bool tag_at(std::string_view text, size_t pos, std::string_view name) {
    if (pos + name.size() > text.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (lower(text[pos + i]) != name[i]) return false;
    }
    const size_t after = pos + name.size();
    return after == text.size() || !is_word_byte(text[after]);
}

// Position just after the ">" that closes the tag begun before `pos`; npos when none follows.
size_t after_tag(std::string_view text, size_t pos) {
    const size_t close = text.find('>', pos);
    return close == npos ? npos : close + 1;
}

size_t find_caseless(std::string_view text, std::string_view lower_needle, size_t from) {
    for (size_t pos = text.find('<', from); pos != npos; pos = text.find('<', pos + 1)) {
        if (tag_at(text, pos, lower_needle)) return pos;
    }
    return npos;
}

// A comment or a script element that begins at `pos` is skipped as a whole, so that markup
// written inside it ends no row and no cell. Gives the position after it, the end of the text
// when it is never closed (as a browser reads it; searching on from the next "<" instead would
// search the rest of the text again for every unclosed one), or `pos` when none begins there.
size_t skip_opaque(std::string_view text, size_t pos) {
    if (text.compare(pos, 4, "<!--") == 0) {
        const size_t end = text.find("-->", pos + 4);
        return end == npos ? text.size() : end + 3;
    }
    if (tag_at(text, pos, "<script")) {
        const size_t close = find_caseless(text, "</script", pos + 7);
        if (close == npos) return text.size();
        const size_t after = after_tag(text, close);
        return after == npos ? text.size() : after;
    }
    return pos;
}

// The first tag at or after `pos`, outside comments and scripts, for which `which` gives a
// kind other than 0; npos and kind 0 when there is none.
template <typename Classify>
size_t find_tag(std::string_view text, size_t pos, Classify which, int& kind) {
    kind = 0;
    while ((pos = text.find('<', pos)) != npos) {
        const size_t skipped = skip_opaque(text, pos);
        if (skipped != pos) {
            pos = skipped;
            continue;
        }
        kind = which(text, pos);
        if (kind != 0) return pos;
        ++pos;
    }
    return npos;
}

enum RowTag { ROW_OPEN = 1, ROW_CLOSE, TABLE_CLOSE };
enum CellTag { DATA_OPEN = 1, HEADER_OPEN, CELL_CLOSE };

int row_tag(std::string_view text, size_t pos) {
    if (tag_at(text, pos, "<tr")) return ROW_OPEN;
    if (tag_at(text, pos, "</tr")) return ROW_CLOSE;
    if (tag_at(text, pos, "</table")) return TABLE_CLOSE;
    return 0;
}

int cell_tag(std::string_view text, size_t pos) {
    if (tag_at(text, pos, "<td")) return DATA_OPEN;
    if (tag_at(text, pos, "<th")) return HEADER_OPEN;
    if (tag_at(text, pos, "</td") || tag_at(text, pos, "</th")) return CELL_CLOSE;
    return 0;
}

}  // namespace

std::vector<std::string_view> html_table_rows(std::string_view html) {
    std::vector<std::string_view> rows;
    size_t pos = 0;
    while (pos < html.size()) {
        int kind = 0;
        const size_t start = find_tag(
            html, pos, [](std::string_view text, size_t at) { return tag_at(text, at, "<tr") ? ROW_OPEN : 0; }, kind);
        if (start == npos) break;
        const size_t content = after_tag(html, start + 3);
        if (content == npos) break;
        const size_t end = find_tag(html, content, row_tag, kind);
        if (end == npos) {
            rows.push_back(html.substr(content));
            break;
        }
        rows.push_back(html.substr(content, end - content));
        if (kind == ROW_CLOSE) {
            const size_t after = after_tag(html, end);
            pos = after == npos ? html.size() : after;
        } else if (kind == ROW_OPEN) {
            pos = end;
        } else {
            pos = end + 1;
        }
    }
    return rows;
}

std::vector<HtmlTableCell> html_row_cells(std::string_view row_html) {
    std::vector<HtmlTableCell> cells;
    size_t pos = 0;
    while (pos < row_html.size()) {
        int kind = 0;
        const size_t start = find_tag(
            row_html, pos,
            [](std::string_view text, size_t at) {
                const int tag = cell_tag(text, at);
                return tag == CELL_CLOSE ? 0 : tag;
            },
            kind);
        if (start == npos) break;
        const bool is_header = kind == HEADER_OPEN;
        const size_t content = after_tag(row_html, start + 3);
        if (content == npos) break;
        const size_t end = find_tag(row_html, content, cell_tag, kind);
        if (end == npos) {
            cells.push_back({is_header, row_html.substr(content)});
            break;
        }
        cells.push_back({is_header, row_html.substr(content, end - content)});
        if (kind == CELL_CLOSE) {
            const size_t after = after_tag(row_html, end);
            pos = after == npos ? row_html.size() : after;
        } else {
            pos = end;
        }
    }
    return cells;
}

std::vector<std::vector<std::string>> parse_table_rows(std::string_view html) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string_view row : html_table_rows(html)) {
        std::vector<std::string> texts;
        for (const HtmlTableCell& cell : html_row_cells(row)) texts.push_back(strip_tags(cell.html));
        if (!texts.empty()) rows.push_back(std::move(texts));
    }
    return rows;
}

}  // namespace orvanta
