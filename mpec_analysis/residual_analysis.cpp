/*
 * Builds a ResidualAnalysis for one circular in a fixed order: the published RMS and count of all
 * observations, the RMS of the discovery block, a Find_Orb fit whose values replace the published
 * ones, the WAMO residual table of the discovery block and the last submission taken from that
 * table's rows. The WAMO and last-submission status texts end up in one field. Where the first
 * table row has a readable RMS, it replaces the block's published RMS.
 */
#include "mpec_analysis/residual_analysis.hpp"

#include "core/numbers.hpp"
#include "findorb/result_values.hpp"
#include "mpc/circular_text.hpp"
#include "mpec_page/mpec_page_parser.hpp"
#include "mpec_analysis/analysis_fit.hpp"
#include "mpec_analysis/discovery_rows.hpp"
#include "mpec_analysis/last_submission.hpp"

namespace orvanta {

namespace {

// Find_Orb's RMS replaces the published one, its count the published count; a value that cannot
// be read as a number ends the replacing with what was replaced so far.
void take_fit_values(const FindOrbResult& result, ResidualAnalysis& analysis) {
    if (result.rms_residual.present()) {
        const auto rms = result.rms_residual.real();
        if (!rms) return;
        analysis.residual_rms = round_to(*rms, 3);
    }
    if (result.residual_count.present()) {
        const auto count = result.residual_count.whole();
        if (!count) return;
        analysis.residual_count = *count;
    }
}

}  // namespace

ResidualAnalysis analyze_residuals(std::string_view page, std::string_view mpec, std::string_view object_name,
                                   const LogFn& log, std::chrono::milliseconds findorb_timeout) {
    return analyze_residuals(ParsedMpecPage(page), mpec, object_name, log, findorb_timeout);
}

ResidualAnalysis analyze_residuals(const ParsedMpecPage& page, std::string_view mpec, std::string_view object_name,
                                   const LogFn& log, std::chrono::milliseconds findorb_timeout) {
    ResidualAnalysis analysis;

    const std::vector<ObservationRecord>& observations = page.observations();
    ResidualSummary published = residual_rms(observations);
    // A count of zero means no observation carries a residual, so the page's comet mean residual
    // stands in with its own value and count.
    if (published.count == 0) published = page.comet_mean_residual();
    analysis.residual_rms = published.value;
    analysis.residual_count = published.count;

    const std::vector<ObservationRecord> block = discovery_block(observations);
    // Only provisional, from the printed residuals; the first WAMO row may replace it further
    // down.
    analysis.initial_residual_rms = residual_rms(block).value;

    // The fit on all observations also gives the ephemeris of the ten days from the publication.
    const FindOrbRun fit = run_find_orbit_in_analysis(mpec, object_name, observations, log, findorb_timeout,
                                                      std::nullopt, page.publication_datetime());
    analysis.find_orbit_status = fit.status;
    take_fit_values(fit.result, analysis);

    WamoResidualTable table = build_wamo_residual_table(mpec, object_name, block, log, findorb_timeout);
    analysis.wamo_status = std::move(table.status);

    // Reads table.rows, so it has to run before the rows are moved into the analysis at the end.
    const LastSubmission last = determine_last_submission(mpec, observations, table.rows, log);
    if (!last.status.empty()) {
        // Joined with "; ": a WAMO status "a" and a last status "b" give "a; b", while an empty
        // WAMO status gives just "b".
        analysis.wamo_status = analysis.wamo_status.empty() ? last.status : analysis.wamo_status + "; " + last.status;
    }
    analysis.last_submission_datetime = last.datetime;
    analysis.last_submission_is_fallback = last.is_fallback;

    if (!table.rows.empty()) {
        if (const auto first_rms = json_real_at(table.rows.front(), "residual_rms")) {
            analysis.initial_residual_rms = round_to(*first_rms, 3);
        }
    }
    analysis.discovery_residual_table = std::move(table.rows);
    return analysis;
}

}  // namespace orvanta
