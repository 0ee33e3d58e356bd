#include "presentation/export_rows.hpp"

#include "core/text.hpp"
#include "formatting/value_format.hpp"
#include "presentation/record_values.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

const std::array<std::string_view, 17>& export_row_headers() {
    static const std::array<std::string_view, 17> headers{
        "MPEC",
        "Objekt Name",
        "Temp",
        "Erste Beobachtung",
        "Letzte Beobachtung",
        "Letzte Einsendung",
        "Zeitraum",
        "Anzahl Beobachtungen",
        "MPEC Publikationsdatum",
        "Publikation minus erste Beobachtung",
        "Publikation minus letzte Einsendung",
        "Unc.",
        "UncM",
        "dUnc",
        "Residuen RMS",
        "WAMO",
        "Quelle",
    };
    return headers;
}

ExportRow export_row_for_record(const CacheRecord& record) {
    return export_row_for_record(record, wamo_status_kind_for_record(record));
}

ExportRow export_row_for_record(const CacheRecord& record, WamoStatusKind wamo) {
    const std::string values[] = {
        record.mpec,
        record.object_name,
        joined(record.temp_designations, ", "),
        format_datetime(record.first_observation),
        format_datetime(record.last_observation),
        format_datetime(record.last_submission_datetime),
        format_hours_from_days(submission_span_days(record)),
        std::to_string(record.observation_count),
        format_datetime(record.publication_datetime),
        format_diff_full(record.days_pub_minus_first),
        format_diff_full(record.days_pub_minus_last_submission),
        format_ephemeris_uncertainty(record.ephemeris_uncertainty),
        format_ephemeris_uncertainty(record.mpec_uncertainty),
        format_signed_number(uncertainty_delta(record)),
        format_residual_rms(record.residual_rms),
        std::string(wamo_status_kind_label(wamo)),
        record.source,
    };
    const auto& headers = export_row_headers();
    ExportRow row;
    row.reserve(headers.size());
    for (size_t i = 0; i < headers.size(); ++i) row.emplace_back(headers[i], values[i]);
    return row;
}

std::vector<ExportRow> export_rows_for_records(const std::vector<CacheRecord>& records) {
    std::vector<ExportRow> rows;
    rows.reserve(records.size());
    for (const auto& record : records) rows.push_back(export_row_for_record(record));
    return rows;
}

std::vector<std::string> export_headers(const std::vector<ExportRow>& rows) {
    std::vector<std::string> headers;
    if (rows.empty()) {
        for (auto header : export_row_headers()) headers.emplace_back(header);
    } else {
        headers.reserve(rows.front().size());
        for (const auto& [header, value] : rows.front()) headers.push_back(header);
    }
    return headers;
}

std::vector<std::string_view> export_cells(const ExportRow& row, const std::vector<std::string>& headers) {
    std::vector<std::string_view> cells;
    cells.reserve(headers.size());
    for (size_t i = 0; i < headers.size(); ++i) {
        // Rows normally carry the headers in the same order: try the same position first.
        if (i < row.size() && row[i].first == headers[i]) {
            cells.emplace_back(row[i].second);
            continue;
        }
        std::string_view value;
        for (const auto& [header, text] : row) {
            if (header == headers[i]) {
                value = text;
                break;
            }
        }
        cells.push_back(value);
    }
    return cells;
}

}  // namespace orvanta
