/*
 * Builds a ParsedMpecPage by extracting the preformatted text once and reading every section from
 * that one string. The section views are turned into offset spans right away, so the value can be
 * copied or moved without leaving views into a freed buffer.
 */
#include "mpec_page/parsed_mpec_page.hpp"

#include "mpc/circular_text.hpp"
#include "mpec_page/mpec_observations.hpp"
#include "mpec_page/mpec_orbit.hpp"
#include "mpec_page/mpec_sections.hpp"

namespace orvanta {

ParsedMpecPage::ParsedMpecPage(std::string_view page)
    : pre_text_(extract_pre_text(page)), publication_(parse_publication_datetime(page)) {
    // These views point into pre_text_, which is declared first and so is already filled when the
    // body runs; span_of relies on that to subtract its data pointer.
    ObservationSection observation_section = read_observation_section(pre_text_);
    const std::string_view residual_block = residual_section_view(pre_text_);
    const std::string_view elements = orbital_elements_view(pre_text_);
    observations_at_ = span_of(observation_section.text);
    residuals_at_ = span_of(residual_block);
    orbit_at_ = span_of(elements);

    // The observation section is a local, so its vectors can be moved out rather than copied.
    observation_times_ = std::move(observation_section.lines.times);
    observations_ = std::move(observation_section.lines.records);
    // Residuals are matched to observations_ here, so observations_ must already hold the moved-in
    // records.
    assign_residuals(observations_, read_printed_residuals(pre_text_, residual_block));
    comet_mean_residual_ = read_comet_mean_residual(pre_text_);
    uncertainty_ = read_mpec_uncertainty(elements);
}

// Each call parses the residual block again from the kept text; only the assignment made in the
// constructor is stored.
std::vector<ResidualEntry> ParsedMpecPage::residual_entries() const {
    const std::vector<PrintedResidual> printed = read_printed_residuals(pre_text_, residual_section());
    std::vector<ResidualEntry> entries;
    entries.reserve(printed.size());
    for (const PrintedResidual& entry : printed) entries.push_back(residual_entry(entry));
    return entries;
}

ParsedMpecPage::Span ParsedMpecPage::span_of(std::string_view part) const {
    // The pointer difference is only taken for a non-empty part, which must lie inside pre_text_;
    // an empty part gives {0, 0}, which view turns back into an empty view.
    if (part.empty()) return {};
    return Span{static_cast<size_t>(part.data() - pre_text_.data()), part.size()};
}

}  // namespace orvanta
