#pragma once
// One CacheRecord for a matched MPEC: from its index entry, the previous-designation rows that
// name it and its page.
#include <string_view>
#include <vector>

#include "core/log.hpp"
#include "core/records.hpp"

namespace orvanta {

// Reads times and U from the page, runs the residual analysis (WAMO, Find_Orb), computes the
// publication delays and completes the record from its cached files. Missing page parts give
// absent values; errors of the analysis reach the caller.
CacheRecord build_record(const RecentMpec& entry, const std::vector<PreviousDesignation>& rows, std::string_view page,
                         const LogFn& log = log_noop);

}  // namespace orvanta
