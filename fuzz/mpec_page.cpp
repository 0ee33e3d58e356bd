// An MPEC page as the MPC serves it: everything the analysis reads from a circular.
#include "mpec_page/discovery_block.hpp"
#include "mpec_page/mpec_page_parser.hpp"
#include "fuzz/fuzz_support.hpp"
#include "mpc/recent_mpecs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvanta;
    const std::string_view page = fuzz::as_text(data, size);
    const std::string pre = extract_pre_text(page);
    (void)parse_publication_datetime(page);
    // The section found and its lines read in one pass are the section found on its own and its
    // lines read apart.
    const std::string_view section = observation_section_view(pre);
    const ObservationSection one_pass = read_observation_section(pre);
    const ObservationLines apart = read_observation_lines(section);
    if (one_pass.text != section || one_pass.lines.times != apart.times || one_pass.lines.records != apart.records) {
        fuzz::property_failed("observation section read in one pass differs from found and read apart");
    }
    (void)residual_section(pre);
    (void)orbital_elements_view(pre);
    (void)parse_observation_datetimes(page);
    std::vector<ObservationRecord> observations = parse_observations(page);
    assign_residuals(observations, parse_residual_entries(page));
    (void)residual_rms(observations);
    (void)residual_rms(discovery_block(observations));
    (void)parse_comet_mean_residual(page);
    (void)parse_mpec_uncertainty(page);
    (void)parse_mpec_summary_from_page(page, "https://minorplanetcenter.net/mpec/K26/K26K12.html", "2026-K12");
    (void)parse_previous_mpec_link(page);
    return 0;
}
