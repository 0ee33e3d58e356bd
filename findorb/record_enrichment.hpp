#pragma once
// Completing a record from its cached files: the Find_Orb outputs of its run, the cached MPEC
// page and the WAMO cache. Every record passes here when it is built, loaded or refitted.
#include "core/records.hpp"

namespace orvanta {

// Completes the record in place and gives it back.
CacheRecord& enrich_record_with_findorb_outputs(CacheRecord& record);

}  // namespace orvanta
