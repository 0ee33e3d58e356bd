/*
 * Reads the cached hourly ephemeris from a record's Find_Orb output folder and builds two display
 * texts from it. row_start recognises a row by its leading year, month, day and hour fields.
 * ephemeris_rows_from_text keeps such lines, ephemeris_row_datetime turns their start into a UTC
 * hour, and dated_rows pairs the two, dropping rows for which no instant results.
 * publication_ephemeris_text picks the one row closest to the publication time, and
 * ten_day_ephemeris_text picks every row in the ten days after it. Both put the first three
 * non-blank lines of the file above the rows, and both fall back to fit data from the parsed
 * outputs or stored texts when no row qualifies.
 */
#include "findorb/ephemeris_texts.hpp"

#include <fmt/format.h>

#include <chrono>

#include "core/paths.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"
#include "findorb/findorb_outputs.hpp"
#include "findorb/findorb_workdir.hpp"
#include "findorb/orbit_texts.hpp"
#include "findorb/stored_texts.hpp"
#include "formatting/text_cells.hpp"
#include "formatting/value_format.hpp"

namespace orvanta {

namespace {

// The numbers are kept exactly as read, with no range check; an impossible date such as month 13
// is only caught when make_utc builds the instant.
struct RowStart {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_alnum(char c) {
    return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// `count` digits at `pos` as a number, moving `pos` past them.
bool take_digits(std::string_view line, size_t& pos, size_t count, int& value) {
    // This fails without moving pos when fewer than count characters remain or when one of them is
    // not a digit; value may then hold a partial number, which callers discard along with the
    // failed row.
    if (pos + count > line.size()) return false;
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = line[pos + i];
        if (!is_digit(c)) return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

// At least one blank is required, so "2024 0520 14" fails at the second separator.
bool take_blanks(std::string_view line, size_t& pos) {
    const size_t start = pos;
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    return pos > start;
}

// Example: "2024 05 20 14:00 ..." gives year 2024, month 5, day 20 and hour 14, and stops at the
// ':'. "2024 5 20 14" fails because the month needs exactly two digits.
std::optional<RowStart> row_start(std::string_view line) {
    RowStart start;
    size_t pos = 0;
    if (!take_digits(line, pos, 4, start.year) || !take_blanks(line, pos) || !take_digits(line, pos, 2, start.month) ||
        !take_blanks(line, pos) || !take_digits(line, pos, 2, start.day) || !take_blanks(line, pos) ||
        !take_digits(line, pos, 2, start.hour)) {
        return std::nullopt;
    }
    // Only a letter or digit directly after the hour rejects the line, so "2024 05 20 140" is no
    // row, while ':', a blank or the end of the line is accepted.
    if (pos < line.size() && is_alnum(line[pos])) return std::nullopt;
    return start;
}

struct DatedRow {
    std::string line;
    Instant at;
};

// A row whose fields form no valid date is dropped here; the line is moved into the result.
std::vector<DatedRow> dated_rows(std::string_view text) {
    std::vector<DatedRow> rows;
    for (std::string& row : ephemeris_rows_from_text(text)) {
        if (const auto at = ephemeris_row_datetime(row)) rows.push_back({std::move(row), *at});
    }
    return rows;
}

// A missing key or a non-string value gives empty text, which callers take to mean the field is
// absent.
std::string text_at(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

}  // namespace

std::string ephemeris_cache_text(const CacheRecord& record) {
    const fs::path folder = findorb_output_dir(record.mpec);
    // The first file with any content wins, so "ephem.json" is only read when both text files are
    // missing or empty.
    for (const char* name : {"ephemeri.txt", "000_ephem.txt", "ephem.json"}) {
        const std::string text = read_text_if_exists(folder / name);
        if (!text.empty()) return std::string(strip_space(text));
    }
    return {};
}

std::vector<std::string> ephemeris_rows_from_text(std::string_view text) {
    std::vector<std::string> rows;
    for_each_line(text, [&](std::string_view line) {
        // Only the right end is trimmed; a row cannot start with blanks anyway, because row_start
        // needs a digit first.
        if (row_start(line)) rows.emplace_back(trim_right(line));
    });
    return rows;
}

std::optional<Instant> ephemeris_row_datetime(std::string_view line) {
    const auto start = row_start(line);
    if (!start) return std::nullopt;
    // The minute is always 0, since a row's start carries only the hour.
    return make_utc(start->year, start->month, start->day, start->hour);
}

std::string ephemeris_header(std::string_view text) {
    std::string header;
    int taken = 0;
    for_each_line(text, [&](std::string_view line) {
        // Blank lines are skipped without counting, and once three lines have been taken every
        // later line is ignored.
        if (taken == 3 || strip_space(line).empty()) return;
        // Line feeds go only between the taken lines, so the header never ends with one.
        if (taken > 0) header += '\n';
        header += line;
        ++taken;
    });
    return header;
}

std::string publication_ephemeris_text(const CacheRecord& record) {
    const std::string heading = tr("Ephemeris at the time of publication:");
    const auto published = parse_iso_datetime(record.publication_datetime);
    // Without a parsable publication time the cache is not read at all and the fallback below is
    // used.
    const std::string text = published ? ephemeris_cache_text(record) : std::string();
    if (published && !text.empty()) {
        const DatedRow* nearest = nullptr;
        // best is only compared once nearest is set, so its initial zero never decides anything.
        std::chrono::seconds best{};
        const std::vector<DatedRow> rows = dated_rows(text);
        for (const DatedRow& row : rows) {
            // The larger instant is subtracted from the smaller one so that the distance is never
            // negative; the strict '<' below keeps the first row in text order when two rows are
            // equally near.
            const auto distance = row.at > *published ? row.at - *published : *published - row.at;
            if (!nearest || distance < best) {
                nearest = &row;
                best = distance;
            }
        }
        // nearest points into rows, which lives until this return, so the line is still valid
        // here.
        if (nearest) return heading + "\n" + ephemeris_header(text) + "\n" + nearest->line;
    }

    // Fallback path, taken when there is no publication time, no cache text or no dated row.
    const Json result = parse_findorb_outputs(findorb_output_dir(record.mpec));
    std::string out = heading;
    out += "\n" + trf("Publication time: {}", format_datetime(record.publication_datetime));
    out += "\n" + trf("U value: {}", format_ephemeris_uncertainty(record.ephemeris_uncertainty));
    // Each fit field is added only when the merged outputs hold it as non-empty text.
    if (const std::string epoch = text_at(result, "epoch_line"); !epoch.empty()) out += "\nFind_Orb Epoch: " + epoch;
    if (const std::string score = text_at(result, "score"); !score.empty()) out += "\nScore: " + score;
    if (const std::string sigmas = text_at(result, "sigma_summary"); !sigmas.empty()) {
        out += "\nSigmas:\n" + sigmas;
    }
    out += "\n";
    out += tr("No separate hourly Find_Orb ephemeris file found in the cache.");
    return out;
}

std::string ten_day_ephemeris_text(const CacheRecord& record) {
    const std::string title = trf("Find_Orb ephemeris for {} / {}", record.mpec, record.object_name);
    const std::string publication = trf("Publication time: {}", format_datetime(record.publication_datetime));
    const auto published = parse_iso_datetime(record.publication_datetime);
    const std::string text = published ? ephemeris_cache_text(record) : std::string();
    if (published && !text.empty()) {
        // Both ends are inclusive. Example: published 2024-12-20 15:21 gives an until of
        // 2024-12-30 15:21, so the rows run from 20 Dec 16:00 to 30 Dec 15:00, and the 20 Dec
        // 15:00 row falls before the publication and is skipped.
        const Instant until = *published + std::chrono::days{10};
        std::string selected;
        for (const DatedRow& row : dated_rows(text)) {
            if (row.at < *published || row.at > until) continue;
            // A line feed precedes each row, so selected starts with one and attaches directly
            // below the header, which ends without one.
            selected += '\n';
            selected += row.line;
        }
        if (!selected.empty()) {
            return title + "\n" + publication + "\n" + tr("Period: next 10 days from publication") + "\n\n" +
                   ephemeris_header(text) + selected;
        }
    }
    // Stored detail text is preferred; the Find_Orb report is built only when none was stored.
    const std::string details =
        record.ephemeris_detail_text.empty() ? find_orbit_report_text(record) : shown_stored_text(record.ephemeris_detail_text);
    return title + "\n" + publication + "\n\n" + tr("No separate 10-day ephemeris file found in the cache.") + "\n" +
           tr("Find_Orb orbit/covariance data from the cache:") + "\n\n" + details;
}

}  // namespace orvanta
