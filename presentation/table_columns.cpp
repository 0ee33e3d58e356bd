#include "presentation/table_columns.hpp"

#include "core/text.hpp"
#include "formatting/text_cells.hpp"
#include "formatting/value_format.hpp"
#include "presentation/record_values.hpp"

namespace orvanta {

namespace {

constexpr std::array<TableColumn, TABLE_COLUMN_COUNT> COLUMNS{{
    {"mpec", "MPEC", 72, CellAlign::left, false, false,
     "MPEC: Minor Planet Electronic Circular, MPC-Publikationsnummer."},
    {"object", "Objekt", 82, CellAlign::left, false, false,
     "Objekt Name: offizielle IAU-Bezeichnung aus der MPC-Previous-NEOCP/PCCP-Zuordnung. Doppelklick oeffnet den "
     "lokal aus MPEC-Beobachtungen berechneten Find_Orb-Pseudo-MPEC-Orbit."},
    {"temp", "Temp", 82, CellAlign::left, false, false,
     "Temp: fruehere temporaere NEOCP/PCCP-Tracklet-Bezeichnung(en) aus MPC Previous NEOCP Designations, Feld "
     "trksub, mit iau_desig/MPEC-Verweis."},
    {"eb", "Erste", 72, CellAlign::center, false, false,
     "Erste Beobachtung: frueheste im MPEC veroeffentlichte astrometrische Beobachtung."},
    {"lb", "Letzte Beob.", 72, CellAlign::center, false, false,
     "Letzte Beobachtung: spaeteste im MPEC veroeffentlichte astrometrische Beobachtung."},
    {"ls", "Letzte Eins.", 72, CellAlign::center, false, false,
     "Letzte Einsendung: numerisch hoechster WAMO-Einsendezeitpunkt aller im MPEC verwendeten Beobachtungen. "
     "Doppelklick oeffnet den Bericht."},
    {"span", "Zeit", 58, CellAlign::right, true, true,
     "Zeitraum: Abstand zwischen erster Beobachtung und letzter WAMO-Einsendung, als Stunden:Minuten."},
    {"obs", "Anz.", 48, CellAlign::right, true, true,
     "Anzahl Beobachtungen: Zahl der aus dem Observations-Block gelesenen MPEC-Zeilen."},
    {"pd", "Publ.", 72, CellAlign::center, true, false,
     "MPEC Publikationsdatum: Issued-Zeitpunkt aus dem MPEC-Kopf in UT."},
    {"pd_eb", "Publ.-Erste", 64, CellAlign::right, true, true,
     "Publikation minus erste Beobachtung; Tabellenanzeige ist hh:mm."},
    {"pd_ls", "Publ.-Eins.", 64, CellAlign::right, true, true,
     "Publikation minus letzte Einsendung; Tabellenanzeige ist hh:mm."},
    {"ephem_unc", "Unc.", 50, CellAlign::right, true, true,
     "Unc.: Find_Orb-U-Wert aus dem Orbit zum MPEC-Kontext; Hover zeigt die Ephemeride am Publikationszeitpunkt."},
    {"unc_mpec", "UncM", 50, CellAlign::right, true, true,
     "UncM: U-Wert direkt aus dem Orbital-elements-Block des MPEC. Plots mit UncM verwenden genau diesen MPEC-Wert."},
    {"d_unc", "dUnc", 54, CellAlign::right, true, true,
     "dUnc: Differenz Unc. minus UncM. Groessere Abweichungen markieren Unterschiede zwischen lokaler "
     "Find_Orb-Auswertung und MPEC-Wert."},
    {"residual", "RMS", 70, CellAlign::right, true, true,
     "Residuen RMS: RMS der Find_Orb-Residuals in Bogensekunden; Fallback sind publizierte MPEC-Residuals."},
    {"wamo_status", "WAMO", 72, CellAlign::center, false, false,
     "WAMO-Status: OK, teilweise, fehlt oder Fehler fuer die WAMO-All-Auswertung des MPEC."},
    {"source", "Quelle", 56, CellAlign::center, false, false,
     "Quelle: NEOCP oder PCCP, abgeleitet aus MPC-Historie und Objektart."},
}};

}  // namespace

const std::array<TableColumn, TABLE_COLUMN_COUNT>& table_columns() { return COLUMNS; }

std::optional<size_t> table_column_index(std::string_view id) {
    for (size_t i = 0; i < COLUMNS.size(); ++i)
        if (COLUMNS[i].id == id) return i;
    return std::nullopt;
}

std::string table_cell_text(const CacheRecord& record, size_t column, WamoStatusKind wamo) {
    switch (column) {
        case 0:
            return record.mpec;
        case 1:
            return truncate_cell(record.object_name, 15);
        case 2:
            return record.temp_designations.empty() ? std::string(MISSING_TEXT)
                                                    : truncate_cell(joined(record.temp_designations, ", "), 15);
        case 3:
            return format_datetime_compact(record.first_observation);
        case 4:
            return format_datetime_compact(record.last_observation);
        case 5:
            return format_datetime_compact(record.last_submission_datetime);
        case 6:
            return format_hours_from_days(submission_span_days(record));
        case 7:
            return std::to_string(record.observation_count);
        case 8:
            return format_datetime_compact(record.publication_datetime);
        case 9:
            return format_hours_from_days(record.days_pub_minus_first);
        case 10:
            return format_hours_from_days(record.days_pub_minus_last_submission);
        case 11:
            return format_ephemeris_uncertainty(record.ephemeris_uncertainty);
        case 12:
            return format_ephemeris_uncertainty(record.mpec_uncertainty);
        case 13:
            return format_signed_number(uncertainty_delta(record));
        case 14:
            return format_residual_rms(record.residual_rms);
        case 15:
            return std::string(wamo_status_kind_label(wamo));
        case 16:
            return record.source;
        default:
            return {};
    }
}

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
            return format_diff_full(record.days_pub_minus_first);
        case 10:
            return format_diff_full(record.days_pub_minus_last_submission);
        default:
            // The other cells show their whole value already.
            return table_cell_text(record, column, wamo);
    }
}

}  // namespace orvanta
