/*
 * Reads the previous-designations table and the NEOCP/PCCP lists from HTML and relates their rows
 * to MPECs. referenced_mpec takes the MPEC identifier from a reference text. That identifier keys
 * both grouping and merging, so both leave out a row whose reference names no MPEC.
 * designation_search_term turns an MPEC title into the term a table search uses.
 */
#include "mpc/previous_designations.hpp"

#include <algorithm>
#include <array>

#include "core/regex.hpp"
#include "core/text.hpp"
#include "mpc/html_table_rows.hpp"
#include "mpc/html_text.hpp"

namespace orvanta {

namespace {

// Only the first double-quoted href is read, and a blank one gives no link. The http/https test
// runs on the result of absolute_url, so a relative href is kept only when it resolves to a web
// address.
std::string reference_link_of(std::string_view cell_html) {
    static const Regex href(R"re(href=\s*"([^"]*)")re", Regex::CASELESS);
    static const Regex web_link(R"(^https?://)", Regex::CASELESS);
    const auto match = href.search(cell_html);
    if (!match || trim(match->group(1)).empty()) return {};
    std::string link = absolute_url(match->group(1));
    // The link is later opened in the user's browser: only web pages are kept.
    if (!web_link.contains(link)) return {};
    return link;
}

// Status and reference_link are not compared, so a row differing only in those counts as already
// known.
bool same_row(const PreviousDesignation& a, const PreviousDesignation& b) {
    return a.trksub == b.trksub && a.iau_desig == b.iau_desig && a.reference == b.reference &&
           a.datetime_ut == b.datetime_ut;
}

// Any run of whitespace, newlines included, becomes one space, and the ends are trimmed: "
// Comet\n C/2026  A1 " gives "Comet C/2026 A1".
std::string collapse_blanks(std::string_view text) {
    static const Regex blanks(R"(\s+)");
    return std::string(trim(blanks.replace_all(text, " ")));
}

}  // namespace

std::vector<PreviousDesignation> parse_previous_designations(std::string_view html) {
    std::vector<PreviousDesignation> rows;
    // Header cells are left out before the count. Rows with fewer than five data cells are
    // skipped, and cells past the fifth are ignored.
    for (const std::string_view row : html_table_rows(html)) {
        std::vector<std::string_view> cells;
        for (const HtmlTableCell& cell : html_row_cells(row)) {
            if (!cell.is_header) cells.push_back(cell.html);
        }
        if (cells.size() < 5) continue;
        PreviousDesignation entry;
        entry.trksub = strip_tags(cells[0]);
        entry.iau_desig = strip_tags(cells[1]);
        entry.status = strip_tags(cells[2]);
        entry.reference = strip_tags(cells[3]);
        entry.reference_link = reference_link_of(cells[3]);
        entry.datetime_ut = strip_tags(cells[4]);
        rows.push_back(std::move(entry));
    }
    return rows;
}

long count_current_confirmation_objects(std::string_view html) {
    const auto rows = parse_table_rows(html);
    // Cells are joined with spaces and lower-cased, so "Temp Desig" and "NObs" in separate cells
    // still match.
    const auto is_header = [](const std::vector<std::string>& cells) {
        std::string joined;
        for (const auto& cell : cells) {
            if (!joined.empty()) joined += ' ';
            joined += cell;
        }
        joined = to_lower_ascii(joined);
        return joined.find("temp desig") != std::string::npos && joined.find("nobs") != std::string::npos;
    };
    const auto header = std::find_if(rows.begin(), rows.end(), is_header);
    if (header == rows.end()) return 0;
    long count = 0;
    // Counting starts after the first header row. Later rows whose first cell repeats "temp desig"
    // are skipped, and so are rows whose first cell is empty.
    for (auto row = header + 1; row != rows.end(); ++row) {
        const std::string& first = row->front();
        if (!first.empty() && to_lower_ascii(first).find("temp desig") == std::string::npos) ++count;
    }
    return count;
}

std::optional<std::string> referenced_mpec(std::string_view reference) {
    // Caseless, then upper-cased: "mpec  2026-a07." gives "2026-A07", with the dot ending the
    // match.
    static const Regex mpec(R"(MPEC\s+([0-9]{4}-[A-Za-z0-9]+))", Regex::CASELESS);
    const auto match = mpec.search(reference);
    if (!match) return std::nullopt;
    return to_upper_ascii(match->group(1));
}

PreviousByMpec group_previous_by_mpec(const std::vector<PreviousDesignation>& rows) {
    PreviousByMpec grouped;
    for (const auto& row : rows) {
        if (auto mpec = referenced_mpec(row.reference)) grouped[*mpec].push_back(row);
    }
    return grouped;
}

// Each added row joins its group before the next is checked, so duplicates inside `rows` are also
// added only once.
size_t merge_previous_rows(PreviousByMpec& grouped, const std::vector<PreviousDesignation>& rows) {
    size_t added = 0;
    for (const auto& row : rows) {
        const auto mpec = referenced_mpec(row.reference);
        if (!mpec) continue;
        auto& group = grouped[*mpec];
        const bool known =
            std::any_of(group.begin(), group.end(), [&](const PreviousDesignation& held) { return same_row(held, row); });
        if (known) continue;
        group.push_back(row);
        ++added;
    }
    return added;
}

std::optional<std::string> designation_search_term(std::string_view title) {
    // Compared with the upper-cased title, so any capitalisation of these openings gives no term.
    static constexpr std::array<std::string_view, 4> NOT_ONE_OBJECT{"DAILY ORBIT UPDATE", "EDITORIAL NOTICE",
                                                                   "OBSERVATIONS AND ORBITS", "OBSERVATIONS OF"};
    static const Regex trailing_parentheses(R"(\s*\([^)]*\)$)");
    static const Regex comet(R"(^[CPAI]/[0-9]{4}\s+[A-Za-z0-9]+)", Regex::CASELESS);
    static const Regex minor_planet(R"([0-9]{4}\s+[A-Za-z]{1,2}[0-9]*[A-Za-z]?[0-9]*)", Regex::CASELESS);

    std::string text = collapse_blanks(title);
    if (text.empty()) return std::nullopt;
    const std::string upper = to_upper_ascii(text);
    for (const std::string_view prefix : NOT_ONE_OBJECT) {
        if (upper.starts_with(prefix)) return std::nullopt;
    }
    // Drops the six characters of "COMET " from the original-case text.
    if (upper.starts_with("COMET ")) text = std::string(trim(std::string_view(text).substr(6)));
    // Only a parenthesised group at the very end is removed: "Comet P/2026 B2 (Survey)" becomes
    // "P/2026 B2".
    text = trailing_parentheses.replace_all(text, "");
    // Only the matched prefix is returned, so text after the comet designation is dropped.
    if (const auto match = comet.search(text)) return std::string(match->group());
    // The whole text must be one designation, returned in its own case: "2026 AB12" matches, "2026
    // AB12 = 2019 XY" gives none.
    if (minor_planet.full_match(text)) return text;
    return std::nullopt;
}

}  // namespace orvanta
