/*
 * Defines the seventeen results columns and the text each one shows. COLUMNS keeps headings and
 * explanations as catalogue ids, and table_columns() hands out a copy translated once per language
 * through PerLanguage. table_column_index searches the untranslated array, since the ids do not
 * change with the language. Cell texts are chosen by a switch on the column index whose cases
 * follow the order of COLUMNS, so reordering the array means renumbering the cases in
 * table_cell_text and full_cell_value.
 */
#include "presentation/table_columns.hpp"

#include "core/text.hpp"
#include "formatting/text_cells.hpp"
#include "formatting/value_format.hpp"
#include "presentation/record_values.hpp"
#include "presentation/shown_text.hpp"

namespace orvanta {

namespace {

// Headings and explanations as catalogue ids; table_columns() gives them in the language in use.
constexpr std::array<TableColumn, TABLE_COLUMN_COUNT> COLUMNS{{
    {"mpec", "MPEC", 72, CellAlign::left, false, false,
     N_("MPEC: Minor Planet Electronic Circular, MPC publication number.")},
    // TRANSLATORS: column heading, 82 pixels wide
    {"object", N_("Object"), 82, CellAlign::left, false, false,
     N_("Object name: official IAU designation from the MPC Previous NEOCP/PCCP assignment. A double click opens "
        "the local Find_Orb pseudo-MPEC orbit computed from the MPEC observations.")},
    {"temp", "Temp", 82, CellAlign::left, false, false,
     N_("Temp: earlier temporary NEOCP/PCCP tracklet designation(s) from MPC Previous NEOCP Designations, field "
        "trksub, with iau_desig/MPEC reference.")},
    // TRANSLATORS: column heading (first observation), 72 pixels wide
    {"eb", N_("First"), 72, CellAlign::center, false, false,
     N_("First observation: earliest astrometric observation published in the MPEC.")},
    // TRANSLATORS: column heading (last observation), 72 pixels wide
    {"lb", N_("Last obs."), 72, CellAlign::center, false, false,
     N_("Last observation: latest astrometric observation published in the MPEC.")},
    // TRANSLATORS: column heading (last submission to the MPC), 72 pixels wide
    {"ls", N_("Last sub."), 72, CellAlign::center, false, false,
     N_("Last submission: numerically highest WAMO submission time of all observations used in the MPEC. "
        "A double click opens the report.")},
    // TRANSLATORS: column heading (first observation to last submission, hh:mm), 58 pixels wide
    {"span", N_("Span"), 58, CellAlign::right, true, true,
     N_("Span: time between the first observation and the last WAMO submission, as hours:minutes.")},
    // TRANSLATORS: column heading (number of observations), 48 pixels wide
    {"obs", N_("Obs."), 48, CellAlign::right, true, true,
     N_("Number of observations: count of MPEC lines read from the Observations block.")},
    {"pd", "Publ.", 72, CellAlign::center, true, false,
     N_("MPEC publication date: Issued time from the MPEC header in UT.")},
    // TRANSLATORS: column heading (publication minus first observation), 64 pixels wide
    {"pd_eb", N_("Publ.-First"), 64, CellAlign::right, true, true,
     N_("Publication minus first observation; the table shows hh:mm.")},
    // TRANSLATORS: column heading (publication minus last submission), 64 pixels wide
    {"pd_ls", N_("Publ.-Sub."), 64, CellAlign::right, true, true,
     N_("Publication minus last submission; the table shows hh:mm.")},
    {"ephem_unc", "Unc.", 50, CellAlign::right, true, true,
     N_("Unc.: Find_Orb U value from the orbit in the MPEC context; the hover shows the ephemeris at the "
        "publication time.")},
    {"unc_mpec", "UncM", 50, CellAlign::right, true, true,
     N_("UncM: U value taken directly from the Orbital elements block of the MPEC. Plots with UncM use exactly "
        "this MPEC value.")},
    {"d_unc", "dUnc", 54, CellAlign::right, true, true,
     N_("dUnc: difference Unc. minus UncM. Larger deviations mark differences between the local Find_Orb "
        "evaluation and the MPEC value.")},
    {"residual", "RMS", 70, CellAlign::right, true, true,
     N_("Residuals RMS: RMS of the Find_Orb residuals in arc seconds; the fallback is the published MPEC "
        "residuals.")},
    {"wamo_status", "WAMO", 72, CellAlign::center, false, false,
     N_("WAMO status: OK, partial, missing or error for the WAMO all evaluation of the MPEC.")},
    // TRANSLATORS: column heading (NEOCP or PCCP), 56 pixels wide
    {"source", N_("Source"), 56, CellAlign::center, false, false,
     N_("Source: NEOCP or PCCP, derived from the MPC history and the kind of object.")},
}};

// Works on a copy so that COLUMNS keeps the ids. Headings and explanations are string literals, so
// data() hands tr a terminated string. Headings without N_, such as MPEC or Unc., are passed to tr
// as well.
std::array<TableColumn, TABLE_COLUMN_COUNT> translated_columns() {
    std::array<TableColumn, TABLE_COLUMN_COUNT> columns = COLUMNS;
    for (TableColumn& column : columns) {
        column.heading = tr(column.heading.data());
        column.explanation = tr(column.explanation.data());
    }
    return columns;
}

}  // namespace

const std::array<TableColumn, TABLE_COLUMN_COUNT>& table_columns() {
    // Built on first use in each language; a later language switch gets its own array instead of
    // rebuilding this one.
    static const PerLanguage<std::array<TableColumn, TABLE_COLUMN_COUNT>> columns(translated_columns);
    return columns.get();
}

std::optional<size_t> table_column_index(std::string_view id) {
    // A linear search over the seventeen entries; an unknown id gives nothing.
    for (size_t i = 0; i < COLUMNS.size(); ++i)
        if (COLUMNS[i].id == id) return i;
    return std::nullopt;
}

std::string_view wamo_status_cell_text(WamoStatusKind wamo) {
    // Each of the four kinds is stored at the index of its numeric value, so the lookup below
    // reads the same array by the given kind.
    static const PerLanguage<std::array<std::string, 4>> labels([] {
        std::array<std::string, 4> made;
        for (const WamoStatusKind kind :
             {WamoStatusKind::complete, WamoStatusKind::partial, WamoStatusKind::missing, WamoStatusKind::error}) {
            made[static_cast<size_t>(kind)] = wamo_status_kind_shown_label(kind);
        }
        return made;
    });
    return labels.get()[static_cast<size_t>(wamo)];
}

std::string table_cell_text(const CacheRecord& record, size_t column, WamoStatusKind wamo) {
    switch (column) {
        case 0:
            return record.mpec;
        case 1:
            // Object and Temp cells are cut to 15 characters by truncate_cell; full_cell_value
            // gives the whole text.
            return truncate_cell(record.object_name, 15);
        case 2:
            // A record with no temporary designation shows MISSING_TEXT instead of an empty cell.
            return record.temp_designations.empty() ? std::string(MISSING_TEXT)
                                                    : truncate_cell(joined(record.temp_designations, ", "), 15);
        case 3:
            return format_datetime_compact(record.first_observation);
        case 4:
            return format_datetime_compact(record.last_observation);
        case 5:
            return format_datetime_compact(record.last_submission_datetime);
        case 6:
            // Shows hours from submission_span_days, which falls back to the observation span when
            // the last submission cannot be used.
            return format_hours_from_days(submission_span_days(record));
        case 7:
            return std::to_string(record.observation_count);
        case 8:
            return format_datetime_compact(record.publication_datetime);
        case 9:
            // Both delay cells format the record's stored day counts, not the to-the-second values
            // from record_values.
            return format_hours_from_days(record.days_pub_minus_first);
        case 10:
            return format_hours_from_days(record.days_pub_minus_last_submission);
        case 11:
            return format_ephemeris_uncertainty(record.ephemeris_uncertainty);
        case 12:
            return format_ephemeris_uncertainty(record.mpec_uncertainty);
        case 13:
            // Passes uncertainty_delta, which is absent unless both uncertainties are above 0, to
            // the signed formatter.
            return format_signed_number(uncertainty_delta(record));
        case 14:
            return format_residual_rms(record.residual_rms);
        case 15:
            return std::string(wamo_status_cell_text(wamo));
        case 16:
            return record.source;
        // An index past the last column gives an empty cell.
        default:
            return {};
    }
}

// The full value for exports: date cells get the full date format and delay cells the
// hours-and-days form. Cells that already show their whole value reuse table_cell_text.
std::string full_cell_value(const CacheRecord& record, size_t column, WamoStatusKind wamo) {
    switch (column) {
        case 1:
            return record.object_name;
        case 2:
            return joined(record.temp_designations, ", ");
        case 3:
            return format_datetime(record.first_observation);
        case 4:
            return format_datetime(record.last_observation);
        case 5:
            return format_datetime(record.last_submission_datetime);
        case 8:
            return format_datetime(record.publication_datetime);
        case 9:
            // Like the cells, these use the stored day counts, so the cell and the export give the
            // same delay.
            return format_diff_full(record.days_pub_minus_first);
        case 10:
            return format_diff_full(record.days_pub_minus_last_submission);
        default:
            // The other cells show their whole value already.
            return table_cell_text(record, column, wamo);
    }
}

}  // namespace orvanta
