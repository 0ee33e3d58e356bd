#pragma once
// The station and month statistics as tables of shown texts with their sort values: one set of
// columns and texts for the website page and the station report alike.
#include <optional>
#include <string>
#include <vector>

#include "core/translate.hpp"
#include "findorb/observatory_names.hpp"
#include "reporting/station_statistics.hpp"

namespace orvanta {

struct StatisticsColumn {
    std::string key;
    std::string title;
    std::string type;  // "text", "date" or "number" (how the website sorts it)
    std::string help;  // hover text of the header
};

struct StatisticsCell {
    std::string text;
    std::optional<double> number;  // the sort value of a number column; absent sorts first
};

struct StatisticsTable {
    std::vector<StatisticsColumn> columns;
    std::vector<std::vector<StatisticsCell>> rows;  // one cell per column
};

// The label of a station: its code, or "unknown" for records without discovery rows.
std::string station_label(const std::string& station);

// A delay as hours and minutes ("-01:30" for a negative one), "-" when absent.
std::string delay_text(std::optional<double> days);

// "60 % (3/5)": the share of values of at most 24 hours, "-" without values.
std::string within_24h_text(const DelaySummary& summary);

inline constexpr const char* OWN_STATIONS_LABEL = N_("Own stations");

// Station, a "Name" column when `names` is not empty, MPECs, NEOCP, PCCP, then median, 25th and
// 75th percentile and the share within 24 hours of each of the three delays. With own stations
// set, a last row "Own stations" (its name the codes) over the records with own observations,
// its delays measured from the own observations and submissions.
StatisticsTable station_table(const PublicationDelayStatistics& statistics, const ObservatoryNames& names);

// Month of publication (UT), MPECs, then the same delay columns.
StatisticsTable month_table(const PublicationDelayStatistics& statistics);

// One row per record with own observations: MPEC, object, the own observations' count, first
// and last time and last submission, the publication and publication minus the own last
// submission. No rows without own stations.
StatisticsTable own_records_table(const PublicationDelayStatistics& statistics);

// "Own stations: G96, 703 - 4 MPECs with 17 own observations; publication minus own last
// submission: median 21:00 (P25 18:00, P75 30:00)"; empty text without own stations.
std::string own_stations_summary(const PublicationDelayStatistics& statistics);

}  // namespace orvanta
