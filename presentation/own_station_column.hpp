#pragma once
// The results table's column "Own" and its filter "own only": publication minus the last
// submission of the observer's own stations (ORVANTA_STATIONS). The column is not among the
// seventeen of table_columns(): a table shows it, after "Publ.-Sub.", only when own stations are
// set, and takes its values from an OwnStationTable worked out once per loaded cache.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mpec_analysis/own_stations.hpp"
#include "presentation/shown_text.hpp"
#include "presentation/table_columns.hpp"

namespace orvanta {

inline constexpr std::string_view OWN_COLUMN_ID = "own";
// TRANSLATORS: column heading and export heading: the observer's own stations
inline constexpr ShownText OWN_COLUMN_HEADER{N_("Own")};  // heading and export header
// TRANSLATORS: check box of the table filters: only MPECs with the observer's own stations
inline constexpr ShownText OWN_FILTER_LABEL{N_("own only")};
inline constexpr ShownText OWN_FILTER_HOVER{
    N_("only own: show only MPECs with observations from your own stations (ORVANTA_STATIONS).")};
// Hover rows of the own observations at most.
inline constexpr long OWN_HOVER_MAX_ROWS = 60;

// Id "own", heading "Own" in the language in use, right-aligned, sorted by its number, descending on the first click.
const TableColumn& own_station_column();

// Publication minus the own last submission in days; absent without own observation or without
// a submission time (also for a null `figures`).
std::optional<double> own_station_delay_days(const OwnStationFigures* figures);
// The cell: hours and minutes as the other delay columns show them, "-" without a value.
std::string own_station_cell_text(const OwnStationFigures* figures);
// The export value: "{HH:MM} ({days} d)" as the other delay columns export it, "-" without a value.
std::string own_station_full_value(const OwnStationFigures* figures);
// The sort key: the delay in days, minus infinity without a value.
double own_station_sort_key(const OwnStationFigures* figures);

// The cell's hover text: the heading, the value, the stations set, the own observations' count,
// first and last time, last submission and publication, then one row per own observation (time,
// station, its submission) up to OWN_HOVER_MAX_ROWS. Without own observations it says so.
std::string own_station_hover(const OwnStationFigures* figures, const std::vector<std::string>& stations);

}  // namespace orvanta
