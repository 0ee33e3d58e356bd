#pragma once
// The observer's own stations in a circular: which of its observation lines come from the
// stations set in ORVANTA_STATIONS, when they were observed and submitted, and how long the MPC
// took from their last submission to the publication. Everything comes from what the cache
// already holds (the cached MPEC page and the cached WAMO answers); nothing is asked of the
// network, and missing or unreadable files only leave values absent.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_io.hpp"
#include "core/records.hpp"
#include "core/timestamps.hpp"

namespace orvanta {

// One observation line of an own station.
struct OwnObservation {
    std::string station;
    Instant observed_at;
    std::optional<Instant> submitted_at;  // the latest submission WAMO names for the line, whole seconds
    bool operator==(const OwnObservation&) const = default;
};

struct OwnStationFigures {
    std::vector<OwnObservation> observations;  // in page order
    std::optional<Instant> first_observation;
    std::optional<Instant> last_observation;
    std::optional<Instant> last_submission;  // the latest of the lines' submissions
    std::optional<Instant> publication;

    long observation_count() const { return static_cast<long>(observations.size()); }
    // Publication minus the own first observation, last observation and last submission, in days
    // to the second (not rounded); absent where either time is missing.
    std::optional<double> days_pub_minus_first() const;
    std::optional<double> days_pub_minus_last() const;
    std::optional<double> days_pub_minus_last_submission() const;
    bool operator==(const OwnStationFigures&) const = default;
};

// The figures of the observations of `stations` among `observations`, with the submissions named
// for their lines in any of `answers` (WAMO answers; lines compared without trailing blanks).
OwnStationFigures own_station_figures_from(std::span<const ObservationRecord> observations,
                                           std::span<const Json> answers, std::span<const std::string> stations,
                                           std::optional<Instant> publication);

// The same from the record's cached MPEC page and its cached WAMO answers (about all lines, and
// about the discovery block). The publication is the record's, else the page's.
OwnStationFigures own_station_figures(const CacheRecord& record, std::span<const std::string> stations);

// The figures of every record with own observations, worked out once and looked up by MPEC.
class OwnStationTable {
public:
    OwnStationTable() = default;
    // Reads the cached pages (and, for pages with own observations, the WAMO answers) of the
    // records; without stations nothing is read.
    OwnStationTable(std::vector<std::string> stations, std::span<const CacheRecord> records);

    // Stations are set: the own column, filter and figures are shown.
    bool active() const { return !stations_.empty(); }
    const std::vector<std::string>& stations() const { return stations_; }
    // The record's figures; nothing when the record has no own observation.
    const OwnStationFigures* find(std::string_view mpec) const;
    size_t records_with_observations() const { return figures_.size(); }

private:
    std::vector<std::string> stations_;
    std::map<std::string, OwnStationFigures, std::less<>> figures_;
};

}  // namespace orvanta
