/*
 * Provides the "Own" column: its translated definition, the cell, export and sort values, and the
 * hover text, all derived from a single OwnStationFigures pointer. own_station_delay_days is the
 * one source of the value. A null pointer or zero own observations yields an empty optional, which
 * the formatters receive and the sort key turns into minus infinity. The translated texts are
 * built through PerLanguage holders rather than on every call.
 */
#include "presentation/own_station_column.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "core/text.hpp"
#include "formatting/text_cells.hpp"
#include "formatting/value_format.hpp"
#include "presentation/shown_text.hpp"

namespace orvanta {

namespace {

std::string time_text(std::optional<Instant> instant) {
    // An absent time gives MISSING_TEXT instead of a formatted date.
    return instant ? format_datetime(iso_text(PreciseInstant{*instant})) : std::string(MISSING_TEXT);
}

}  // namespace

namespace {

// Width 64 and right alignment. The help text is translated when this is called, so the
// PerLanguage holder builds one column per language.
TableColumn translated_column() {
    return TableColumn{
        OWN_COLUMN_ID, OWN_COLUMN_HEADER, 64, CellAlign::right, true, true,
        tr("Own: publication minus the last submission of the observations of your own stations "
           "(ORVANTA_STATIONS); the table shows hh:mm, - without an own observation or submission time. The hover "
           "shows the own observations and their submissions.")};
}

}  // namespace

const TableColumn& own_station_column() {
    static const PerLanguage<TableColumn> column(translated_column);
    return column.get();
}

std::optional<double> own_station_delay_days(const OwnStationFigures* figures) {
    // Zero own observations is treated like no figures at all, whatever
    // days_pub_minus_last_submission would return.
    if (figures == nullptr || figures->observation_count() == 0) return std::nullopt;
    return figures->days_pub_minus_last_submission();
}

std::string own_station_cell_text(const OwnStationFigures* figures) {
    return format_hours_from_days(own_station_delay_days(figures));
}

std::string own_station_full_value(const OwnStationFigures* figures) {
    return format_diff_full(own_station_delay_days(figures));
}

double own_station_sort_key(const OwnStationFigures* figures) {
    const auto days = own_station_delay_days(figures);
    // Missing and NaN values sort as minus infinity, so in ascending order they come before every
    // real delay.
    if (!days || std::isnan(*days)) return -std::numeric_limits<double>::infinity();
    return *days;
}

namespace {

// The hover's fixed texts, looked up once per language: the website writes a hover for every row.
struct OwnHoverTexts {
    // Each of these is a format string with one {} that own_station_hover fills in; none is a
    // complete sentence with no placeholder.
    const char* value;
    const char* stations;
    const char* none;
    const char* count;
    const char* first;
    const char* last;
    const char* last_submission;
    const char* publication;
    // The heading of the observation table, with its first part padded to 22 so it lines up with
    // the rows beneath it.
    std::string heading;
};

OwnHoverTexts translated_hover_texts() {
    return OwnHoverTexts{
        tr("Value: {}"),
        tr("Own stations: {}"),
        tr("No observations of your own stations in the MPEC."),
        tr("Own observations: {}"),
        tr("First own observation: {}"),
        tr("Last own observation: {}"),
        tr("Last own submission: {}"),
        tr("Publication: {}"),
        // TRANSLATORS: heading of the hover's table of own observations; "Sta" is the station code
        fmt::format("{}  {}", pad_right(tr("Observation"), 22), tr("Sta  Submission")),
    };
}

}  // namespace

std::string own_station_hover(const OwnStationFigures* figures, const std::vector<std::string>& stations) {
    static const PerLanguage<OwnHoverTexts> language_texts(translated_hover_texts);
    const OwnHoverTexts& texts = language_texts.get();
    // fmt::runtime is needed because the format strings are translations known only at run time.
    const auto line = [](const char* format, const auto& value) { return fmt::format(fmt::runtime(format), value); };
    std::vector<std::string> lines{std::string(own_station_column().heading),
                                   line(texts.value, own_station_full_value(figures)),
                                   line(texts.stations, joined(stations, ", "))};
    // Without own observations the hover stops after the heading, value and stations lines, ending
    // with the none line.
    if (figures == nullptr || figures->observation_count() == 0) {
        lines.emplace_back(texts.none);
        return joined(lines, "\n");
    }
    lines.push_back(line(texts.count, figures->observation_count()));
    lines.push_back(line(texts.first, time_text(figures->first_observation)));
    lines.push_back(line(texts.last, time_text(figures->last_observation)));
    lines.push_back(line(texts.last_submission, time_text(figures->last_submission)));
    lines.push_back(line(texts.publication, time_text(figures->publication)));
    lines.emplace_back("");
    lines.push_back(texts.heading);
    // At most OWN_HOVER_MAX_ROWS observations are listed. If the limit were 20 and there were 25
    // observations, 20 lines would be written and the remaining 5 summed up in one line.
    const size_t shown = std::min(figures->observations.size(), static_cast<size_t>(OWN_HOVER_MAX_ROWS));
    for (size_t i = 0; i < shown; ++i) {
        const OwnObservation& observation = figures->observations[i];
        // The observation time is padded to 22 and the station to 3, matching the columns of the
        // heading.
        lines.push_back(fmt::format("{}  {}  {}", pad_right(time_text(observation.observed_at), 22),
                                    pad_right(observation.station, 3), time_text(observation.submitted_at)));
    }
    if (figures->observations.size() > shown) {
        const size_t more = figures->observations.size() - shown;
        lines.push_back(trf_n("... ({} more own observation)", "... ({} more own observations)", more, more));
    }
    return joined(lines, "\n");
}

}  // namespace orvanta
