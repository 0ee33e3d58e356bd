/*
 * Sorts the results table by a column. table_sort_key turns a record into a number or a text key
 * for a column id. sort_after_heading_click picks the next column and direction.
 * sort_record_indices builds one key per shown position and reorders the positions stably. The
 * own-station column is keyed separately, through own_station_sort_key on the record's entry in
 * the own table. For the table columns, the numeric_key flag decides whether keys are read as
 * numbers, so table_sort_key must give a double for flagged columns and a text for the rest.
 */
#include "presentation/table_sort.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/text.hpp"
#include "presentation/own_station_column.hpp"
#include "presentation/record_values.hpp"
#include "presentation/table_columns.hpp"

namespace orvanta {

namespace {

constexpr double LOWEST = -std::numeric_limits<double>::infinity();

double number_key(std::optional<double> value) {
    // Missing and NaN values become minus infinity, so they sort first ascending and last
    // descending. This also keeps the strict ordering the sort needs, which NaN would otherwise
    // break.
    if (!value || std::isnan(*value)) return LOWEST;
    return *value;
}

std::string text_key(const std::optional<std::string>& value) { return value.value_or(std::string()); }

template <typename Key>
void stable_sort_by(std::vector<size_t>& indices, const std::vector<Key>& keys, bool descending) {
    // Sorting positions of `keys`; equal keys keep their order in either direction.
    std::vector<size_t> order(indices.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (descending) {
        // Descending swaps the operands instead of reversing an ascending result, so equal keys
        // keep their input order. Keys 5, 3, 5 at positions 0, 1, 2 give the order 0, 2, 1.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[b] < keys[a]; });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    }
    std::vector<size_t> sorted;
    sorted.reserve(indices.size());
    // `order` holds positions within `indices`, so mapping them back yields record positions in
    // the new order.
    for (size_t position : order) sorted.push_back(indices[position]);
    indices = std::move(sorted);
}

}  // namespace

TableSortKey table_sort_key(const CacheRecord& record, std::string_view column_id, WamoStatusKind wamo) {
    if (column_id == "mpec") return record.mpec;
    if (column_id == "object") return record.object_name;
    if (column_id == "temp") return joined(record.temp_designations, ", ");
    if (column_id == "eb") return text_key(record.first_observation);
    if (column_id == "lb") return text_key(record.last_observation);
    if (column_id == "ls") return text_key(record.last_submission_datetime);
    if (column_id == "span") return number_key(submission_span_days(record));
    // The observation count is returned as a number, so the obs column puts 9 below 10 rather than
    // comparing them as text.
    if (column_id == "obs") return static_cast<double>(record.observation_count);
    if (column_id == "pd") return text_key(record.publication_datetime);
    if (column_id == "pd_eb") return number_key(record.days_pub_minus_first);
    if (column_id == "pd_ls") return number_key(record.days_pub_minus_last_submission);
    if (column_id == "ephem_unc") return number_key(record.ephemeris_uncertainty);
    if (column_id == "unc_mpec") return number_key(plot_uncertainty(record));
    if (column_id == "d_unc") return number_key(uncertainty_delta(record));
    if (column_id == "residual") return number_key(residual_rms_value(record));
    // The WAMO column sorts by its shown label in the language in use, so the order of the kinds
    // follows the translated texts.
    if (column_id == "wamo_status") return std::string(wamo_status_cell_text(wamo));
    if (column_id == "source") return record.source;
    // Unknown ids all share the same empty key, so the stable sort leaves such positions in their
    // given order.
    return std::string();
}

TableSort sort_after_heading_click(const TableSort& current, std::string_view column_id) {
    // Clicking the current sort column only flips its direction.
    if (current.column == column_id) return {current.column, !current.descending};
    if (column_id == OWN_COLUMN_ID) return {std::string(column_id), own_station_column().first_descending};
    const auto index = table_column_index(column_id);
    // An id outside the table starts ascending.
    return {std::string(column_id), index && table_columns()[*index].first_descending};
}

void sort_record_indices(std::vector<size_t>& indices, std::span<const CacheRecord> records,
                         std::span<const WamoStatusKind> wamo, const TableSort& sort, const OwnStationTable* own) {
    const auto index = table_column_index(sort.column);
    // Positions beyond `wamo` are keyed as missing.
    const auto kind_of = [&](size_t i) { return i < wamo.size() ? wamo[i] : WamoStatusKind::missing; };
    if (sort.column == OWN_COLUMN_ID) {
        std::vector<double> keys;
        keys.reserve(indices.size());
        for (size_t i : indices)
            keys.push_back(own_station_sort_key(own == nullptr ? nullptr : own->find(records[i].mpec)));
        stable_sort_by(indices, keys, sort.descending);
    } else if (index && table_columns()[*index].numeric_key) {
        std::vector<double> keys;
        keys.reserve(indices.size());
        // std::get throws if a column flagged numeric_key receives a text key, so the flags and
        // table_sort_key must agree column by column.
        for (size_t i : indices) keys.push_back(std::get<double>(table_sort_key(records[i], sort.column, kind_of(i))));
        stable_sort_by(indices, keys, sort.descending);
    } else {
        std::vector<std::string> keys;
        keys.reserve(indices.size());
        for (size_t i : indices)
            keys.push_back(std::get<std::string>(table_sort_key(records[i], sort.column, kind_of(i))));
        stable_sort_by(indices, keys, sort.descending);
    }
}

}  // namespace orvanta
