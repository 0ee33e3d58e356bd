/*
 * Builds the hover text of plot points. point_details_for_record turns a record into thirteen
 * labelled rows followed by extra rows, with the labels translated once per language.
 * format_point_details joins a point's shared rows and its own rows (panel X and Y rows, the
 * panel's after-rows, then the point's details) into one aligned block. When a point carries no
 * rows at all, it falls back to MPEC, X and Y rows built from the label and coordinates.
 */
#include "plots/point_details.hpp"

#include <algorithm>

#include "core/json_io.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"
#include "formatting/text_cells.hpp"
#include "formatting/value_format.hpp"
#include "presentation/record_values.hpp"
#include "presentation/shown_text.hpp"
#include "presentation/table_columns.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

namespace {

// A coordinate as the shortest text that reads back exactly (5.0, 3.536); "-" for missing or 0.
std::string coordinate_text(std::optional<double> value) {
    if (!value || *value == 0.0) return std::string(MISSING_TEXT);
    return Json(*value).dump();
}

// The rows' labels as catalogue ids, in row order.
constexpr std::array<const char*, 13> LABEL_IDS{
    "MPEC",
    N_("Object"),
    "Temp",
    N_("Source"),
    N_("First observation"),
    N_("Last observation"),
    N_("Last submission"),
    N_("Observations"),
    N_("Publication date"),
    "Unc.",
    "UncM",
    "dUnc",
    "WAMO",
};

// Order follows LABEL_IDS, which must match the order of the values built in
// point_details_for_record.
std::array<std::string_view, 13> translated_labels() {
    std::array<std::string_view, 13> labels;
    for (size_t i = 0; i < LABEL_IDS.size(); ++i) labels[i] = tr(LABEL_IDS[i]);
    return labels;
}

}  // namespace

DetailRows point_details_for_record(const CacheRecord& record, const DetailRows& extra) {
    // Looks up the WAMO status of this single record, then delegates to the overload that takes a
    // known status.
    return point_details_for_record(record, wamo_status_kind_for_record(record), extra);
}

DetailRows point_details_for_record(const CacheRecord& record, WamoStatusKind wamo_status, const DetailRows& extra) {
    // Looked up once per language: the plots build the details of every record.
    static const PerLanguage<std::array<std::string_view, 13>> language_labels(translated_labels);
    const auto& labels = language_labels.get();
    // One value per label, in LABEL_IDS order; adding a row means changing both arrays and the
    // size 13.
    std::array<std::string, 13> values{
        record.mpec,
        record.object_name,
        record.temp_designations.empty() ? std::string(MISSING_TEXT) : joined(record.temp_designations, ", "),
        record.source,
        format_datetime(record.first_observation),
        format_datetime(record.last_observation),
        format_datetime(record.last_submission_datetime),
        std::to_string(record.observation_count),
        format_datetime(record.publication_datetime),
        format_ephemeris_uncertainty(record.ephemeris_uncertainty),
        format_ephemeris_uncertainty(record.mpec_uncertainty),
        format_signed_number(uncertainty_delta(record)),
        std::string(wamo_status_cell_text(wamo_status)),
    };
    DetailRows rows;
    rows.reserve(labels.size() + extra.size());
    // The values are moved out because the array is local and is not used again.
    for (size_t i = 0; i < labels.size(); ++i) rows.emplace_back(labels[i], std::move(values[i]));
    // The caller's extra rows follow the thirteen fixed rows in the caller's order.
    rows.insert(rows.end(), extra.begin(), extra.end());
    return rows;
}

DetailRows point_own_rows(const PlotPoint& point) {
    DetailRows rows;
    // Without panel rows, x_text and y_text are not shown at all and only `details` follows.
    if (point.panel_rows) {
        rows.reserve(2 + point.panel_rows->after.size() + point.details.size());
        rows.emplace_back(point.panel_rows->x_label, point.x_text);
        rows.emplace_back(point.panel_rows->y_label, point.y_text);
        rows.insert(rows.end(), point.panel_rows->after.begin(), point.panel_rows->after.end());
    }
    rows.insert(rows.end(), point.details.begin(), point.details.end());
    return rows;
}

std::string format_point_details(const PlotPoint& point) {
    // A shared list that is present but empty counts as none, so the fallback below can still
    // apply.
    const DetailRows* shared =
        point.shared_details && !point.shared_details->empty() ? point.shared_details.get() : nullptr;
    DetailRows own = point_own_rows(point);
    // Applies only when both lists are empty; for example, a point with an empty label and x of 0
    // shows MPEC and X as MISSING_TEXT.
    if (!shared && own.empty()) {
        own = {{"MPEC", point.label.empty() ? std::string(MISSING_TEXT) : point.label},
               {"X", coordinate_text(point.x)},
               {"Y", coordinate_text(point.y)}};
    }
    // Visits the shared rows and then the own rows without copying the shared ones; it is run
    // twice, first to measure and then to write.
    const auto each_row = [&](auto visit) {
        if (shared) {
            for (const auto& row : *shared) visit(row);
        }
        for (const auto& row : own) visit(row);
    };
    size_t label_width = 0;
    size_t value_width = 0;
    // The widths are the widest label and the widest value over all rows, so shared and own rows
    // line up in one column pair.
    each_row([&](const auto& row) {
        label_width = std::max(label_width, char_count(row.first));
        value_width = std::max(value_width, char_count(row.second));
    });
    std::string out;
    each_row([&](const auto& row) {
        // Line feeds go only between rows, so the text has no trailing line feed.
        if (!out.empty()) out += '\n';
        out += pad_right(row.first, label_width);
        out += "  ";
        out += pad_left(row.second, value_width);
    });
    return out;
}

}  // namespace orvanta
