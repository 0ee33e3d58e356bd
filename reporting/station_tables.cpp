#include "reporting/station_tables.hpp"

#include <fmt/format.h>

#include "core/text.hpp"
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

// A time as the other tables of the reports show it ("2026-05-19 04:30:00 UT") with its ISO text as
// sort value.
StatisticsCell time_cell(std::optional<Instant> instant) {
    if (!instant) return {std::string(MISSING_TEXT), std::nullopt};
    return {format_datetime(iso_text(PreciseInstant{*instant})), std::nullopt};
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
    if (statistics.own) {
        const OwnStationsStatistics& own = *statistics.own;
        std::vector<StatisticsCell> row;
        row.push_back({std::string(OWN_STATIONS_LABEL), std::nullopt});
        if (!names.empty()) row.push_back({joined(own.stations, ", "), std::nullopt});
        row.push_back(count_cell(own.mpec_count));
        row.push_back(count_cell(own.neocp_count));
        row.push_back(count_cell(own.pccp_count));
        add_measure_cells(row, own.delays);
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

namespace orvanta {

StatisticsTable own_records_table(const PublicationDelayStatistics& statistics) {
    StatisticsTable table;
    table.columns = {
        {"mpec", "MPEC", "text", "MPEC mit Beobachtungen der eigenen Stationen."},
        {"object", "Objekt", "text", "Bezeichnung des Objekts."},
        {"own_obs", "Eigene Beob.", "number", "Zahl der Beobachtungszeilen der eigenen Stationen im MPEC."},
        {"own_first", "Erste eigene Beob.", "date", "Früheste Beobachtung der eigenen Stationen (UT)."},
        {"own_last", "Letzte eigene Beob.", "date", "Späteste Beobachtung der eigenen Stationen (UT)."},
        {"own_sub", "Letzte eigene Eins.", "date",
         "Spätester WAMO-Einsendezeitpunkt der Beobachtungen der eigenen Stationen (UT)."},
        {"pub", "Publ.", "date", "Issued-Zeitpunkt aus dem MPEC-Kopf (UT)."},
        {"own_delay", "Eigene", "number", "Publikation minus letzte Einsendung der eigenen Stationen (Stunden:Minuten)."},
    };
    if (!statistics.own) return table;
    for (const OwnStationRecord& record : statistics.own->records) {
        const OwnStationFigures& figures = record.figures;
        std::vector<StatisticsCell> row{
            {record.mpec, std::nullopt},
            {record.object_name.empty() ? std::string(MISSING_TEXT) : record.object_name, std::nullopt},
            count_cell(figures.observation_count()),
            time_cell(figures.first_observation),
            time_cell(figures.last_observation),
            time_cell(figures.last_submission),
            time_cell(figures.publication),
            {delay_text(figures.days_pub_minus_last_submission()), figures.days_pub_minus_last_submission()},
        };
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::string own_stations_summary(const PublicationDelayStatistics& statistics) {
    if (!statistics.own) return {};
    const OwnStationsStatistics& own = *statistics.own;
    const DelaySummary& submission = own.delays.pub_minus_last_submission;
    std::string text = fmt::format("{}: {} - {} MPECs mit {} eigenen Beobachtungen", OWN_STATIONS_LABEL,
                                   joined(own.stations, ", "), own.mpec_count, own.observation_count);
    if (submission.count > 0) {
        text += fmt::format("; Publikation minus eigene letzte Einsendung: Median {} (P25 {}, P75 {}), bis 24 h {}",
                            delay_text(submission.median), delay_text(submission.p25), delay_text(submission.p75),
                            within_24h_text(submission));
    }
    return text;
}

}  // namespace orvanta
