/*
 * Turns the header controls' texts and slider positions into scan settings without touching any
 * widget. The slider maps counts logarithmically between 1 and MAX_SCALE_MPECS. Typed counts and
 * day limits are read by parse_typed_number and given lower bounds. The stop date is split on a
 * single separator and its parts tried in each accepted order, with a translated warning when none
 * of them reads.
 */
#include "presentation/scan_controls.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/constants.hpp"
#include "core/numbers.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// Both slider conversions divide by this, so MAX_SCALE_MPECS lands exactly at position 1.0.
const double LOG_MAX_SCALE = std::log10(static_cast<double>(MAX_SCALE_MPECS));

// A run of 1 ... max_digits ASCII digits (exactly max_digits when `exact`).
std::optional<int> date_part(std::string_view text, size_t max_digits, bool exact) {
    // Empty parts, signs and blanks are refused because only ASCII digits are accumulated. With at
    // most four digits the int cannot overflow.
    if (text.empty() || text.size() > max_digits || (exact && text.size() != max_digits)) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The three parts of a date written with one separator, or nothing.
std::optional<std::array<std::string_view, 3>> split_date(std::string_view text, char separator) {
    const size_t first = text.find(separator);
    if (first == std::string_view::npos) return std::nullopt;
    const size_t second = text.find(separator, first + 1);
    // Text with a third separator, such as four parts, is refused rather than read from its first
    // three parts.
    if (second == std::string_view::npos || text.find(separator, second + 1) != std::string_view::npos)
        return std::nullopt;
    return std::array<std::string_view, 3>{text.substr(0, first), text.substr(first + 1, second - first - 1),
                                           text.substr(second + 1)};
}

std::optional<Instant> date_from_parts(std::string_view year, std::string_view month, std::string_view day) {
    const auto y = date_part(year, 4, true);
    const auto m = date_part(month, 2, false);
    const auto d = date_part(day, 2, false);
    if (!y || !m || !d) return std::nullopt;
    return make_utc(*y, *m, *d);
}

}  // namespace

double count_to_scale_position(double count) {
    // NaN counts as 1, and the fraction is dropped before clamping, so 2.9 counts as 2.
    double whole = std::isnan(count) ? 1.0 : std::trunc(count);
    whole = std::clamp(whole, 1.0, static_cast<double>(MAX_SCALE_MPECS));
    return std::log10(whole) / LOG_MAX_SCALE;
}

long scale_position_to_count(double position) {
    if (std::isnan(position)) position = 0.0;
    position = std::clamp(position, 0.0, 1.0);
    // A NaN position has become 0.0 above, which gives MAX_SCALE_MPECS to the power 0, that is a
    // count of 1.
    const double count = round_half_even(std::pow(static_cast<double>(MAX_SCALE_MPECS), position));
    return std::max(1L, static_cast<long>(count));
}

std::optional<long> typed_mpec_count(std::string_view text) {
    const auto value = parse_typed_number(text);
    if (!value) return std::nullopt;
    const double whole = std::trunc(*value);
    // A count that no whole number of the program can hold is as good as no number.
    if (whole >= 9.0e15) return std::nullopt;
    // Zero, fractions below one and negative numbers all give a count of 1, for example 0.5 or -3.
    if (whole < 1.0) return 1L;
    return static_cast<long>(whole);
}

MaxDiffDays max_diff_days_from_text(std::string_view text) {
    const auto value = parse_typed_number(text);
    if (!value) return {DEFAULT_MAX_DIFF_DAYS, true};
    return {std::max(0.0, *value), false};
}

ScanStopDate scan_stop_date_from_text(std::string_view text) {
    const std::string_view trimmed = trim(text);
    if (trimmed.empty()) return {};
    std::optional<Instant> date;
    if (const auto parts = split_date(trimmed, '-')) date = date_from_parts((*parts)[0], (*parts)[1], (*parts)[2]);
    if (!date) {
        if (const auto parts = split_date(trimmed, '.')) {
            date = date_from_parts((*parts)[0], (*parts)[1], (*parts)[2]);
            // Dot-separated text whose first part is not four digits, as in the DD.MM.YYYY form,
            // is read again with its parts in reverse order.
            if (!date) date = date_from_parts((*parts)[2], (*parts)[1], (*parts)[0]);
        }
    }
    if (date) return {date, std::nullopt};
    return {std::nullopt, trf("Invalid scan date limit ignored: {}. Expected YYYY-MM-DD.", trimmed)};
}

}  // namespace orvanta
