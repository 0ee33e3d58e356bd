/*
 * Writes the station report twice from one set of statistics: as plain text to STATION_TEXT_FILE
 * and as an HTML page under STATION_REPORT_NAME. Both carry the same header lines and
 * explanations, then the tables by discovery station, the own stations when the statistics have
 * them, and by publication month. table_text and table_html turn the same StatisticsTable into the
 * two forms, and an empty table becomes a "No data" line in both.
 */
#include "reporting/station_report.hpp"

#include <fmt/format.h>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"
#include "formatting/html_report.hpp"
#include "formatting/text_cells.hpp"
#include "presentation/export_text_formats.hpp"
#include "reporting/station_statistics.hpp"
#include "reporting/station_tables.hpp"
#include "wamo/wamo_report_format.hpp"

namespace orvanta {

namespace {

// Shared by the text file and the HTML list, so both state the same rules.
std::vector<std::string> explanation_lines() {
    return {
        trf("Percentiles: {}.", tr(PERCENTILE_RULE_SHOWN)),
        tr("Times in hours:minutes; negative values: publication before the observation or submission."),
        tr("MPECs without a value are left out of its median, percentiles and share."),
        tr("Station: the station with the most observations of the discovery lines (on a tie the one with the "
           "earliest observation); unknown without discovery lines."),
    };
}

// Each row becomes pairs of column title and cell text for table_to_plain_text. Cells are taken by
// column position, so each row needs at least one cell per column.
std::string table_text(const StatisticsTable& table) {
    if (table.rows.empty()) return std::string(tr("No data")) + "\n";
    std::vector<ExportRow> rows;
    rows.reserve(table.rows.size());
    for (const auto& cells : table.rows) {
        ExportRow row;
        for (size_t i = 0; i < table.columns.size(); ++i) row.emplace_back(table.columns[i].title, cells[i].text);
        rows.push_back(std::move(row));
    }
    return table_to_plain_text(rows);
}

// A column's help becomes its heading's tooltip, and cells of columns typed "number" get the num
// class; all text is escaped.
std::string table_html(const StatisticsTable& table) {
    if (table.rows.empty()) return "<p>" + std::string(tr("No data")) + "</p>";
    std::string html = "<table><tr>";
    for (const StatisticsColumn& column : table.columns) {
        html += fmt::format("<th title=\"{}\">{}</th>", html_escape(column.help), html_escape(column.title));
    }
    html += "</tr>";
    for (const auto& cells : table.rows) {
        html += "<tr>";
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const bool number = table.columns[i].type == "number";
            html += fmt::format("<td{}>{}</td>", number ? " class=\"num\"" : "", html_escape(cells[i].text));
        }
        html += "</tr>";
    }
    return html + "</table>";
}

// What the own stations' section says above its table.
std::vector<std::string> own_lines(const PublicationDelayStatistics& statistics) {
    return {
        own_stations_summary(statistics),
        trf("Own times from the observation lines of the own stations in the MPEC and their WAMO submissions; "
            "the row \"{}\" of the station table measures from these times.",
            tr(OWN_STATIONS_LABEL)),
    };
}

// The title underlined with as many dashes as char_count gives; for example, "By publication month
// (UT)" gets 25 dashes.
std::string heading_text(std::string_view title) {
    return fmt::format("{}\n{}\n", title, std::string(char_count(title), '-'));
}

}  // namespace

// The statistics are computed once and feed every table. now fixes the creation time shown, with
// the current local time when it is absent, and own is passed to publication_delay_statistics. The
// own section appears only when the result has own data. The text file is written atomically
// before the HTML page, and the result carries both paths, the text and the own-stations summary,
// which is empty without own data.
StationReport write_station_report(const std::vector<CacheRecord>& records, const ObservatoryNames& names,
                                   std::optional<std::string> now, const OwnStationTable* own) {
    const PublicationDelayStatistics statistics = publication_delay_statistics(records, own);
    const StatisticsTable stations = station_table(statistics, names);
    const StatisticsTable months = month_table(statistics);
    const std::string created = now ? *now : local_now_text();
    const std::string station_title = tr("By discovery station");
    const std::string month_title = tr("By publication month (UT)");
    // Without station names only codes are shown; the name count chooses the singular or plural
    // line.
    const std::string names_line =
        names.empty() ? std::string(tr("Station names: no station list of Find_Orb found, codes only"))
                      : trf_n("Station names: station list of Find_Orb ({} station)",
                              "Station names: station list of Find_Orb ({} stations)", names.size(), names.size());
    const std::string title = tr("Orvanta station report");
    const std::string created_line = trf("Created: {}", created);
    const std::string records_line = trf("Records: {}", statistics.record_count);

    std::string text = title + "\n";
    text += created_line + "\n";
    text += "Cache: " + at_root(CACHE_FILE).string() + "\n";
    text += records_line + "\n";
    text += names_line + "\n";
    for (const std::string& line : explanation_lines()) text += line + "\n";
    text += "\n" + heading_text(station_title) + table_text(stations);
    const StatisticsTable own_records = own_records_table(statistics);
    const std::string own_title = tr(OWN_STATIONS_LABEL);
    if (statistics.own) {
        text += "\n" + heading_text(own_title);
        for (const std::string& line : own_lines(statistics)) text += line + "\n";
        text += table_text(own_records);
    }
    text += "\n" + heading_text(month_title) + table_text(months);

    const fs::path text_path = at_root(STATION_TEXT_FILE);
    write_file_atomic(text_path, text);

    std::string body = "<p>" + html_escape(created_line) + "<br>Cache: " + html_file_link(at_root(CACHE_FILE)) +
                       "<br>" + html_escape(records_line) + "<br>" + html_escape(names_line) + "</p><ul>";
    for (const std::string& line : explanation_lines()) body += "<li>" + html_escape(line) + "</li>";
    body += "</ul>";
    body += "<h2>" + html_escape(station_title) + "</h2>" + table_html(stations);
    if (statistics.own) {
        body += "<h2>" + html_escape(own_title) + "</h2><p>";
        for (const std::string& line : own_lines(statistics)) body += html_escape(line) + "<br>";
        body += "</p>" + table_html(own_records);
    }
    body += "<h2>" + html_escape(month_title) + "</h2>" + table_html(months);
    const fs::path html_path = write_html_report(html_report_path(STATION_REPORT_NAME), title, body);
    return StationReport{text_path, html_path, text, statistics.own ? own_stations_summary(statistics) : std::string()};
}

}  // namespace orvanta
