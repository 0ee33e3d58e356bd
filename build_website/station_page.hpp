#pragma once
// The website's page "Stationen": publication delays per discovery station and per month of
// publication as sortable tables, with the monthly trend plot and the data file
// website/data/stationen.json.
#include <string>
#include <string_view>
#include <vector>

#include "core/records.hpp"
#include "findorb/observatory_names.hpp"
#include "reporting/station_statistics.hpp"
#include "reporting/station_tables.hpp"

namespace orvanta {

inline constexpr std::string_view STATION_PAGE_FILE = "website/stationen.html";
inline constexpr std::string_view STATION_DATA_FILE = "website/data/stationen.json";
inline constexpr std::string_view STATION_TREND_PLOT = "stationen-trend.png";

// A sortable table (id `table_id`) of the statistics: headers with their sort type and hover
// text, cells with their sort value; "Keine Daten" as a paragraph when it has no rows.
std::string statistics_table_html(const StatisticsTable& table, std::string_view table_id);

// The whole page; `plot_link` is the trend plot relative to the page. With own stations in the
// statistics a section "Own stations" with their figures follows the station table.
std::string station_page_html(const PublicationDelayStatistics& statistics, const ObservatoryNames& names,
                              std::string_view plot_link);

// Computes the statistics of the records and writes website/data/stationen.json, the trend plot
// website/plots/stationen-trend.png and website/stationen.html (the data and plot folders must
// exist). Gives the page's path. An active `own` table adds the own stations' figures.
std::filesystem::path write_station_page(const std::vector<CacheRecord>& records, const ObservatoryNames& names,
                                         const OwnStationTable* own = nullptr);

}  // namespace orvanta
