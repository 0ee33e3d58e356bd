/*
 * Builds display tables from the publication delay statistics. Each cell carries its shown text
 * and, for number columns, an optional sort value; each column carries a key, title, sort type and
 * help text. The MEASURES array drives both add_measure_columns and add_measure_cells, so every
 * delay section yields the same four columns per measure, in one order: median, P25, P75 and the
 * share within 24 hours. station_table, month_table and own_records_table each push their header
 * columns first, then rows whose cells must match those columns one for one. own_stations_summary
 * renders the own group as a single line of text.
 */
#include "reporting/station_tables.hpp"

#include <fmt/format.h>

#include "core/text.hpp"
#include "core/translate.hpp"
#include "formatting/value_format.hpp"

namespace orvanta {

namespace {

// One delay measure. key prefixes its column keys, title and meaning are untranslated texts that
// are translated where they are used, and summary points to the matching member of DelayMeasures.
struct Measure {
    const char* key;
    const char* title;
    const char* meaning;
    DelaySummary DelayMeasures::*summary;
};

// The order here fixes the column order of every delay section; columns and cells both loop over
// this array, which keeps them aligned.
constexpr Measure MEASURES[] = {
    // TRANSLATORS: column heading, short for "publication time minus first observation".
    {"first", N_("Publ.-First"), N_("Publication time minus first observation"), &DelayMeasures::pub_minus_first},
    // TRANSLATORS: column heading, short for "publication time minus last observation".
    {"last", N_("Publ.-Last"), N_("Publication time minus last observation"), &DelayMeasures::pub_minus_last},
    // TRANSLATORS: column heading, short for "publication time minus last submission".
    {"sub", N_("Publ.-Sub."), N_("Publication time minus last submission"), &DelayMeasures::pub_minus_last_submission},
};

// Four columns per measure, twelve in all. For the first measure the keys are first_median,
// first_p25, first_p75 and first_24h.
void add_measure_columns(std::vector<StatisticsColumn>& columns) {
    for (const Measure& measure : MEASURES) {
        const std::string key = measure.key;
        // tr runs at call time on the texts marked with N_, so the headings follow the language
        // that is active when the table is built.
        const std::string title = tr(measure.title);
        const std::string meaning = tr(measure.meaning);
        columns.push_back({key + "_median", title + " Median", "number",
                           trf("{}: median of the MPECs with this value (hours:minutes).", meaning)});
        columns.push_back({key + "_p25", title + " P25", "number", trf("{}: 25th percentile.", meaning)});
        columns.push_back({key + "_p75", title + " P75", "number", trf("{}: 75th percentile.", meaning)});
        // TRANSLATORS: column heading: a measure's share within 24 hours ("Publ.-First within 24 h").
        columns.push_back({key + "_24h", trf("{} within 24 h", title), "number",
                           trf("{}: share of the MPECs that appeared at most 24 hours after it.", meaning)});
    }
}

// Cells must be pushed in the same order as add_measure_columns: median, P25, P75, then the
// 24-hour cell. That last cell's sort value is the share fraction, not the count.
void add_measure_cells(std::vector<StatisticsCell>& row, const DelayMeasures& delays) {
    for (const Measure& measure : MEASURES) {
        const DelaySummary& summary = delays.*(measure.summary);
        row.push_back({delay_text(summary.median), summary.median});
        row.push_back({delay_text(summary.p25), summary.p25});
        row.push_back({delay_text(summary.p75), summary.p75});
        row.push_back({within_24h_text(summary), summary.within_24h_share});
    }
}

// A count is also its own sort value.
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
    // TRANSLATORS: the discovery station of an MPEC without discovery lines.
    return station.empty() ? std::string(tr("unknown")) : station;
}

std::string delay_text(std::optional<double> days) {
    return format_hours_from_days(days);
}

// The share is rounded to whole percent. Example: within_24h 2 of count 3 is 66.67 %, shown as "67
// % (2/3)".
std::string within_24h_text(const DelaySummary& summary) {
    if (!summary.within_24h_share) return std::string(MISSING_TEXT);
    return fmt::format("{:.0f} % ({}/{})", *summary.within_24h_share * 100.0, summary.within_24h, summary.count);
}

StatisticsTable station_table(const PublicationDelayStatistics& statistics, const ObservatoryNames& names) {
    StatisticsTable table;
    table.columns.push_back({"station", tr("Station"), "text",
                             tr("MPC station code of the discovery block: the station with the most discovery "
                                "observations; unknown without discovery lines.")});
    // The Name column exists only when names is not empty. The row loop below tests the same
    // condition, so each row keeps one cell per column.
    if (!names.empty()) {
        table.columns.push_back(
            {"name", tr("Name"), "text", tr("Name of the observatory from the station list of Find_Orb.")});
    }
    table.columns.push_back({"mpecs", "MPECs", "number", tr("Number of MPECs with this discovery station.")});
    table.columns.push_back({"neocp", "NEOCP", "number", tr("Of these, objects of the NEOCP.")});
    table.columns.push_back({"pccp", "PCCP", "number", tr("Of these, objects of the PCCP.")});
    add_measure_columns(table.columns);

    for (const StationStatistics& station : statistics.stations) {
        std::vector<StatisticsCell> row;
        row.push_back({station_label(station.station), std::nullopt});
        if (!names.empty()) {
            const std::string name = observatory_name(names, station.station);
            // A code that has no entry in names shows the missing-value text.
            row.push_back({name.empty() ? std::string(MISSING_TEXT) : name, std::nullopt});
        }
        row.push_back(count_cell(station.mpec_count));
        row.push_back(count_cell(station.neocp_count));
        row.push_back(count_cell(station.pccp_count));
        add_measure_cells(row, station.delays);
        table.rows.push_back(std::move(row));
    }
    // The own row is appended after the sorted stations, so it is always the last row. Its Name
    // cell, present under the same names condition, lists the own codes instead of an observatory
    // name.
    if (statistics.own) {
        const OwnStationsStatistics& own = *statistics.own;
        std::vector<StatisticsCell> row;
        row.push_back({tr(OWN_STATIONS_LABEL), std::nullopt});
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
    table.columns.push_back({"month", tr("Month"), "date", tr("Calendar month of the publication (UT).")});
    table.columns.push_back({"mpecs", "MPECs", "number", tr("Number of MPECs published in this month.")});
    add_measure_columns(table.columns);
    // Rows follow the calendar order of statistics.months.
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
    // The header columns are set even without own stations, so the table keeps its shape and
    // simply has no rows.
    table.columns = {
        {"mpec", "MPEC", "text", tr("MPEC with observations of the own stations.")},
        {"object", tr("Object"), "text", tr("Designation of the object.")},
        // TRANSLATORS: column heading, short for "own observations".
        {"own_obs", tr("Own obs."), "number", tr("Number of observation lines of the own stations in the MPEC.")},
        // TRANSLATORS: column heading, short for "first own observation".
        {"own_first", tr("First own obs."), "date", tr("Earliest observation of the own stations (UT).")},
        // TRANSLATORS: column heading, short for "last own observation".
        {"own_last", tr("Last own obs."), "date", tr("Latest observation of the own stations (UT).")},
        // TRANSLATORS: column heading, short for "last own submission".
        {"own_sub", tr("Last own sub."), "date",
         tr("Latest WAMO submission time of the observations of the own stations (UT).")},
        // TRANSLATORS: column heading, short for "publication".
        {"pub", tr("Publ."), "date", tr("Issued time from the MPEC header (UT).")},
        // TRANSLATORS: column heading: publication minus the own stations' last submission.
        {"own_delay", tr_ctx("column heading", "Own"), "number",
         tr("Publication minus last submission of the own stations (hours:minutes).")},
    };
    if (!statistics.own) return table;
    for (const OwnStationRecord& record : statistics.own->records) {
        const OwnStationFigures& figures = record.figures;
        // Cells follow the column order above. Only the count and the final delay carry sort
        // values, and the delay's value is its figure in days.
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
    // Without own statistics the summary text is empty.
    if (!statistics.own) return {};
    const OwnStationsStatistics& own = *statistics.own;
    const DelaySummary& submission = own.delays.pub_minus_last_submission;
    // TRANSLATORS: "Own stations", their codes, the number of MPECs, the number of own observations.
    std::string text = trf("{}: {} - {} MPECs with {} own observations", tr(OWN_STATIONS_LABEL),
                           joined(own.stations, ", "), own.mpec_count, own.observation_count);
    // The delay part is added only when at least one record has a submission delay; otherwise the
    // line ends after the observation count.
    if (submission.count > 0) {
        text += trf("; publication minus own last submission: median {} (P25 {}, P75 {}), within 24 h {}",
                    delay_text(submission.median), delay_text(submission.p25), delay_text(submission.p75),
                    within_24h_text(submission));
    }
    return text;
}

}  // namespace orvanta
