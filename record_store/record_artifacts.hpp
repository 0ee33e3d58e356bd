#pragma once
// The files a record's analysis leaves beside the cache (its WAMO "all" answer, the WAMO text and
// HTML report, the Find_Orb summary), and the field-by-field difference of two states of a record,
// with which background runs hand on only what they changed.
#include <string>
#include <vector>

#include "core/records.hpp"

namespace orvanta {

// All three WAMO files of the record's MPEC exist.
bool wamo_artifacts_complete(const CacheRecord& record);
// The Find_Orb summary of the record's MPEC exists.
bool findorb_summary_present(const CacheRecord& record);

// The records, in their order, whose WAMO files are incomplete or whose Find_Orb summary is
// missing.
std::vector<CacheRecord> find_missing_artifacts(const std::vector<CacheRecord>& records);

// The keys of the JSON form whose values differ between the two states, in field order.
std::vector<std::string> changed_record_fields(const CacheRecord& before, const CacheRecord& after);

// Takes the listed keys of the JSON form from `source` into `target`; unknown keys are passed over.
void apply_record_fields(CacheRecord& target, const CacheRecord& source, const std::vector<std::string>& fields);

}  // namespace orvanta
