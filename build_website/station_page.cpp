/*
 * Builds the stations page from publication-delay statistics. The station, own-station and month
 * tables become sortable HTML tables whose cells carry a sort key. The monthly median of
 * publication minus last submission, with its quartile band, becomes a PNG plot.
 * write_station_page computes the statistics once, then writes the JSON data file, the plot and
 * the page in that order; the page links to the plot by a path relative to itself. The plot's own
 * title and its caption and alt text on the page come from the same function, so they read alike.
 */
#include "build_website/station_page.hpp"

#include <fmt/format.h>

#include "build_website/png_plots.hpp"
#include "build_website/web_text.hpp"
#include "build_website/website_layout.hpp"
#include "build_website/website_pages.hpp"
#include "build_website/website_table.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/translate.hpp"
#include "presentation/record_values.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// Line and band colours of the trend plot, as red, green and blue.
constexpr Rgb TREND_COLOUR{31, 119, 180};
constexpr Rgb TREND_BAND_COLOUR{198, 219, 239};
// Each id ties a table to the sort script that is added for it at the end of station_page_html.
constexpr std::string_view STATION_TABLE_ID = "station-table";
constexpr std::string_view MONTH_TABLE_ID = "month-table";
constexpr std::string_view OWN_TABLE_ID = "own-table";

// Number columns sort by the value written with nine decimals (empty when absent or not finite);
// all other columns sort by their shown text.
std::string cell_sort(const StatisticsColumn& column, const StatisticsCell& cell) {
    return column.type == "number" ? sort_number(cell.number) : cell.text;
}

// Gives one band per month of the statistics, in their order, with the delays converted from days
// to hours. Only publication minus last submission is plotted.
std::vector<MonthlyBand> trend_months(const PublicationDelayStatistics& statistics) {
    std::vector<MonthlyBand> months;
    for (const MonthStatistics& month : statistics.months) {
        const DelaySummary& delays = month.delays.pub_minus_last_submission;
        months.push_back({month.year, month.month, days_to_hours(delays.p25), days_to_hours(delays.median),
                          days_to_hours(delays.p75)});
    }
    return months;
}

std::string trend_title() {
    return tr("Publication minus last submission: monthly median with quartiles");
}

}  // namespace

std::string statistics_table_html(const StatisticsTable& table, std::string_view table_id) {
    // An empty table becomes a paragraph, so no element carries the id and station_page_html adds
    // no script for it.
    if (table.rows.empty()) return fmt::format("<p>{}</p>", safe(tr("No data")));
    std::string html = fmt::format("<table id=\"{}\"><thead><tr>", safe(table_id));
    for (const StatisticsColumn& column : table.columns) {
        html += fmt::format("<th data-type=\"{}\" title=\"{}\">{}</th>", safe(column.type), safe(column.help),
                            safe(column.title));
    }
    html += "</tr></thead><tbody>";
    for (const auto& cells : table.rows) {
        html += "<tr>";
        // Each row must hold at least as many cells as there are columns, because cells are
        // matched to columns by position.
        for (size_t i = 0; i < table.columns.size(); ++i) {
            // Every text passes through safe(), so titles, help texts and cell texts may hold
            // quotes or angle brackets.
            html += fmt::format("<td data-sort=\"{}\">{}</td>", safe(cell_sort(table.columns[i], cells[i])),
                                safe(cells[i].text));
        }
        html += "</tr>";
    }
    return html + "</tbody></table>";
}

