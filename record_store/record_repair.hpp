#pragma once
// Bringing a record up to date from what the program keeps on disk: gaps filled from its cached
// MPEC page, the last-submission fields set anew from the WAMO cache and the discovery rows.
// Nothing here throws for missing or unreadable files, malformed JSON or pages without the
// expected blocks.
#include <filesystem>
#include <string>

#include "core/folder_listing.hpp"
#include "core/records.hpp"
#include "mpec_page/parsed_mpec_page.hpp"

namespace orvanta {

// Fills gaps from the cached page: publication time, first and last observation, observation
// count (when 0 or less) and MPEC uncertainty; present values stay. Then, with a readable
// publication time, both day differences are computed anew from the record's times. Without a
// readable page nothing changes.
void repair_record_from_cached_mpec(CacheRecord& record);
// The same with the page folder listed once for many records (a cache load).
void repair_record_from_cached_mpec(CacheRecord& record, const FolderListing& pages);
// The same from a page already parsed (the record's page, as record building holds it).
void repair_record_from_mpec_page(CacheRecord& record, const ParsedMpecPage& page);

// The last submission: exact from the cached "all" WAMO answer when that names a time, else kept
// (and marked as a fallback) or estimated from the discovery rows; then the days from it to the
// publication.
void repair_record_submission_fields(CacheRecord& record);
// The same with the WAMO cache folder listed once for many records.
void repair_record_submission_fields(CacheRecord& record, const FolderListing& wamo_answers);

}  // namespace orvanta
