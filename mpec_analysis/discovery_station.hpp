#pragma once
// The station that discovered the object of an MPEC, read from its discovery rows.
#include <string>

#include "core/records.hpp"

namespace orvanta {

// The station of the record's discovery block, from the stations of the observations in its
// discovery rows: the station with the most observations; on a tie the one with the earliest
// observation, then the smaller code. Empty when the rows hold no station.
std::string discovery_station(const CacheRecord& record);

}  // namespace orvanta
