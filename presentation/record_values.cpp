/*
 * Derives the numbers that the table, plots and exports read from a CacheRecord. Uncertainties and
 * RMS values pass only when positive. Spans come from parsed timestamps, rounded to six decimals
 * and clamped at zero. Delays prefer an exact difference between the timestamps and fall back to
 * the record's stored day counts.
 */
#include "presentation/record_values.hpp"

#include <chrono>

#include "core/numbers.hpp"

namespace orvanta {

namespace {

std::optional<double> positive_or_none(std::optional<double> value) {
    return known_positive(value) ? value : std::nullopt;
}

std::optional<double> span_days(const std::optional<std::string>& from, const std::optional<std::string>& to) {
    const auto start = parse_iso_datetime(from);
    const auto end = parse_iso_datetime(to);
    if (!start || !end) return std::nullopt;
    // Seconds between the two instants divided by 86400 give days, so 43200 seconds become 0.5. A
    // negative span, with the last before the first, is returned as 0.0 on the next line.
    const double days = round_to(std::chrono::duration<double>(*end - *start).count() / 86400.0, 6);
    return days > 0.0 ? days : 0.0;
}

std::optional<double> delay_days(const std::optional<std::string>& later, const std::optional<std::string>& earlier,
                                 std::optional<double> stored) {
    // When no exact difference comes back, the stored three-decimal value is returned, and that
    // value may itself be absent.
    const auto days = exact_days_between(parse_iso_datetime(later), parse_iso_datetime(earlier));
    return days ? days : stored;
}

}  // namespace

bool known_positive(std::optional<double> value) {
    return value.has_value() && *value > 0.0;
}

std::optional<double> residual_rms_value(const CacheRecord& record) {
    return positive_or_none(record.residual_rms);
}
std::optional<double> plot_uncertainty(const CacheRecord& record) {
    return positive_or_none(record.mpec_uncertainty);
}
std::optional<double> find_orb_uncertainty(const CacheRecord& record) {
    return positive_or_none(record.ephemeris_uncertainty);
}

std::optional<double> uncertainty_delta(const CacheRecord& record) {
    // A value of 0 in either field counts as missing, so Unc. 2.0 with UncM 0 gives nothing rather
    // than 2.0.
    if (!known_positive(record.ephemeris_uncertainty) || !known_positive(record.mpec_uncertainty)) return std::nullopt;
    return *record.ephemeris_uncertainty - *record.mpec_uncertainty;
}

std::optional<double> observation_span_days(const CacheRecord& record) {
    return span_days(record.first_observation, record.last_observation);
}

std::optional<double> submission_span_days(const CacheRecord& record) {
    // The observation span is used only when the submission span cannot be computed.
    if (auto span = span_days(record.first_observation, record.last_submission_datetime)) return span;
    return observation_span_days(record);
}

std::optional<double> pub_minus_first_days(const CacheRecord& record) {
    return delay_days(record.publication_datetime, record.first_observation, record.days_pub_minus_first);
}
std::optional<double> pub_minus_last_days(const CacheRecord& record) {
    return delay_days(record.publication_datetime, record.last_observation, record.days_pub_minus_last);
}
std::optional<double> pub_minus_last_submission_days(const CacheRecord& record) {
    return delay_days(record.publication_datetime, record.last_submission_datetime,
                      record.days_pub_minus_last_submission);
}

std::optional<double> days_to_hours(std::optional<double> days) {
    // A missing day count stays missing; 1.5 days become 36 hours.
    if (!days) return std::nullopt;
    return *days * 24.0;
}

std::optional<double> datetime_plot_value(const std::optional<std::string>& timestamp) {
    const auto instant = parse_iso_datetime(timestamp);
    if (!instant) return std::nullopt;
    return static_cast<double>(instant->time_since_epoch().count()) / 3600.0;
}

}  // namespace orvanta
