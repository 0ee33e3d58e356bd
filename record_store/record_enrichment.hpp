#pragma once
// Completing a record from its cached files: the Find_Orb outputs of its run, the cached MPEC
// page and the WAMO cache. Every record passes here when it is built, loaded or refitted.
#include "core/records.hpp"
#include "mpec_page/parsed_mpec_page.hpp"

namespace orvanta {

// Completes the record in place and gives it back: gaps filled from the cached MPEC page, the
// last-submission fields set anew from the WAMO cache and the discovery rows, then the ephemeris
// uncertainty, its label and detail text from the Find_Orb outputs (absent values leave the fields
// as they were). Never raises.
CacheRecord& enrich_record_with_findorb_outputs(CacheRecord& record);
// The same where the record's page is already parsed: its gaps are filled from `page` instead of
// reading and parsing the cached file again.
CacheRecord& enrich_record_with_findorb_outputs(CacheRecord& record, const ParsedMpecPage& page);

}  // namespace orvanta
