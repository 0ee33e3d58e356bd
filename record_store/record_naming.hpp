#pragma once
// The name of a matched object and whether it came from the NEOCP or the PCCP.
#include <string>
#include <string_view>
#include <vector>

#include "core/records.hpp"

namespace orvanta {

// The first designation the rows give (NA and none mean none); else the MPEC title without a
// leading "COMET"; else the MPEC identifier.
std::string choose_object_name(const RecentMpec& entry, const std::vector<PreviousDesignation>& rows);

// "PCCP" when name and title speak of a comet (the word COMET, or a designation such as C/2026
// at word boundaries), else "NEOCP".
std::string infer_source(std::string_view object_name, std::string_view title);

// The distinct non-empty temporary designations of the rows, sorted by character code.
std::vector<std::string> temp_designations_of(const std::vector<PreviousDesignation>& rows);

}  // namespace orvanta
