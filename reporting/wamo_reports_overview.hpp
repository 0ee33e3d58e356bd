#pragma once
// The overview of the WAMO reports: one HTML page with a row per record, its WAMO status and
// links to its report, its WAMO answer and its Find_Orb folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/record_range.hpp"
#include "core/records.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

// "complete", "partial", "missing", "error" (in the language in use).
std::string_view wamo_overview_status_word(WamoStatusKind kind);

std::string wamo_overview_row(const CacheRecord& record);
std::string wamo_overview_body(RecordRange records);

// Writes the page "WAMO-Berichte" to reports/wamo_berichte.html and gives its path.
std::filesystem::path write_wamo_reports_overview(RecordRange records);

}  // namespace orvanta
