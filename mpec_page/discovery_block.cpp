/*
 * Takes the earliest starred observation as the anchor and collects, in page order, every
 * observation of the same station from its time up to one hour later on the same UTC day.
 */
#include "mpec_page/discovery_block.hpp"

#include <chrono>

namespace orvanta {

std::vector<ObservationRecord> discovery_block(const std::vector<ObservationRecord>& observations) {
    const ObservationRecord* earliest = nullptr;
    for (const ObservationRecord& observation : observations) {
        // Strict < keeps the first in page order among equal times.
        if (observation.is_discovery && (earliest == nullptr || observation.observed_at < earliest->observed_at)) {
            earliest = &observation;
        }
    }
    if (earliest == nullptr) return {};
    const Instant start = earliest->observed_at;
    const Instant end = start + std::chrono::hours(1);
    // The day check cuts the hour short across midnight: a 23:30 anchor keeps 23:45 but not 00:10.
    const auto day = std::chrono::floor<std::chrono::days>(start);
    std::vector<ObservationRecord> block;
    for (const ObservationRecord& observation : observations) {
        // The hour first: it rules out nearly every observation of a long circular at once.
        if (observation.observed_at >= start && observation.observed_at <= end &&
            observation.station == earliest->station &&
            std::chrono::floor<std::chrono::days>(observation.observed_at) == day) {
            block.push_back(observation);
        }
    }
    return block;
}

}  // namespace orvanta
