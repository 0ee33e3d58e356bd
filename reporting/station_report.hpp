#pragma once
// The station report: publication delays per discovery station and per month of publication, as
// a plain-text file and an HTML page in the report frame.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.hpp"
#include "findorb/observatory_names.hpp"
#include "mpec_analysis/own_stations.hpp"

namespace orvanta {

inline constexpr std::string_view STATION_REPORT_NAME = "stationen";
inline constexpr std::string_view STATION_TEXT_FILE = "reports/stationen.txt";

struct StationReport {
    std::filesystem::path text_path;
    std::filesystem::path html_path;
    std::string text;
    std::string own_summary;  // the own stations' summary line; empty without own stations
};

// Writes reports/stationen.txt and reports/stationen.html (both replaced, atomically) over all
// given records and gives both paths and the text. Tables without rows read "No data".
// `now` is the local time written as "Erstellt" (the current time when not given). With an active
// `own` table the station table ends in the row "Own stations" and a section of the own
// stations' figures follows it.
StationReport write_station_report(const std::vector<CacheRecord>& records, const ObservatoryNames& names,
                                   std::optional<std::string> now = std::nullopt,
                                   const OwnStationTable* own = nullptr);

}  // namespace orvanta
