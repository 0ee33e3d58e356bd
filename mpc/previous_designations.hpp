#pragma once
// The MPC's table of previous NEOCP/PCCP designations: reading its rows, grouping them by the MPEC
// that announced the object, merging search results, the search term of an MPEC title, and the
// object count of the current NEOCP and PCCP lists.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.hpp"

namespace orvanta {

// MPEC identifier in capitals (2026-K12) -> the rows that name it, in the order they were added.
using PreviousByMpec = std::map<std::string, std::vector<PreviousDesignation>>;

// The rows of a previous-designations table (a whole page or the rows of a search answer): rows
// with at least five data cells, read from their first five. The reference link is the first
// double-quoted href of the fourth cell made absolute; empty when the cell has none or when it
// leads anywhere but to a web page (http or https).
std::vector<PreviousDesignation> parse_previous_designations(std::string_view html);

// The number of objects listed on a current NEOCP or PCCP page: the rows after the header row
// (the first one naming "Temp Desig" and "NObs") whose first cell is filled and is no repeated
// header. 0 without rows or without a header row.
long count_current_confirmation_objects(std::string_view html);

// The MPEC identifier that a reference text names ("MPEC 2026-k12" -> "2026-K12"), or none.
std::optional<std::string> referenced_mpec(std::string_view reference);

// The rows grouped by the MPEC their reference names; rows naming no MPEC are left out.
PreviousByMpec group_previous_by_mpec(const std::vector<PreviousDesignation>& rows);

// Adds the rows to their groups, leaving out every row whose group already holds one with the
// same trksub, iau_desig, reference and datetime_ut. Gives the number of rows added.
size_t merge_previous_rows(PreviousByMpec& grouped, const std::vector<PreviousDesignation>& rows);

// The designation to search the table for, taken from an MPEC title: a comet designation at its
// start ("COMET C/2026 A1 (SURVEY)" -> "C/2026 A1") or a title that is one minor-planet
// designation ("2026 AB12"); none for orbit updates, editorial notices, observation lists and
// anything else.
std::optional<std::string> designation_search_term(std::string_view title);

}  // namespace orvanta
