#pragma once
// The WAMO status of a record, one of four kinds with a German label, as the table, the plots,
// the reports and the website show it.
#include <span>
#include <string_view>
#include <vector>

#include "core/record_range.hpp"
#include "core/records.hpp"

namespace orvanta {

enum class WamoStatusKind { complete, partial, missing, error };

// Tested in this order: "error" when the record's WAMO status text names a failure ("fehler",
// "fehlgeschlagen", any case); "complete" when the "all" cache file exists and an exact last
// submission is known; "partial" when the "all" file exists, discovery rows exist or the last
// submission is a fallback; else "missing".
WamoStatusKind wamo_status_kind_for_record(const CacheRecord& record);
// The same with the presence of the "all" cache file already known.
WamoStatusKind wamo_status_kind_for_record(const CacheRecord& record, bool all_file_exists);
// The kinds of many records, in their order, from one listing of the WAMO cache folder instead of
// one file look-up per record.
std::vector<WamoStatusKind> wamo_status_kinds(RecordRange records);

// "complete", "partial", "missing", "error".
std::string_view wamo_status_kind_text(WamoStatusKind kind);
// "OK", "teilweise", "fehlt", "Fehler": the label as files keep it (the website's snapshot data),
// the same in every language.
std::string_view wamo_status_kind_label(WamoStatusKind kind);
// The label in the language in use, for display ("OK", "partial", "missing", "error" in English).
const char* wamo_status_kind_shown_label(WamoStatusKind kind);
std::string_view wamo_status_label(const CacheRecord& record);

}  // namespace orvanta
