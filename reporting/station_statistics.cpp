/*
 * Groups cache records by discovery station and by calendar month of publication, collects each
 * record's three publication delays into per-group value lists, then sorts each list and reduces
 * it to count, quartiles, median and within-a-day share. publication_delay_statistics drives this:
 * one pass over the records fills the groups, then each group is summarised once, stations are
 * ordered and months are taken in key order. With an active own-station table, a second pass over
 * the same records adds the own figures. station_statistics_json turns the result into JSON,
 * writing absent values as null.
 */
#include "reporting/station_statistics.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/timestamps.hpp"
#include "presentation/record_values.hpp"

namespace orvanta {

namespace {

// The values of one group before they are summarised.
struct DelayValues {
    // Raw delay values in days, one list per measure. A record missing a value adds nothing to
    // that list, so the three lists of one group can differ in length.
    std::vector<double> first, last, submission;

    // Publication minus first observation, last observation and last submission of one record.
    void add(std::optional<double> to_first, std::optional<double> to_last, std::optional<double> to_submission) {
        // Absent values and NaN or infinite ones are dropped rather than stored, so they never
        // count as 0 and never reach the sort in summarise_delays.
        const auto keep = [](std::vector<double>& values, std::optional<double> value) {
            if (value && std::isfinite(*value)) values.push_back(*value);
        };
        keep(first, to_first);
        keep(last, to_last);
        keep(submission, to_submission);
    }

    void add(const OwnStationFigures& figures) {
        add(figures.days_pub_minus_first(), figures.days_pub_minus_last(), figures.days_pub_minus_last_submission());
    }