std::string station_page_html(const PublicationDelayStatistics& statistics, const ObservatoryNames& names,
                              std::string_view plot_link) {
    const StatisticsTable stations = station_table(statistics, names);
    const StatisticsTable months = month_table(statistics);
    // The note tells the reader whether station codes or observatory names fill the table,
    // depending on whether a name list was loaded.
    const std::string names_note =
        names.empty() ? tr("The stations stand as MPC station codes; no station list of Find_Orb was found on this "
                           "computer.")
                      : tr("The names of the observatories come from the station list of Find_Orb.");

    std::string content = fmt::format("<h2 id=\"stationen\">{}</h2>", safe(tr("Stations")));
    content += fmt::format(
        "<p>{}</p><p>{}</p><p>{}</p>",
        safe(trf("How fast does the MPC publish the objects of each discovery station, and is it getting faster or "
                 "slower? The basis are the {} matches of this website.",
                 statistics.record_count)),
        safe(
            // TRANSLATORS: “unknown” names a row of the stations table; {} is the note on the station names
            trf("The station of an MPEC is the station of its discovery block: the station with the most observations "
                "in the discovery lines, on a tie the one with the earliest observation. MPECs without discovery lines "
                "stand under “unknown”. {}",
                names_note)),
        // TRANSLATORS: {} is the rule of the percentiles; “up to 24 h” names a column of the stations table
        safe(trf("Times in hours:minutes. Median and percentiles (P25, P75) come from {}; “up to 24 h” is the share of "
                 "the MPECs that appeared at most 24 hours later. MPECs without the value do not count there; "
                 "negative values (publication before the observation or submission) are kept.",
                 tr(PERCENTILE_RULE_SHOWN))));
    content += "<div class=\"table-wrap\">" + statistics_table_html(stations, STATION_TABLE_ID) + "</div>";
    // Built outside the if, so the script check at the end sees this table whether or not the
    // own-stations section was written.
    const StatisticsTable own_records = own_records_table(statistics);
    if (statistics.own) {
        content += fmt::format("<h2 id=\"eigene\">{}</h2>", safe(tr("Own stations")));
        content += fmt::format(
            "<p>{}</p><p>{}</p>", safe(own_stations_summary(statistics)),
            // TRANSLATORS: “Own stations” names a row of the stations table, “Own” a column of the table below
            safe(tr("The own stations are the station codes of the setting ORVANTA_STATIONS. Their times come from "
                    "the observation lines of these stations in the MPEC and from their WAMO submissions; the row “Own "
                    "stations” of the stations table measures the delays from these times. “Own” is publication minus "
                    "last own submission.")));
        content += "<div class=\"table-wrap\">" + statistics_table_html(own_records, OWN_TABLE_ID) + "</div>";
    }
    content += fmt::format("<h2 id=\"trend\">{}</h2>", safe(tr("Trend")));
    content += fmt::format("<p>{}</p>",
                           safe(tr("Monthly median of publication minus last submission with the band from the 25th to "
                                   "the 75th percentile, by the month of publication (UT).")));
    // {0} is both the link and the image source, so a click opens the same PNG in a new tab. {2}
    // serves as both the caption and the alt text.
    content += fmt::format(
        "<a class=\"plot\" href=\"{0}\" target=\"_blank\" rel=\"noopener\" title=\"{1}\"><span>{2}</span>"
        "<img src=\"{0}\" alt=\"{2}\"></a>",
        safe(plot_link), safe(tr("Open the plot in full size")), safe(trend_title()));
    content += "<div class=\"table-wrap\">" + statistics_table_html(months, MONTH_TABLE_ID) + "</div>";
    // The fixed path needs no escaping. The sentence around it is inserted unescaped because it
    // holds this link's markup.
    const std::string data_link = fmt::format("<a href=\"{0}\">{0}</a>", "data/stationen.json");
    // TRANSLATORS: {} is a link to data/stationen.json
    content += fmt::format("<p>{}</p>", trf("The same figures are in {}.", data_link));

    std::string scripts;
    // A script is added only for a table with rows, since an empty table is written as a paragraph
    // without the id.
    if (!stations.rows.empty()) scripts += sortable_script(STATION_TABLE_ID);
    if (!own_records.rows.empty()) scripts += sortable_script(OWN_TABLE_ID);
    if (!months.rows.empty()) scripts += sortable_script(MONTH_TABLE_ID);
    return website_page({tr("Orvanta stations"),
                         tr("Publication times of the MPC per discovery station and per month: median, quartiles and "
                            "share within 24 hours, with the trend over time."),
                         "stationen.html"},
                        content, scripts);
}

fs::path write_station_page(const std::vector<CacheRecord>& records, const ObservatoryNames& names,
                            const OwnStationTable* own) {
    // Computed once and shared by the data file, the plot and the page, so all three show the same
    // figures.
    const PublicationDelayStatistics statistics = publication_delay_statistics(records, own);
    write_json_file(at_root(STATION_DATA_FILE), station_statistics_json(statistics, names));
    // The plot folder must exist at this point; build() empties and recreates it before it calls
    // this function.
    draw_monthly_band_png(at_root(WEBSITE_PLOTS_DIR) / STATION_TREND_PLOT, trend_title(),
                          tr("Publication minus last submission"), trend_months(statistics), TREND_COLOUR,
                          TREND_BAND_COLOUR);
    const fs::path page = at_root(STATION_PAGE_FILE);
    // The relative link "plots/stationen-trend.png" resolves from website/stationen.html to the
    // file the plot was drawn into above.
    write_file_atomic(page, station_page_html(statistics, names, fmt::format("plots/{}", STATION_TREND_PLOT)));
    return page;
}

}  // namespace orvanta
