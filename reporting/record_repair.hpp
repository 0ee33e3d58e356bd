#pragma once
// Bringing a record up to date from what the program keeps on disk: gaps filled from its cached
// MPEC page, the last-submission fields set anew from the WAMO cache and the discovery rows. Also
// the cached page's text for the MPEC window and the MPEC tooltip. Nothing here raises for
// missing or unreadable files, malformed JSON or pages without the expected blocks.
#include <filesystem>
#include <string>

#include "core/records.hpp"

namespace orvanta {

inline constexpr std::string_view NO_CACHED_MPEC_TEXT = "Kein gecachtes MPEC gefunden.";

// The record's cached page: its `cached_html` below the program folder when that is set and the
// file exists, else the standard page path of its identifier (existing or not). A `cached_html`
// that leads out of the program folder is not followed.
std::filesystem::path cached_mpec_path(const CacheRecord& record);

// The cached page's preformatted text, trimmed; the page without tags where it has none; empty
// text when there is no readable page.
std::string cached_mpec_text(const CacheRecord& record);

// "Kein gecachtes MPEC gefunden." without text, else "Gecachtes MPEC:" and the text limited to
// 70 lines.
std::string cached_mpec_hover(const CacheRecord& record);

// Fills gaps from the cached page: publication time, first and last observation, observation
// count (when 0 or less) and MPEC uncertainty; present values stay. Then, with a readable
// publication time, both day differences are computed anew from the record's times. Without a
// readable page nothing changes.
void repair_record_from_cached_mpec(CacheRecord& record);

// The last submission: exact from the cached "all" WAMO answer when that names a time, else kept
// (and marked as a fallback) or estimated from the discovery rows; then the days from it to the
// publication.
void repair_record_submission_fields(CacheRecord& record);

}  // namespace orvanta
