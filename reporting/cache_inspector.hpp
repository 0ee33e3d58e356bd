#pragma once
// The cache inspector: one HTML page listing, per record, which of its cached files exist, with
// links to them and the time of the latest change.
#include <filesystem>
#include <string>
#include <vector>

#include "core/record_range.hpp"
#include "core/records.hpp"

namespace orvanta {

// Local time of the latest modification among the record's cached page, its WAMO "all" answer,
// its WAMO text report and the plain files directly in its Find_Orb folder, as
// "2026-05-25 14:03:01"; "-" when none of them exists.
std::string cache_last_change_text(const CacheRecord& record);

// One table row: identifier, MPEC page, WAMO answer, WAMO report, Find_Orb folder (each a file
// link labelled "ja" or "nein"), WAMO status label, last change.
std::string cache_inspector_row(const CacheRecord& record);

// "Root: " with a link to the program folder, then the table of the records.
std::string cache_inspector_body(RecordRange records);

// Writes the page "Cache-Inspektor" to reports/cache_inspektor.html and gives its path.
std::filesystem::path write_cache_inspector(RecordRange records);

}  // namespace orvanta
