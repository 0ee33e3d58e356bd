#pragma once
// Publication delays over all records: per discovery station and per calendar month of
// publication, each with median, quartiles and the share published within 24 hours. No window,
// no files: the website and the station report both show these numbers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_io.hpp"
#include "core/records.hpp"
#include "core/translate.hpp"
#include "findorb/observatory_names.hpp"
#include "mpec_analysis/discovery_station.hpp"
#include "mpec_analysis/own_stations.hpp"

namespace orvanta {

// How the percentiles are computed, as the page, the report and the JSON file state it.
inline constexpr std::string_view PERCENTILE_RULE =
    "lineare Interpolation zwischen den geordneten Werten an der Stelle (n - 1) * p";
// The same rule for people, translated where shown (the JSON file keeps PERCENTILE_RULE).
inline constexpr const char* PERCENTILE_RULE_SHOWN =
    N_("linear interpolation between the ordered values at position (n - 1) * p");

// One delay measure over a group of records, in days; records without the value are left out
// (they do not count as 0).
struct DelaySummary {
    long count = 0;  // records with a value
    std::optional<double> p25;
    std::optional<double> median;
    std::optional<double> p75;
    long within_24h = 0;                     // values of at most 1 day (negative ones included)
    std::optional<double> within_24h_share;  // within_24h / count, absent without values
    bool operator==(const DelaySummary&) const = default;
};

// The three delays of a group: publication minus first observation, minus last observation and
// minus last submission.
struct DelayMeasures {
    DelaySummary pub_minus_first;
    DelaySummary pub_minus_last;
    DelaySummary pub_minus_last_submission;
};

struct StationStatistics {
    std::string station;  // the observatory code; empty when the record has no discovery rows
    long mpec_count = 0;
    long neocp_count = 0;
    long pccp_count = 0;
    DelayMeasures delays;
};

struct MonthStatistics {
    int year = 0;
    int month = 0;      // 1 to 12
    std::string label;  // "2026-05"
    long mpec_count = 0;
    DelayMeasures delays;
};

// A record with observations of the observer's own stations.
struct OwnStationRecord {
    std::string mpec;
    std::string object_name;
    std::string source;
    OwnStationFigures figures;
};

// The records with own observations (ORVANTA_STATIONS): their count and the delays measured from
// the own stations' observations and submissions.
struct OwnStationsStatistics {
    std::vector<std::string> stations;  // the codes set
    long mpec_count = 0;
    long neocp_count = 0;
    long pccp_count = 0;
    long observation_count = 0;  // own observation lines in all these records
    // Publication minus the own first observation, the own last observation and the own last
    // submission.
    DelayMeasures delays;
    std::vector<OwnStationRecord> records;  // newest publication first, then by MPEC
};

struct PublicationDelayStatistics {
    long record_count = 0;
    std::vector<StationStatistics> stations;  // most MPECs first, then by code; unknown last
    std::vector<MonthStatistics> months;      // in calendar order; records without publication time left out
    std::optional<OwnStationsStatistics> own;  // present when own stations are set
};

// The value at fraction p (0 to 1) of the sorted values by linear interpolation between order
// statistics: position h = (n - 1) * p, value x[floor h] + (h - floor h) * (x[floor h + 1] -
// x[floor h]). Absent for no values.
std::optional<double> percentile_of_sorted(const std::vector<double>& sorted, double p);

// Count, quartiles, median and the share of at most 1 day of the values (in any order).
DelaySummary summarise_delays(std::vector<double> values);

// The delays of a record are measured to the second from its timestamps, from the stored day
// values only where a timestamp is missing. With an active `own` table the statistics also hold
// the own stations' figures.
PublicationDelayStatistics publication_delay_statistics(const std::vector<CacheRecord>& records,
                                                        const OwnStationTable* own = nullptr);

// The statistics as the file website/data/stationen.json holds them: delays in days (null when
// absent), the share as a fraction from 0 to 1, the station's name from `names` (null where it
// has none) and null as the station of records without discovery rows. "generated_at" is the
// given timestamp text, else the current time.
Json station_statistics_json(const PublicationDelayStatistics& statistics, const ObservatoryNames& names = {},
                             std::optional<std::string> generated_at = std::nullopt);

}  // namespace orvanta
