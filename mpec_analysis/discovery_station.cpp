#include "mpec_analysis/discovery_station.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

namespace orvanta {

namespace {

// Observations per station in the discovery rows, with the earliest observation time of each;
// the texts point into the record's rows.
struct StationTally {
    std::string_view station;
    long observations = 0;
    std::string_view earliest;  // ISO text; empty when no observation of the station has a time
};

const std::string* text_at(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return nullptr;
    return &found->get_ref<const std::string&>();
}

}  // namespace

std::string discovery_station(const CacheRecord& record) {
    const Json& rows = record.discovery_residual_table;
    if (!rows.is_array()) return {};
    // A block holds a handful of stations at most: a small list beats a map.
    std::vector<StationTally> tallies;
    for (const Json& row : rows) {
        if (!row.is_object()) continue;
        const auto observations = row.find("observations");
        if (observations == row.end() || !observations->is_array()) continue;
        for (const Json& observation : *observations) {
            if (!observation.is_object()) continue;
            const std::string* station = text_at(observation, "station");
            if (station == nullptr || station->empty()) continue;
            auto tally = std::find_if(tallies.begin(), tallies.end(),
                                      [&](const StationTally& known) { return known.station == *station; });
            if (tally == tallies.end()) tally = tallies.insert(tallies.end(), StationTally{*station, 0, {}});
            ++tally->observations;
            const std::string* observed = text_at(observation, "observed_at");
            if (observed != nullptr && !observed->empty() && (tally->earliest.empty() || *observed < tally->earliest)) {
                tally->earliest = *observed;
            }
        }
    }
    const StationTally* chosen = nullptr;
    for (const StationTally& tally : tallies) {
        if (chosen == nullptr || tally.observations != chosen->observations) {
            if (chosen == nullptr || tally.observations > chosen->observations) chosen = &tally;
            continue;
        }
        // Equal counts: the earliest observation, then the smaller code.
        const bool has_time = !tally.earliest.empty();
        const bool chosen_has_time = !chosen->earliest.empty();
        if (has_time != chosen_has_time) {
            if (has_time) chosen = &tally;
        } else if (tally.earliest != chosen->earliest) {
            if (tally.earliest < chosen->earliest) chosen = &tally;
        } else if (tally.station < chosen->station) {
            chosen = &tally;
        }
    }
    return chosen == nullptr ? std::string() : std::string(chosen->station);
}

}  // namespace orvanta