    // Moves each list into summarise_delays, which leaves the lists moved-from, so call this once
    // per group and only after every add.
    DelayMeasures summarise() {
        return DelayMeasures{summarise_delays(std::move(first)), summarise_delays(std::move(last)),
                             summarise_delays(std::move(submission))};
    }
};

// A station's counts plus the values still to be summarised; statistics.delays stays empty until
// summarise runs after the record loop.
struct StationGroup {
    StationStatistics statistics;
    DelayValues values;
};

// The month counterpart: count takes in only records whose publication time parsed.
struct MonthGroup {
    long count = 0;
    DelayValues values;
};

// Absent optionals become JSON null, so a reader can tell a missing value from 0.
Json optional_number(std::optional<double> value) {
    return value ? Json(*value) : Json(nullptr);
}

Json summary_json(const DelaySummary& summary) {
    Json json = Json::object();
    json["count"] = summary.count;
    json["median_days"] = optional_number(summary.median);
    json["p25_days"] = optional_number(summary.p25);
    json["p75_days"] = optional_number(summary.p75);
    json["within_24h"] = summary.within_24h;
    json["within_24h_share"] = optional_number(summary.within_24h_share);
    return json;
}

void put_measures(Json& json, const DelayMeasures& delays) {
    json["pub_minus_first"] = summary_json(delays.pub_minus_first);
    json["pub_minus_last"] = summary_json(delays.pub_minus_last);
    json["pub_minus_last_submission"] = summary_json(delays.pub_minus_last_submission);
}

Json optional_time(std::optional<Instant> instant) {
    return instant ? Json(iso_text(PreciseInstant{*instant})) : Json(nullptr);
}

// A second pass over all records: a record takes part only when the table has figures for its MPEC
// with at least one observation. seen holds views into the records' mpec strings, which live
// through the whole loop, and its linear search keeps only the first of duplicate MPECs.
OwnStationsStatistics own_stations_statistics(const std::vector<CacheRecord>& records, const OwnStationTable& own) {
    OwnStationsStatistics result;
    result.stations = own.stations();
    DelayValues values;
    std::vector<std::string_view> seen;
    for (const CacheRecord& record : records) {
        const OwnStationFigures* figures = own.find(record.mpec);
        if (figures == nullptr || figures->observation_count() == 0) continue;
        // A record listed twice counts once.
        if (std::find(seen.begin(), seen.end(), record.mpec) != seen.end()) continue;
        seen.push_back(record.mpec);
        ++result.mpec_count;
        if (record.source == "NEOCP") ++result.neocp_count;
        if (record.source == "PCCP") ++result.pccp_count;
        result.observation_count += figures->observation_count();
        values.add(*figures);
        result.records.push_back(OwnStationRecord{record.mpec, record.object_name, record.source, *figures});
    }
    // The values were gathered across all kept records, so these delays describe the own stations
    // as a single group.
    result.delays = values.summarise();
    // Records with a publication time come first, newest first, and those without one follow;
    // equal times fall to descending MPEC text.
    std::stable_sort(result.records.begin(), result.records.end(),
                     [](const OwnStationRecord& a, const OwnStationRecord& b) {
                         if (a.figures.publication != b.figures.publication) {
                             // When exactly one side has a publication time, that side sorts
                             // first.
                             if (!a.figures.publication || !b.figures.publication) return a.figures.publication.has_value();
                             return *a.figures.publication > *b.figures.publication;
                         }
                         return a.mpec > b.mpec;
                     });
    return result;
}

Json own_stations_json(const OwnStationsStatistics& own) {
    Json json = Json::object();
    json["stations"] = own.stations;
    json["mpec_count"] = own.mpec_count;
    json["neocp_count"] = own.neocp_count;
    json["pccp_count"] = own.pccp_count;
    json["observation_count"] = own.observation_count;
    put_measures(json, own.delays);
    Json records = Json::array();
    for (const OwnStationRecord& record : own.records) {
        Json entry = Json::object();
        entry["mpec"] = record.mpec;
        entry["object"] = record.object_name;
        entry["source"] = record.source;
        entry["observation_count"] = record.figures.observation_count();
        entry["first_observation"] = optional_time(record.figures.first_observation);
        entry["last_observation"] = optional_time(record.figures.last_observation);
        entry["last_submission"] = optional_time(record.figures.last_submission);
        entry["publication_datetime"] = optional_time(record.figures.publication);
        entry["days_pub_minus_last_submission"] = optional_number(record.figures.days_pub_minus_last_submission());
        records.push_back(std::move(entry));
    }
    json["records"] = std::move(records);
    return json;
}

}  // namespace

// Example: sorted {0, 1, 2, 10} with p = 0.5 gives position 1.5, below 1, fraction 0.5, result 1 +
// 0.5 * (2 - 1) = 1.5. Clamping p to 0..1 keeps the position within 0..n - 1.
std::optional<double> percentile_of_sorted(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return std::nullopt;
    const double position = static_cast<double>(sorted.size() - 1) * std::clamp(p, 0.0, 1.0);
    const auto below = static_cast<size_t>(std::floor(position));
    // At the last element (p = 1, or a single value) there is no upper neighbour to interpolate
    // with, so the last value is returned as it is.
    if (below + 1 >= sorted.size()) return sorted.back();
    const double fraction = position - static_cast<double>(below);
    return sorted[below] + fraction * (sorted[below + 1] - sorted[below]);
}

DelaySummary summarise_delays(std::vector<double> values) {
    DelaySummary summary;
    std::sort(values.begin(), values.end());
    summary.count = static_cast<long>(values.size());
    summary.p25 = percentile_of_sorted(values, 0.25);
    summary.median = percentile_of_sorted(values, 0.5);
    summary.p75 = percentile_of_sorted(values, 0.75);
    // upper_bound on the sorted values counts every value of at most 1.0 day. Example: {-0.1, 0.5,
    // 1.0, 2.0} gives 3, and the share below becomes 0.75.
    summary.within_24h = static_cast<long>(std::upper_bound(values.begin(), values.end(), 1.0) - values.begin());
    // The share stays absent for no values instead of dividing by zero.
    if (summary.count > 0) {
        summary.within_24h_share = static_cast<double>(summary.within_24h) / static_cast<double>(summary.count);
    }
    return summary;
}

PublicationDelayStatistics publication_delay_statistics(const std::vector<CacheRecord>& records,
                                                        const OwnStationTable* own) {
    using namespace std::chrono;
    PublicationDelayStatistics result;
    result.record_count = static_cast<long>(records.size());

    std::vector<StationGroup> stations;
    // station_index maps a code to its slot in stations, so the groups keep first-seen order until
    // the sort below. A repeated code finds its existing slot, and emplace adds nothing.
    std::unordered_map<std::string, size_t> station_index;
    // A std::map keyed by (year, month) iterates in calendar order, which gives result.months its
    // order without a sort.
    std::map<std::pair<int, int>, MonthGroup> months;
    for (const CacheRecord& record : records) {
        std::string station = discovery_station(record);
        auto [place, added] = station_index.emplace(station, stations.size());
        if (added) {
            stations.emplace_back();
            // emplace copied station into the map key, so moving it here leaves that key intact.
            stations.back().statistics.station = std::move(station);
        }
        StationGroup& group = stations[place->second];
        ++group.statistics.mpec_count;
        if (record.source == "NEOCP") ++group.statistics.neocp_count;
        if (record.source == "PCCP") ++group.statistics.pccp_count;
        // Each record's delays are worked out once, for its station and its month.
        const std::optional<double> to_first = pub_minus_first_days(record);
        const std::optional<double> to_last = pub_minus_last_days(record);
        const std::optional<double> to_submission = pub_minus_last_submission_days(record);
        group.values.add(to_first, to_last, to_submission);

        // Records whose publication text does not parse still count for their station but are left
        // out of every month.
        if (const auto published = parse_iso_datetime(record.publication_datetime)) {
            // Flooring the instant to whole days gives its calendar date, whose year and month
            // form the key.
            const year_month_day date{floor<days>(*published)};
            MonthGroup& month = months[{static_cast<int>(date.year()), static_cast<int>(unsigned(date.month()))}];
            ++month.count;
            month.values.add(to_first, to_last, to_submission);
        }
    }

    for (StationGroup& group : stations) {
        group.statistics.delays = group.values.summarise();
        result.stations.push_back(std::move(group.statistics));
    }
    std::sort(result.stations.begin(), result.stations.end(),
              [](const StationStatistics& a, const StationStatistics& b) {
                  // Records with an empty station code sort after all others; the rest go by more
                  // MPECs first, then by code in ascending text order.
                  if (a.station.empty() != b.station.empty()) return b.station.empty();
                  if (a.mpec_count != b.mpec_count) return a.mpec_count > b.mpec_count;
                  return a.station < b.station;
              });
    for (auto& [key, group] : months) {
        MonthStatistics month;
        month.year = key.first;
        month.month = key.second;
        month.label = fmt::format("{:04d}-{:02d}", key.first, key.second);
        month.mpec_count = group.count;
        month.delays = group.values.summarise();
        result.months.push_back(std::move(month));
    }
    // Own statistics are computed only when a table is given and active; otherwise result.own
    // stays empty.
    if (own != nullptr && own->active()) result.own = own_stations_statistics(records, *own);
    return result;
}

Json station_statistics_json(const PublicationDelayStatistics& statistics, const ObservatoryNames& names,
                             std::optional<std::string> generated_at) {
    Json json = Json::object();
    // Without a given timestamp the current UTC time is written, so two calls can differ in this
    // field.
    json["generated_at"] = generated_at ? *generated_at : iso_text(PreciseInstant{now_utc()});
    json["percentile_rule"] = PERCENTILE_RULE;
    json["within_hours"] = 24;
    json["record_count"] = statistics.record_count;
    Json stations = Json::array();
    for (const StationStatistics& station : statistics.stations) {
        Json entry = Json::object();
        // An empty station code is written as null instead of an empty string.
        entry["station"] = station.station.empty() ? Json(nullptr) : Json(station.station);
        const std::string name = observatory_name(names, station.station);
        entry["name"] = name.empty() ? Json(nullptr) : Json(name);
        entry["mpec_count"] = station.mpec_count;
        entry["neocp_count"] = station.neocp_count;
        entry["pccp_count"] = station.pccp_count;
        put_measures(entry, station.delays);
        stations.push_back(std::move(entry));
    }
    json["stations"] = std::move(stations);
    Json months = Json::array();
    for (const MonthStatistics& month : statistics.months) {
        Json entry = Json::object();
        entry["month"] = month.label;
        entry["mpec_count"] = month.mpec_count;
        put_measures(entry, month.delays);
        months.push_back(std::move(entry));
    }
    json["months"] = std::move(months);
    if (statistics.own) json["own_stations"] = own_stations_json(*statistics.own);
    return json;
}

}  // namespace orvanta
