#pragma once
// One MPEC page read once. The circular's preformatted text is taken from the page a single
// time; its sections, observations, residuals, orbit block, publication time, uncertainty
// parameter and printed mean residual are all read from that one text when the value is built.
// Record building, the residual analysis, the WAMO report and the record repair take this value,
// so a page costs one parse however many of them look at it; the page functions of the other
// mpec_page headers are thin calls on it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.hpp"
#include "core/timestamps.hpp"
#include "mpec_page/mpec_residuals.hpp"

namespace orvanta {

class ParsedMpecPage {
public:
    // Reads the whole page; never throws for a page that lacks the expected parts.
    explicit ParsedMpecPage(std::string_view page);

    // The content of the first <pre> block, tags removed and references decoded (extract_pre_text).
    const std::string& pre_text() const { return pre_text_; }
    // The sections as views into pre_text(): valid while this value lives unchanged.
    std::string_view observation_section() const { return view(observations_at_); }
    std::string_view residual_section() const { return view(residuals_at_); }
    std::string_view orbital_elements() const { return view(orbit_at_); }

    const std::optional<Instant>& publication_datetime() const { return publication_; }
    // Every observation line with a date, in page order.
    const std::vector<Instant>& observation_datetimes() const { return observation_times_; }
    // The observation lines with a date and an observatory code, in page order, residuals
    // assigned from the residual block.
    const std::vector<ObservationRecord>& observations() const { return observations_; }
    // The entries of the residual block (read anew from the kept text: only their assignment to
    // the observations is kept).
    std::vector<ResidualEntry> residual_entries() const;
    // The mean residual printed by comet circulars with its count of observations.
    const ResidualSummary& comet_mean_residual() const { return comet_mean_residual_; }
    const std::optional<double>& uncertainty() const { return uncertainty_; }

private:
    // A part of pre_text_ by position, so that copies and moves of the value stay valid.
    struct Span {
        size_t start = 0;
        size_t length = 0;
    };
    Span span_of(std::string_view part) const;
    std::string_view view(Span span) const { return std::string_view(pre_text_).substr(span.start, span.length); }

    std::string pre_text_;
    Span observations_at_;
    Span residuals_at_;
    Span orbit_at_;
    std::optional<Instant> publication_;
    std::vector<Instant> observation_times_;
    std::vector<ObservationRecord> observations_;
    ResidualSummary comet_mean_residual_;
    std::optional<double> uncertainty_;
};

}  // namespace orvanta
