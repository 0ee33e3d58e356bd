/*
 * Runs one rebuild of the table's contents. select_table_records works out every record's WAMO
 * kind once, keeps the positions that pass the day limit, the WAMO choice and the table filters,
 * then sorts them. export_rows_for_contents turns those positions into export rows. Two helpers
 * format the counts of the status line.
 */
#include "presentation/table_selection.hpp"

#include <fmt/format.h>

#include <cmath>

#include "core/translate.hpp"

namespace orvanta {

namespace {

// A statistics value as the status line shows it: numbers without a fraction when they are
// whole, texts as they are.
std::string stat_text(const Json& value) {
    // Integers are dumped as they are. Floats holding a whole number print without a fraction, so
    // 12.0 shows as 12.
    if (value.is_number_integer() || value.is_number_unsigned()) return value.dump();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // The 9e15 bound keeps the cast within long long and within the integers a double holds
        // exactly. Larger or fractional numbers print in fmt's default shortest form.
        if (std::abs(number) < 9.0e15 && number == std::trunc(number))
            return fmt::format("{}", static_cast<long long>(number));
        return fmt::format("{}", number);
    }
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

}  // namespace

TableContents select_table_records(std::span<const CacheRecord> records, const TableFilters& filters,
                                   const TableSort& sort, const OwnStationTable* own) {
    TableContents contents;
    // Kinds are kept for every record, not only the shown ones, so sorting and export can index
    // them by record position.
    contents.wamo = wamo_status_kinds(records);
    contents.shown.reserve(records.size());
    // Worked out once before the loop; no kind means the WAMO filter keeps every record.
    const auto wamo_kept = wamo_filter_kind(filters.wamo);
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& record = records[i];
        // The day limit and the WAMO test come first, and && skips the table filters and the
        // search once either fails.
        if (record_within_diff_limit(record, filters.max_diff_days) && (!wamo_kept || contents.wamo[i] == *wamo_kept) &&
            record_matches_table_filters(record, filters, own))
            contents.shown.push_back(i);
    }
    sort_record_indices(contents.shown, records, contents.wamo, sort, own);
    return contents;
}

std::vector<ExportRow> export_rows_for_contents(std::span<const CacheRecord> records, const TableContents& contents,
                                                const OwnStationTable* own) {
    std::vector<ExportRow> rows;
    rows.reserve(contents.shown.size());
    for (size_t i : contents.shown) {
        // A position beyond the stored kinds falls back to working out the kind for that record
        // alone.
        const auto kind = i < contents.wamo.size() ? contents.wamo[i] : wamo_status_kind_for_record(records[i]);
        rows.push_back(export_row_for_record(records[i], kind, own));
    }
    return rows;
}

std::string hit_count_label(size_t shown, size_t total) {
    // With 40 of 40 shown the label reads "Hits: 40"; with 12 shown it reads "Hits: 12/40".
    if (shown == total) return trf("Hits: {}", total);
    // TRANSLATORS: shown records / all records
    return trf("Hits: {}/{}", shown, total);
}

std::string scan_count_label(const RunStatistics& stats) {
    // A null value counts as absent.
    const auto shown = [](const FieldValue& value, std::string absent) {
        // A missing scanned count shows "-" and a missing skip count shows "0".
        return value.present() && !value.is_null() ? stat_text(value.json()) : absent;
    };
    // TRANSLATORS: MPECs scanned in the last run (or taken from the cache); "Skip" counts skipped ones
    const char* format = stats.scan_count_repaired_from_cache.flag() ? tr("Cached: {}; Skip: {}") : tr("Scanned: {}; Skip: {}");
    return fmt::format(fmt::runtime(format), shown(stats.recent_mpecs_scanned, "-"), shown(stats.scan_skipped_count, "0"));
}

}  // namespace orvanta
