#include "presentation/own_station_column.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "core/text.hpp"
#include "formatting/text_cells.hpp"
#include "formatting/value_format.hpp"

namespace orvanta {

namespace {

std::string time_text(std::optional<Instant> instant) {
    return instant ? format_datetime(iso_text(PreciseInstant{*instant})) : std::string(MISSING_TEXT);
}

}  // namespace

const TableColumn& own_station_column() {
    static const TableColumn column{
        OWN_COLUMN_ID, OWN_COLUMN_HEADER, 64, CellAlign::right, true, true,
        "Eigene: Publikation minus letzte Einsendung der Beobachtungen der eigenen Stationen (ORVANTA_STATIONS); "
        "Tabellenanzeige ist hh:mm, - ohne eigene Beobachtung oder Einsendezeit. Hover zeigt die eigenen "
        "Beobachtungen und ihre Einsendungen."};
    return column;
}

std::optional<double> own_station_delay_days(const OwnStationFigures* figures) {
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
    if (!days || std::isnan(*days)) return -std::numeric_limits<double>::infinity();
    return *days;
}

std::string own_station_hover(const OwnStationFigures* figures, const std::vector<std::string>& stations) {
    std::vector<std::string> lines{std::string(OWN_COLUMN_HEADER),
                                   fmt::format("Wert: {}", own_station_full_value(figures)),
                                   fmt::format("Eigene Stationen: {}", joined(stations, ", "))};
    if (figures == nullptr || figures->observation_count() == 0) {
        lines.emplace_back("Keine Beobachtungen der eigenen Stationen im MPEC.");
        return joined(lines, "\n");
    }
    lines.push_back(fmt::format("Eigene Beobachtungen: {}", figures->observation_count()));
    lines.push_back(fmt::format("Erste eigene Beobachtung: {}", time_text(figures->first_observation)));
    lines.push_back(fmt::format("Letzte eigene Beobachtung: {}", time_text(figures->last_observation)));
    lines.push_back(fmt::format("Letzte eigene Einsendung: {}", time_text(figures->last_submission)));
    lines.push_back(fmt::format("Publikation: {}", time_text(figures->publication)));
    lines.emplace_back("");
    lines.push_back(fmt::format("{}  Sta  Einsendung", pad_right("Beobachtung", 22)));
    const size_t shown = std::min(figures->observations.size(), static_cast<size_t>(OWN_HOVER_MAX_ROWS));
    for (size_t i = 0; i < shown; ++i) {
        const OwnObservation& observation = figures->observations[i];
        lines.push_back(fmt::format("{}  {}  {}", pad_right(time_text(observation.observed_at), 22),
                                    pad_right(observation.station, 3), time_text(observation.submitted_at)));
    }
    if (figures->observations.size() > shown)
        lines.push_back(fmt::format("... ({} weitere eigene Beobachtungen)", figures->observations.size() - shown));
    return joined(lines, "\n");
}

}  // namespace orvanta
