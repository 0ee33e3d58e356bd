#include "mpec_page/mpec_orbit.hpp"

#include <charconv>
#include <string>

#include "core/numbers.hpp"
#include "core/regex.hpp"
#include "mpec_page/parsed_mpec_page.hpp"

namespace orvanta {

namespace {

std::optional<double> read_decimal(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

ResidualSummary parse_comet_mean_residual(std::string_view page) {
    return ParsedMpecPage(page).comet_mean_residual();
}

ResidualSummary read_comet_mean_residual(std::string_view pre_text) {
    // "From", the count, "observations", as little as possible, "mean residual" and the value.
    // Searched in two steps: the first "From ... observations" and then the first mean residual
    // after it; a later "From" could only find the same or none, so this costs one pass.
    static const Regex observations_from(R"re(From\s+([0-9]+)\s+observations)re", Regex::CASELESS);
    // Groups: 1 and 2 whole seconds and decimals around the arcsecond mark; 3 a plain number.
    static const Regex mean_residual(
        R"re(mean residual\s+(?:([0-9]+)"(?:\.?([0-9]+))?|([0-9]+(?:\.[0-9]+)?|\.[0-9]+)))re", Regex::CASELESS);
    const auto from = observations_from.search(pre_text);
    if (!from) return {};
    const auto residual = mean_residual.search(pre_text, from->end());
    if (!residual) return {};
    long count = 0;
    const std::string_view count_text = from->group(1);
    const auto [end, error] = std::from_chars(count_text.data(), count_text.data() + count_text.size(), count);
    if (error != std::errc() || end != count_text.data() + count_text.size()) return {};
    std::string number;
    if (residual->has_group(1)) {
        number = std::string(residual->group(1));
        if (residual->has_group(2)) number += "." + std::string(residual->group(2));
    } else {
        number = std::string(residual->group(3));
    }
    const auto value = read_decimal(number);
    if (!value) return {};
    return {round_to(*value, 3), count};
}

std::optional<double> parse_mpec_uncertainty(std::string_view page) {
    return ParsedMpecPage(page).uncertainty();
}

std::optional<double> read_mpec_uncertainty(std::string_view elements) {
    static const Regex uncertainty(R"re((?:^|(?<=\s))U\s+([0-9]+(?:\.[0-9]+)?)\b)re");
    const auto match = uncertainty.search(elements);
    if (!match) return std::nullopt;
    return read_decimal(match->group(1));
}

}  // namespace orvanta
