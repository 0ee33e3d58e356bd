#include "plots/plot_metrics.hpp"

#include <cmath>

#include "formatting/value_format.hpp"
#include "presentation/record_values.hpp"

namespace orvanta {

namespace {

struct Metric {
    std::string_view name;
    std::string_view kind;
    std::string_view help;
    std::optional<double> (*value)(const CacheRecord&);
    std::string (*display)(const CacheRecord&);
};

const std::array<Metric, 12> METRICS{{
    {"Publ.-Eins.", "hours",
     "Publikation minus letzte Einsendung: Abstand zwischen MPEC-Publikation und spaetester WAMO-Einsendung, in "
     "Stunden.",
     [](const CacheRecord& r) { return days_to_hours(r.days_pub_minus_last_submission); },
     [](const CacheRecord& r) { return format_hours_from_days(r.days_pub_minus_last_submission); }},
    {"Publ.-Erste", "hours",
     "Publikation minus erste Beobachtung: Abstand zwischen MPEC-Publikation und erster Beobachtung, in Stunden.",
     [](const CacheRecord& r) { return days_to_hours(r.days_pub_minus_first); },
     [](const CacheRecord& r) { return format_hours_from_days(r.days_pub_minus_first); }},
    {"Zeit", "hours", "Zeit: Abstand zwischen erster Beobachtung und letzter Einsendung, in Stunden.",
     [](const CacheRecord& r) { return days_to_hours(submission_span_days(r)); },
     [](const CacheRecord& r) { return format_hours_from_days(submission_span_days(r)); }},
    {"Anz.", "obs", "Anz.: Anzahl der im MPEC gelesenen Beobachtungen.",
     [](const CacheRecord& r) { return std::optional<double>(static_cast<double>(r.observation_count)); },
     [](const CacheRecord& r) { return std::to_string(r.observation_count); }},
    {"UncM", "unc", "UncM: U-Wert direkt aus dem MPEC. Werte 0 gelten als unbekannt und werden nicht geplottet.",
     [](const CacheRecord& r) { return plot_uncertainty(r); },
     [](const CacheRecord& r) { return format_ephemeris_uncertainty(r.mpec_uncertainty); }},
    {"Unc.", "unc", "Unc.: lokaler Find_Orb-U-Wert, soweit vorhanden.",
     [](const CacheRecord& r) { return find_orb_uncertainty(r); },
     [](const CacheRecord& r) { return format_ephemeris_uncertainty(r.ephemeris_uncertainty); }},
    {"RMS", "rms", "RMS: Residuen-RMS in Bogensekunden. Werte 0 gelten als unbekannt und werden nicht geplottet.",
     [](const CacheRecord& r) { return residual_rms_value(r); },
     [](const CacheRecord& r) { return format_residual_rms(r.residual_rms); }},
    {"dUnc.", "signed", "dUnc.: Differenz aus Unc. minus UncM; kann negativ sein.",
     [](const CacheRecord& r) { return uncertainty_delta(r); },
     [](const CacheRecord& r) { return format_signed_number(uncertainty_delta(r)); }},
    {"Publ.", "datetime", "Publ.: absoluter MPEC-Publikationszeitpunkt.",
     [](const CacheRecord& r) { return datetime_plot_value(r.publication_datetime); },
     [](const CacheRecord& r) { return format_datetime(r.publication_datetime); }},
    {"Erste", "datetime", "Erste: absoluter Zeitpunkt der ersten MPEC-Beobachtung.",
     [](const CacheRecord& r) { return datetime_plot_value(r.first_observation); },
     [](const CacheRecord& r) { return format_datetime(r.first_observation); }},
    {"Letzte Beob.", "datetime", "Letzte Beob.: absoluter Zeitpunkt der letzten MPEC-Beobachtung.",
     [](const CacheRecord& r) { return datetime_plot_value(r.last_observation); },
     [](const CacheRecord& r) { return format_datetime(r.last_observation); }},
    {"Letzte Eins.", "datetime", "Letzte Eins.: absoluter Zeitpunkt der letzten WAMO-Einsendung.",
     [](const CacheRecord& r) { return datetime_plot_value(r.last_submission_datetime); },
     [](const CacheRecord& r) { return format_datetime(r.last_submission_datetime); }},
}};

// Help texts of the colour modes, shown in the same tooltips as the metrics.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> COLOR_MODE_HELP{{
    {"Standard", "Standardfarbe: jeder Plot nutzt seine feste Grundfarbe."},
    {"Quelle", "Farbe nach Quelle: NEOCP und PCCP werden unterschiedlich eingefärbt."},
    {"WAMO", "Farbe nach WAMO-Status: OK, teilweise, fehlt und Fehler werden farblich getrennt."},
}};

const Metric* find_metric(std::string_view name) {
    for (const Metric& metric : METRICS) {
        if (metric.name == name) return &metric;
    }
    return nullptr;
}

}  // namespace

const std::array<std::string_view, 12>& plot_metric_names() {
    static const std::array<std::string_view, 12> names = [] {
        std::array<std::string_view, 12> list{};
        for (size_t i = 0; i < METRICS.size(); ++i) list[i] = METRICS[i].name;
        return list;
    }();
    return names;
}

std::optional<double> plot_metric_value(const CacheRecord& record, std::string_view name) {
    const Metric* metric = find_metric(name);
    if (metric == nullptr) return std::nullopt;
    const auto value = metric->value(record);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::string_view plot_metric_kind(std::string_view name) {
    const Metric* metric = find_metric(name);
    return metric == nullptr ? std::string_view("number") : metric->kind;
}

std::string plot_metric_display(const CacheRecord& record, std::string_view name) {
    const Metric* metric = find_metric(name);
    return metric == nullptr ? std::string(MISSING_TEXT) : metric->display(record);
}

std::string_view plot_metric_help(std::string_view name) {
    if (const Metric* metric = find_metric(name)) return metric->help;
    for (const auto& [mode, help] : COLOR_MODE_HELP) {
        if (mode == name) return help;
    }
    return MISSING_TEXT;
}

}  // namespace orvanta
