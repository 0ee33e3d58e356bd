#pragma once
// Completing a record from its cached files: the Find_Orb outputs of its run, the cached MPEC
// page and the WAMO cache. Every record passes here when it is built, loaded or refitted.
#include "core/folder_listing.hpp"
#include "core/records.hpp"
#include "mpec_page/parsed_mpec_page.hpp"

namespace orvanta {

// Completes the record in place and gives it back: gaps filled from the cached MPEC page, the
// last-submission fields set anew from the WAMO cache and the discovery rows, then the ephemeris
// uncertainty, its label and detail text from the Find_Orb outputs (absent values leave the fields
// as they were). Never throws.
CacheRecord& enrich_record_with_findorb_outputs(CacheRecord& record);
// The same where the record's page is already parsed: its gaps are filled from `page` instead of
// reading and parsing the cached file again.
CacheRecord& enrich_record_with_findorb_outputs(CacheRecord& record, const ParsedMpecPage& page);

// The cache folders a completion looks into, each listed once for completing many records. As
// made by `{}` they know nothing, and each file is looked at itself.
struct CacheFolderListings {
    FolderListing pages;
    FolderListing wamo_answers;
    FolderListing findorb_targets;
};
CacheFolderListings list_cache_folders();
// The same completion with the folders listed beforehand: a file the listings do not show is not
// looked for. For a cache load, whose records mostly lack WAMO answers and Find_Orb runs.
CacheRecord& enrich_record_with_findorb_outputs(CacheRecord& record, const CacheFolderListings& listed);

}  // namespace orvanta
