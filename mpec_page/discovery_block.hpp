#pragma once
// The discovery block of a circular: the observations made together with the discovery.
#include <vector>

#include "core/records.hpp"

namespace orvanta {

// Every observation, starred or not, in page order, made at the observatory of the earliest
// starred observation (the first in page order among equal times), no earlier than it, no
// later than one hour after it and on its UTC date. Empty without a starred observation.
std::vector<ObservationRecord> discovery_block(const std::vector<ObservationRecord>& observations);

}  // namespace orvanta
