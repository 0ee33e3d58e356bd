#pragma once
// Which records the results table shows: the day limit "Max Diff days", the WAMO filter and the
// table filters (source, UncM, RMS, |dUnc|, Span, "own only" where own stations are set, and the
// search text of "Search"), applied in that order.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/records.hpp"
#include "mpec_analysis/own_stations.hpp"
#include "presentation/shown_text.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

// The choices of the WAMO filter box, shown in the language in use; the first keeps all records.
inline constexpr std::array<ShownText, 5> WAMO_FILTER_CHOICES{{{N_("All WAMO")},
                                                               {N_("WAMO OK")},
                                                               {N_("WAMO partial")},
                                                               {N_("WAMO missing")},
                                                               {N_("WAMO error")}}};
// The choices of the source filter box; the first keeps all records.
inline constexpr std::array<ShownText, 3> SOURCE_FILTER_CHOICES{{{N_("All")}, {"NEOCP"}, {"PCCP"}}};

// The filter settings as read from the fields; an absent limit is a filter switched off.
struct TableFilters {
    double max_diff_days = 3.0;
    std::string wamo = "All WAMO";  // a choice as shown; anything else keeps all records
    std::string source = "All";
    std::optional<double> uncm_min;
    std::optional<double> rms_min;
    std::optional<double> dunc_min;
    std::optional<double> span_max_hours;
    bool only_own_stations = false;  // "nur eigene"
    std::string search;              // "Suche" as typed; blank: no search
};

// A filter field's value: the typed number; nothing (the filter is off) for an empty text, no
// number, "nan", "inf" or a value out of range.
std::optional<double> filter_float_value(std::string_view text);

// False when publication minus first observation or minus last submission is present and greater
// than the limit; missing values never hide.
bool record_within_diff_limit(const CacheRecord& record, double limit);
// The status kind a WAMO filter choice keeps: "WAMO OK" complete, "WAMO partial" partial, "WAMO
// missing" missing, "WAMO error" error records, each as shown in the language in use or as its
// English id; nothing (all records pass) for any other choice.
std::optional<WamoStatusKind> wamo_filter_kind(std::string_view choice);
// "nur eigene": with `only_own` set, only records with observations of the own stations pass
// (none without a table); without it every record passes.
bool record_matches_own_filter(const CacheRecord& record, bool only_own, const OwnStationTable* own);
// "Suche": the text without surrounding blanks, found anywhere, upper and lower case alike, in the
// MPEC, the object name, one of the temporary designations or the discovery station. A blank text
// keeps every record.
bool record_matches_search(const CacheRecord& record, std::string_view search);
// Source, then the four limits, then "nur eigene" (own observations looked up in `own`), then the
// search; a record without the value a limit reads is hidden by it.
bool record_matches_table_filters(const CacheRecord& record, const TableFilters& filters,
                                  const OwnStationTable* own = nullptr);

}  // namespace orvanta
