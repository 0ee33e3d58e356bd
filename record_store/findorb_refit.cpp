/*
 * Refits a record's orbit with Find_Orb from the observations on its cached MPEC page. It copies
 * the run's status, residual RMS and residual count into the record, then completes the record
 * from the Find_Orb output files.
 */
#include "record_store/findorb_refit.hpp"

#include <fmt/format.h>

#include <system_error>

#include "core/file_io.hpp"
#include "core/numbers.hpp"
#include "core/translate.hpp"
#include "mpec_page/cached_page.hpp"
#include "mpec_page/mpec_observations.hpp"
#include "record_store/record_enrichment.hpp"

namespace orvanta {

namespace fs = std::filesystem;

void take_find_orbit_run(CacheRecord& record, const FindOrbRun& run) {
    record.find_orbit_status = run.status;
    // The lambda lets an unreadable value stop the copying. An RMS that is present but not a real
    // number returns before the residual count is looked at, so both fields stay as they were.
    [&] {
        if (run.result.rms_residual.present()) {
            const auto rms = run.result.rms_residual.real();
            if (!rms) return;
            // Rounded to three decimals, for example 0.41837 becomes 0.418.
            record.residual_rms = round_to(*rms, 3);
        }
        if (run.result.residual_count.present()) {
            const auto count = run.result.residual_count.whole();
            if (!count) return;
            record.residual_count = *count;
        }
    }();
    // Runs after the status and residuals are set, whatever status the run had.
    enrich_record_with_findorb_outputs(record);
}

bool ensure_find_orbit_fields(CacheRecord& record, const LogFn& log, std::chrono::milliseconds timeout) {
    const fs::path page_path = cached_mpec_path(record);
    std::error_code error;
    // Each missing input (the page, its readable text, its observations) is logged and returns
    // false before Find_Orb starts.
    if (!fs::exists(page_path, error)) {
        log(trf(FINDORB_NO_CACHED_MPEC, record.mpec));
        return false;
    }
    std::string page;
    try {
        page = read_text_file(page_path);
    } catch (const std::exception& failure) {
        log(trf(FINDORB_MPEC_UNREADABLE, failure.what()));
        return false;
    }
    const std::vector<ObservationRecord> observations = parse_observations(page);
    if (observations.empty()) {
        log(trf(FINDORB_NO_OBSERVATIONS, record.mpec));
        return false;
    }
    log(trf("Computing/reading the local Find_Orb pseudo-MPEC for {} ...", record.mpec));
    const FindOrbRun run = run_find_orbit(record.mpec, record.object_name, observations, log, timeout);
    take_find_orbit_run(record, run);
    // true means Find_Orb ran and its result was taken, not that the fit succeeded.
    return true;
}

}  // namespace orvanta
