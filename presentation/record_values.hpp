#pragma once
// Values derived from a record for the table, the plots and the exports. Uncertainties and RMS
// values of 0 or less count as missing.
#include <optional>
#include <string>

#include "core/records.hpp"

namespace orvanta {

// Present and greater than 0 (NaN is not).
bool known_positive(std::optional<double> value);

std::optional<double> residual_rms_value(const CacheRecord& record);    // residual_rms if > 0
std::optional<double> plot_uncertainty(const CacheRecord& record);      // mpec_uncertainty if > 0
std::optional<double> find_orb_uncertainty(const CacheRecord& record);  // ephemeris_uncertainty if > 0
// ephemeris_uncertainty - mpec_uncertainty when both are greater than 0.
std::optional<double> uncertainty_delta(const CacheRecord& record);

// Days from the first to the last observation, 6 decimals, never below 0.
std::optional<double> observation_span_days(const CacheRecord& record);
// Days from the first observation to the last submission, 6 decimals, never below 0; the
// observation span when either is missing.
std::optional<double> submission_span_days(const CacheRecord& record);

// Publication minus first observation, minus last observation and minus last submission in days,
// to the second from the record's timestamps where both are readable, else the stored value
// (which carries three decimals, 1.44 minutes).
std::optional<double> pub_minus_first_days(const CacheRecord& record);
std::optional<double> pub_minus_last_days(const CacheRecord& record);
std::optional<double> pub_minus_last_submission_days(const CacheRecord& record);

std::optional<double> days_to_hours(std::optional<double> days);
// A timestamp text as hours since 1970-01-01 00:00 UTC; absent when it cannot be read.
std::optional<double> datetime_plot_value(const std::optional<std::string>& timestamp);

}  // namespace orvanta
