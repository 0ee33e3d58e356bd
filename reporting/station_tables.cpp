#include "reporting/station_tables.hpp"

#include <fmt/format.h>

#include "formatting/value_format.hpp"

namespace orvanta {

namespace {

struct Measure {
    const char* key;
    const char* title;
    const char* meaning;
    DelaySummary DelayMeasures::*summary;
};

constexpr Measure MEASURES[] = {
    {"first", "Publ.-Erste", "Publikationszeit minus erste Beobachtung", &DelayMeasures::pub_minus_first},
    {"last", "Publ.-Letzte", "Publikationszeit minus letzte Beobachtung", &DelayMeasures::pub_minus_last},
    {"sub", "Publ.-Eins.", "Publikationszeit minus letzte Einsendung", &DelayMeasures::pub_minus_last_submission},
};

void add_measure_columns(std::vector<StatisticsColumn>& columns) {
    for (const Measure& measure : MEASURES) {
        const std::string key = measure.key;
        const std::string title = measure.title;
        const std::string meaning = measure.meaning;
        columns.push_back({key + "_median", title + " Median", "number",
                           meaning + ": Median der MPECs mit diesem Wert (Stunden:Minuten)."});
        columns.push_back({key + "_p25", title + " P25", "number", meaning + ": 25. Perzentil."});
        columns.push_back({key + "_p75", title + " P75", "number", meaning + ": 75. Perzentil."});
        columns.push_back({key + "_24h", title + " bis 24 h", "number",
                           meaning + ": Anteil der MPECs, die höchstens 24 Stunden danach erschienen."});
    }
}

void add_measure_cells(std::vector<StatisticsCell>& row, const DelayMeasures& delays) {
    for (const Measure& measure : MEASURES) {
        const DelaySummary& summary = delays.*(measure.summary);
        row.push_back({delay_text(summary.median), summary.median});
        row.push_back({delay_text(summary.p25), summary.p25});
        row.push_back({delay_text(summary.p75), summary.p75});
        row.push_back({within_24h_text(summary), summary.within_24h_share});
    }
}

StatisticsCell count_cell(long count) {
    return {std::to_string(count), static_cast<double>(count)};
}

}  // namespace

std::string station_label(const std::string& station) {
    return station.empty() ? "unbekannt" : station;
}

std::string delay_text(std::optional<double> days) {
    return format_hours_from_days(days);
}

std::string within_24h_text(const DelaySummary& summary) {
    if (!summary.within_24h_share) return std::string(MISSING_TEXT);
    return fmt::format("{:.0f} % ({}/{})", *summary.within_24h_share * 100.0, summary.within_24h, summary.count);
}

StatisticsTable station_table(const PublicationDelayStatistics& statistics, const ObservatoryNames& names) {
    StatisticsTable table;
    table.columns.push_back({"station", "Station", "text",
                             "MPC-Stationscode des Entdeckungsblocks: die Station mit den meisten "
                             "Entdeckungsbeobachtungen; unbekannt ohne Entdeckungszeilen."});
    if (!names.empty()) {
        table.columns.push_back({"name", "Name", "text", "Name der Sternwarte aus der Stationsliste von Find_Orb."});
    }
    table.columns.push_back({"mpecs", "MPECs", "number", "Zahl der MPECs mit dieser Entdeckungsstation."});
    table.columns.push_back({"neocp", "NEOCP", "number", "Davon Objekte der NEOCP."});
    table.columns.push_back({"pccp", "PCCP", "number", "Davon Objekte der PCCP."});
    add_measure_columns(table.columns);

    for (const StationStatistics& station : statistics.stations) {
        std::vector<StatisticsCell> row;
        row.push_back({station_label(station.station), std::nullopt});
        if (!names.empty()) {
            const std::string name = observatory_name(names, station.station);
            row.push_back({name.empty() ? std::string(MISSING_TEXT) : name, std::nullopt});
        }
        row.push_back(count_cell(station.mpec_count));
        row.push_back(count_cell(station.neocp_count));
        row.push_back(count_cell(station.pccp_count));
        add_measure_cells(row, station.delays);
        table.rows.push_back(std::move(row));
    }
    return table;
}

StatisticsTable month_table(const PublicationDelayStatistics& statistics) {
    StatisticsTable table;
    table.columns.push_back({"month", "Monat", "date", "Kalendermonat der Publikation (UT)."});
    table.columns.push_back({"mpecs", "MPECs", "number", "Zahl der in diesem Monat publizierten MPECs."});
    add_measure_columns(table.columns);
    for (const MonthStatistics& month : statistics.months) {
        std::vector<StatisticsCell> row;
        row.push_back({month.label, std::nullopt});
        row.push_back(count_cell(month.mpec_count));
        add_measure_cells(row, month.delays);
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace orvanta
