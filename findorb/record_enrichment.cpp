/*
 * Hands the given record straight back without changing any of it.
 */
#include "findorb/record_enrichment.hpp"

namespace orvanta {

CacheRecord& enrich_record_with_findorb_outputs(CacheRecord& record) { return record; }

}  // namespace orvanta
