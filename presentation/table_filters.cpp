/*
 * Decides whether one record passes the results table's filters. record_matches_table_filters
 * tests the source, then the four numeric limits, then the own-station filter, then the search,
 * and stops at the first test that fails. The numeric limits read values derived from the record
 * and compare them after rounding to nine decimals. The search lowers the typed text once, then
 * folds each record text character by character while matching. select_table_records applies the
 * day limit and the WAMO test before these.
 */
#include "presentation/table_filters.hpp"

#include <algorithm>
#include <cmath>

#include "core/numbers.hpp"
#include "core/text.hpp"
#include "mpec_analysis/discovery_station.hpp"
#include "presentation/record_values.hpp"

namespace orvanta {

namespace {

// Values computed from stored decimals (a difference, days into hours) carry binary noise:
// 0.1 d is 2.4000000000000004 h. They are compared as shown to the user, rounded well below the
// shown precision, so a limit typed as the shown value keeps the record.
double comparable(double value) { return round_to(value, 9); }

// Only A to Z are lowered. Every other byte, including those of non-ASCII letters, is compared as
// it is.
char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `wanted` (already in lower case) occurs in `text`, upper and lower case alike.
bool contains_folded(std::string_view text, std::string_view wanted) {
    // Only the record's side is folded in the predicate. Any upper-case letter left in `wanted`
    // can never match.
    const auto found = std::search(text.begin(), text.end(), wanted.begin(), wanted.end(),
                                   [](char have, char want) { return lower_ascii(have) == want; });
    return found != text.end();
}

}  // namespace

std::optional<double> filter_float_value(std::string_view text) { return parse_typed_number(text); }

bool record_within_diff_limit(const CacheRecord& record, double limit) {
    // A missing difference is never above the limit, so a record lacking either value still
    // passes. With a limit of 3, a record published 3.5 days after its first observation is
    // hidden, but one at exactly 3.0 is kept.
    const auto above = [limit](const std::optional<double>& days) { return days && *days > limit; };
    return !above(record.days_pub_minus_first) && !above(record.days_pub_minus_last_submission);
}

std::optional<WamoStatusKind> wamo_filter_kind(std::string_view choice) {
    constexpr std::array<WamoStatusKind, 4> kinds{WamoStatusKind::complete, WamoStatusKind::partial,
                                                  WamoStatusKind::missing, WamoStatusKind::error};
    for (size_t i = 0; i < kinds.size(); ++i) {
        // Choice 0, "All WAMO", has no kind, so the kinds line up with choices 1 to 4. A choice
        // matches either by its shown translation or by its English message id.
        const ShownText& text = WAMO_FILTER_CHOICES[i + 1];
        if (choice == std::string_view(text) || choice == text.message_id()) return kinds[i];
    }
    return std::nullopt;
}

bool record_matches_own_filter(const CacheRecord& record, bool only_own, const OwnStationTable* own) {
    if (!only_own) return true;
    // A null table acts like a table without the MPEC: with the filter on, no record passes.
    const OwnStationFigures* figures = own == nullptr ? nullptr : own->find(record.mpec);
    return figures != nullptr && figures->observation_count() > 0;
}

bool record_matches_search(const CacheRecord& record, std::string_view search) {
    // Trimming and lowering run on every call, so once per record; "  K24 " becomes "k24".
    const std::string wanted = to_lower_ascii(trim(search));
    if (wanted.empty()) return true;
    if (contains_folded(record.mpec, wanted) || contains_folded(record.object_name, wanted)) return true;
    for (const std::string& designation : record.temp_designations) {
        if (contains_folded(designation, wanted)) return true;
    }
    // Read from the discovery rows only when nothing shorter matched.
    return contains_folded(discovery_station(record), wanted);
}

bool record_matches_table_filters(const CacheRecord& record, const TableFilters& filters,
                                  const OwnStationTable* own) {
    // Any source setting other than the two named ones, such as "All", keeps every source.
    if ((filters.source == "NEOCP" || filters.source == "PCCP") && record.source != filters.source) return false;
    if (filters.uncm_min) {
        const auto value = plot_uncertainty(record);
        // Writing !(value >= min) also rejects a NaN value, which a plain value < min test would
        // let through.
        if (!value || !(*value >= *filters.uncm_min)) return false;
    }
    if (filters.rms_min) {
        const auto value = residual_rms_value(record);
        if (!value || !(*value >= *filters.rms_min)) return false;
    }
    if (filters.dunc_min) {
        const auto delta = uncertainty_delta(record);
        // The sign of the delta is dropped. With a limit of 0.5, deltas of -0.7 and 0.7 both pass
        // and -0.3 does not.
        if (!delta || !(comparable(std::fabs(*delta)) >= *filters.dunc_min)) return false;
    }
    if (filters.span_max_hours) {
        const auto span = submission_span_days(record);
        // The span is stored in days but limited in hours. A 0.1-day span gives 2.4000000000000004
        // h, which rounds to 2.4, so a limit of 2.4 keeps it. An infinite span is hidden.
        if (!span || !std::isfinite(*span) || !(comparable(*span * 24.0) <= *filters.span_max_hours)) return false;
    }
    // The own-station lookup and the search run last, so the discovery rows are read only for
    // records that passed every earlier test.
    return record_matches_own_filter(record, filters.only_own_stations, own) &&
           record_matches_search(record, filters.search);
}

}  // namespace orvanta
