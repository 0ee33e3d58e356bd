/*
 * Maps each plot metric id to a fixed table entry with its labels, axis kind and two record
 * accessors, one for the plotted number and one for the shown text. Every public lookup scans the
 * table by id, so an id outside it gets a neutral fallback: no value, the kind "number", the
 * missing text, or the colour-mode catalogue for help and labels. Plotted values are filtered for
 * finiteness here, so an accessor may yield NaN or infinity and the plot still leaves that point
 * out.
 */
#include "plots/plot_metrics.hpp"

#include <cmath>

#include "core/translate.hpp"
#include "plots/color_modes.hpp"
#include "formatting/value_format.hpp"
#include "presentation/record_values.hpp"

namespace orvanta {

namespace {

// `name` is the metric's id, which the plot preset stores; `label` is the catalogue id of what the
// selection lists, axes and point details show; `help` is the catalogue id of its tooltip.
struct Metric {
    // Compared exactly with the names passed to the lookups; the first entry with a matching id
    // wins.
    std::string_view name;
    // Passed through tr at each lookup, not when the table is built, so the text follows the
    // language in use at that moment; entries such as "UncM" are not marked with N_ but still go
    // through tr.
    const char* label;
    std::string_view kind;
    const char* help;
    // Yields the axis number; an absent result leaves the point off the plot.
    std::optional<double> (*value)(const CacheRecord&);
    // Yields the shown text whether or not the value accessor gives a number.
    std::string (*display)(const CacheRecord&);
};

// Entry order is the selection-list order that plot_metric_names reproduces; the size 12 must
// match the arrays there.
const std::array<Metric, 12> METRICS{{
    // TRANSLATORS: plot metric (publication minus last submission), as the table's column heading
    {"Publ.-Eins.", N_("Publ.-Sub."), "hours",
     N_("Publication minus last submission: time between the MPEC publication and the latest WAMO submission, in "
        "hours."),
     [](const CacheRecord& r) { return days_to_hours(r.days_pub_minus_last_submission); },
     [](const CacheRecord& r) { return format_hours_from_days(r.days_pub_minus_last_submission); }},
    {"Publ.-Erste", N_("Publ.-First"), "hours",
     N_("Publication minus first observation: time between the MPEC publication and the first observation, in "
        "hours."),
     [](const CacheRecord& r) { return days_to_hours(r.days_pub_minus_first); },
     [](const CacheRecord& r) { return format_hours_from_days(r.days_pub_minus_first); }},
    {"Zeit", N_("Span"), "hours", N_("Span: time between the first observation and the last submission, in hours."),
     [](const CacheRecord& r) { return days_to_hours(submission_span_days(r)); },
     [](const CacheRecord& r) { return format_hours_from_days(submission_span_days(r)); }},
    {"Anz.", N_("Obs."), "obs", N_("Obs.: number of observations read from the MPEC."),
     [](const CacheRecord& r) { return std::optional<double>(static_cast<double>(r.observation_count)); },
     [](const CacheRecord& r) { return std::to_string(r.observation_count); }},
    {"UncM", "UncM", "unc",
     N_("UncM: U value taken directly from the MPEC. Values of 0 count as unknown and are not plotted."),
     [](const CacheRecord& r) { return plot_uncertainty(r); },
     [](const CacheRecord& r) { return format_ephemeris_uncertainty(r.mpec_uncertainty); }},
    {"Unc.", "Unc.", "unc", N_("Unc.: local Find_Orb U value, where available."),
     [](const CacheRecord& r) { return find_orb_uncertainty(r); },
     [](const CacheRecord& r) { return format_ephemeris_uncertainty(r.ephemeris_uncertainty); }},
    {"RMS", "RMS", "rms",
     N_("RMS: residuals RMS in arc seconds. Values of 0 count as unknown and are not plotted."),
     [](const CacheRecord& r) { return residual_rms_value(r); },
     [](const CacheRecord& r) { return format_residual_rms(r.residual_rms); }},
    {"dUnc.", "dUnc.", "signed", N_("dUnc.: difference Unc. minus UncM; may be negative."),
     [](const CacheRecord& r) { return uncertainty_delta(r); },
     [](const CacheRecord& r) { return format_signed_number(uncertainty_delta(r)); }},
    {"Publ.", "Publ.", "datetime", N_("Publ.: absolute MPEC publication time."),
     [](const CacheRecord& r) { return datetime_plot_value(r.publication_datetime); },
     [](const CacheRecord& r) { return format_datetime(r.publication_datetime); }},
    {"Erste", N_("First"), "datetime", N_("First: absolute time of the first MPEC observation."),
     [](const CacheRecord& r) { return datetime_plot_value(r.first_observation); },
     [](const CacheRecord& r) { return format_datetime(r.first_observation); }},
    {"Letzte Beob.", N_("Last obs."), "datetime", N_("Last obs.: absolute time of the last MPEC observation."),
     [](const CacheRecord& r) { return datetime_plot_value(r.last_observation); },
     [](const CacheRecord& r) { return format_datetime(r.last_observation); }},
    {"Letzte Eins.", N_("Last sub."), "datetime", N_("Last sub.: absolute time of the last WAMO submission."),
     [](const CacheRecord& r) { return datetime_plot_value(r.last_submission_datetime); },
     [](const CacheRecord& r) { return format_datetime(r.last_submission_datetime); }},
}};

// Linear search over the table; null for an unknown id, which each public lookup turns into its
// own fallback.
const Metric* find_metric(std::string_view name) {
    for (const Metric& metric : METRICS) {
        if (metric.name == name) return &metric;
    }
    return nullptr;
}

}  // namespace

const std::array<std::string_view, 12>& plot_metric_names() {
    // Built once, on the first call, from the table's ids in table order; the views refer to
    // string literals, which live for the whole program.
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
    // An absent accessor result and a non-finite number (NaN, infinity) both become absent, so
    // callers see a single "not plotted" case.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::string_view plot_metric_kind(std::string_view name) {
    const Metric* metric = find_metric(name);
    // The "number" fallback is not one of the kinds that keep negatives, so such an axis starts at
    // 0.
    return metric == nullptr ? std::string_view("number") : metric->kind;
}

std::string plot_metric_display(const CacheRecord& record, std::string_view name) {
    const Metric* metric = find_metric(name);
    // Unknown ids show the placeholder rather than the id itself.
    return metric == nullptr ? std::string(MISSING_TEXT) : metric->display(record);
}

std::string_view plot_metric_help(std::string_view name) {
    if (const Metric* metric = find_metric(name)) return tr(metric->help);
    // Metric ids come first; otherwise colour-mode help is tried, and only an id that is neither
    // gets MISSING_TEXT.
    return plot_color_help(name).value_or(MISSING_TEXT);
}

std::string_view plot_choice_label(std::string_view name) {
    if (const Metric* metric = find_metric(name)) return tr(metric->label);
    // An id that is neither a metric nor a colour mode is returned unchanged, so it still shows as
    // its own text.
    return plot_color_label(name).value_or(name);
}

}  // namespace orvanta
