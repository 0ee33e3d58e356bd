#pragma once
// Which records the overview pages list: those the table shows, or all when it shows none.
#include <vector>

#include "core/records.hpp"

namespace orvanta {

inline const std::vector<CacheRecord>& shown_or_all_records(const std::vector<CacheRecord>& shown,
                                                           const std::vector<CacheRecord>& all) {
    return shown.empty() ? all : shown;
}

}  // namespace orvanta
