#include "build_website/station_page.hpp"

#include <fmt/format.h>

#include "build_website/png_plots.hpp"
#include "build_website/web_text.hpp"
#include "build_website/website_layout.hpp"
#include "build_website/website_pages.hpp"
#include "build_website/website_table.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "presentation/record_values.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

constexpr Rgb TREND_COLOUR{31, 119, 180};
constexpr Rgb TREND_BAND_COLOUR{198, 219, 239};
constexpr std::string_view TREND_TITLE = "Publikation minus letzte Einsendung: Monatsmedian mit Quartilen";
constexpr std::string_view STATION_TABLE_ID = "station-table";
constexpr std::string_view MONTH_TABLE_ID = "month-table";
constexpr std::string_view OWN_TABLE_ID = "own-table";

std::string cell_sort(const StatisticsColumn& column, const StatisticsCell& cell) {
    return column.type == "number" ? sort_number(cell.number) : cell.text;
}

std::vector<MonthlyBand> trend_months(const PublicationDelayStatistics& statistics) {
    std::vector<MonthlyBand> months;
    for (const MonthStatistics& month : statistics.months) {
        const DelaySummary& delays = month.delays.pub_minus_last_submission;
        months.push_back({month.year, month.month, days_to_hours(delays.p25), days_to_hours(delays.median),
                          days_to_hours(delays.p75)});
    }
    return months;
}

}  // namespace

std::string statistics_table_html(const StatisticsTable& table, std::string_view table_id) {
    if (table.rows.empty()) return "<p>Keine Daten</p>";
    std::string html = fmt::format("<table id=\"{}\"><thead><tr>", safe(table_id));
    for (const StatisticsColumn& column : table.columns) {
        html += fmt::format("<th data-type=\"{}\" title=\"{}\">{}</th>", safe(column.type), safe(column.help),
                            safe(column.title));
    }
    html += "</tr></thead><tbody>";
    for (const auto& cells : table.rows) {
        html += "<tr>";
        for (size_t i = 0; i < table.columns.size(); ++i) {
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
    const std::string names_note =
        names.empty() ? "Die Stationen stehen als MPC-Stationscodes da; auf diesem Rechner wurde keine Stationsliste "
                        "von Find_Orb gefunden."
                      : "Die Namen der Sternwarten stammen aus der Stationsliste von Find_Orb.";

    std::string content = "<h2 id=\"stationen\">Stationen</h2>";
    content += fmt::format(
        "<p>{}</p><p>{}</p><p>{}</p>",
        safe(fmt::format("Wie schnell veröffentlicht das MPC die Objekte der einzelnen Entdeckungsstationen, und wird "
                         "es schneller oder langsamer? Grundlage sind die {} Treffer dieser Website.",
                         statistics.record_count)),
        safe("Die Station eines MPEC ist die Station seines Entdeckungsblocks: die Station mit den meisten "
             "Beobachtungen in den Entdeckungszeilen, bei Gleichstand die mit der frühesten Beobachtung. MPECs ohne "
             "Entdeckungszeilen stehen unter „unbekannt“. " +
             names_note),
        safe(fmt::format("Zeiten in Stunden:Minuten. Median und Perzentile (P25, P75) entstehen durch {}; „bis 24 h“ "
                         "ist der Anteil der MPECs, die höchstens 24 Stunden danach erschienen. MPECs ohne den "
                         "jeweiligen Wert zählen dort nicht mit; negative Werte (Publikation vor der Beobachtung oder "
                         "Einsendung) bleiben erhalten.",
                         PERCENTILE_RULE)));
    content += "<div class=\"table-wrap\">" + statistics_table_html(stations, STATION_TABLE_ID) + "</div>";
    const StatisticsTable own_records = own_records_table(statistics);
    if (statistics.own) {
        content += "<h2 id=\"eigene\">Eigene Stationen</h2>";
        content += fmt::format(
            "<p>{}</p><p>{}</p>", safe(own_stations_summary(statistics)),
            safe("Die eigenen Stationen sind die Stationscodes der Einstellung ORVANTA_STATIONS. Ihre Zeiten stammen "
                 "aus den Beobachtungszeilen dieser Stationen im MPEC und aus deren WAMO-Einsendungen; die Zeile "
                 "„Eigene Stationen“ der Stationstabelle misst die Verzögerungen ab diesen Zeiten. „Eigene“ ist "
                 "Publikation minus letzte eigene Einsendung."));
        content += "<div class=\"table-wrap\">" + statistics_table_html(own_records, OWN_TABLE_ID) + "</div>";
    }
    content += "<h2 id=\"trend\">Entwicklung</h2>";
    content += fmt::format("<p>{}</p>",
                           safe("Monatsmedian von Publikation minus letzte Einsendung mit dem Band vom 25. bis zum 75. "
                                "Perzentil, nach dem Monat der Publikation (UT)."));
    content += fmt::format(
        "<a class=\"plot\" href=\"{0}\" target=\"_blank\" rel=\"noopener\" title=\"{1}\"><span>{2}</span>"
        "<img src=\"{0}\" alt=\"{2}\"></a>",
        safe(plot_link), safe("Grafik groß öffnen"), safe(TREND_TITLE));
    content += "<div class=\"table-wrap\">" + statistics_table_html(months, MONTH_TABLE_ID) + "</div>";
    content += fmt::format("<p>Dieselben Zahlen liegen in <a href=\"{0}\">{0}</a>.</p>", "data/stationen.json");

    std::string scripts;
    if (!stations.rows.empty()) scripts += sortable_script(STATION_TABLE_ID);
    if (!own_records.rows.empty()) scripts += sortable_script(OWN_TABLE_ID);
    if (!months.rows.empty()) scripts += sortable_script(MONTH_TABLE_ID);
    return website_page({"Orvanta Stationen",
                         "Publikationszeiten des MPC je Entdeckungsstation und je Monat: Median, Quartile und Anteil "
                         "innerhalb von 24 Stunden, mit der Entwicklung über die Zeit.",
                         "stationen.html"},
                        content, scripts);
}

fs::path write_station_page(const std::vector<CacheRecord>& records, const ObservatoryNames& names,
                            const OwnStationTable* own) {
    const PublicationDelayStatistics statistics = publication_delay_statistics(records, own);
    write_json_file(at_root(STATION_DATA_FILE), station_statistics_json(statistics, names));
    draw_monthly_band_png(at_root(WEBSITE_PLOTS_DIR) / STATION_TREND_PLOT, TREND_TITLE,
                          "Publikation minus letzte Einsendung", trend_months(statistics), TREND_COLOUR,
                          TREND_BAND_COLOUR);
    const fs::path page = at_root(STATION_PAGE_FILE);
    write_file_atomic(page, station_page_html(statistics, names, fmt::format("plots/{}", STATION_TREND_PLOT)));
    return page;
}

}  // namespace orvanta
