/*
 * Builds the hover texts of the results table. A heading's hover is its column's explanation. A
 * cell's hover stacks the heading, the full value and the parts column_parts adds for that column
 * id. It drops empty parts and joins the rest with line ends. The added parts come from the cached
 * MPEC page, the Find_Orb outputs, the stored status texts and the WAMO hover.
 */
#include "presentation/table_hover.hpp"

#include <fmt/format.h>

#include <vector>

#include "core/text.hpp"
#include "core/translate.hpp"
#include "findorb/ephemeris_texts.hpp"
#include "findorb/orbit_texts.hpp"
#include "findorb/stored_texts.hpp"
#include "formatting/value_format.hpp"
#include "mpec_page/cached_page.hpp"
#include "presentation/record_values.hpp"
#include "presentation/table_columns.hpp"
#include "presentation/wamo_hover.hpp"

namespace orvanta {

namespace {

std::string designations_text(const CacheRecord& record) {
    // Shared by the temp column's value line and the object column's designation part, so both
    // show the missing mark for a record without designations.
    return record.temp_designations.empty() ? std::string(MISSING_TEXT) : joined(record.temp_designations, ", ");
}

// What a column adds below its value, one part per entry.
std::vector<std::string> column_parts(const CacheRecord& record, std::string_view id) {
    if (id == "mpec") return {cached_mpec_hover(record)};
    if (id == "object") {
        return {tr("Double click: compute/show the local Find_Orb pseudo-MPEC from the observations used in the "
                   "MPEC."),
                trf("Prov. designation: {}", record.object_name),
                trf("Temp. designations: {}", designations_text(record)), find_orbit_elements_preview(record)};
    }
    if (id == "ls") return {tr("Double click: open or create the WAMO report."), wamo_results_hover(record)};
    if (id == "ephem_unc") return {publication_ephemeris_text(record)};
    if (id == "unc_mpec") {
        std::vector<std::string> parts{tr("This value comes directly from the U field in the MPEC orbit block.")};
        // The plot value line appears only when plot_uncertainty gives a value; otherwise the part
        // list holds just the explanation.
        if (const auto value = plot_uncertainty(record))
            parts.push_back(trf("Plot value: {}", format_ephemeris_uncertainty(value)));
        return parts;
    }
    if (id == "d_unc") return {tr("Calculation: Unc. - UncM.")};
    if (id == "wamo_status") return {shown_stored_text(record.wamo_status), wamo_results_hover(record)};
    if (id == "residual") return {shown_stored_text(record.find_orbit_status), shown_stored_text(record.wamo_status)};
    // The source column adds its line only when designations exist, and adds nothing otherwise.
    if (id == "source" && !record.temp_designations.empty())
        return {trf("Temp. designations: {}", joined(record.temp_designations, ", "))};
    // Columns not named above add nothing beyond the heading and the value line.
    return {};
}

}  // namespace

std::string_view table_heading_hover(size_t column) {
    // A column past the table gives empty text instead of indexing outside the array.
    if (column >= table_columns().size()) return {};
    return table_columns()[column].explanation;
}

std::string table_cell_hover(const CacheRecord& record, size_t column, WamoStatusKind wamo) {
    if (column >= table_columns().size()) return {};
    const auto& info = table_columns()[column];
    // A record without designations shows the missing mark, as its cell does.
    const std::string value = info.id == "temp" ? designations_text(record) : full_cell_value(record, column, wamo);
    std::vector<std::string> parts{std::string(info.heading), trf("Value: {}", value)};
    for (auto& part : column_parts(record, info.id)) parts.push_back(std::move(part));
    std::string text;
    for (const auto& part : parts) {
        // Parts that come back empty are skipped, and line ends go only between kept parts, so the
        // hover has no blank lines.
        if (part.empty()) continue;
        if (!text.empty()) text += '\n';
        text += part;
    }
    return text;
}

}  // namespace orvanta
