// A WAMO answer, off the network or stored in the cache. The scan of a stored answer must give
// what the full reader gives, for every text.
#include <fmt/format.h>

#include "core/error.hpp"
#include "core/json_io.hpp"
#include "fuzz/fuzz_support.hpp"
#include "wamo/answer_scan.hpp"
#include "mpec_analysis/discovery_rows.hpp"
#include "wamo/submission_times.hpp"
#include "wamo/wamo_answer.hpp"
#include "presentation/wamo_hover.hpp"
#include "wamo/wamo_query.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvanta;
    fuzz::program_folder();
    const std::string_view text = fuzz::as_text(data, size);

    WamoAnswerScan full;
    try {
        // This is the reference result: a full JSON parse followed by the latest-submission
        // reader. Text that is not JSON gives a default-constructed scan.
        full = WamoAnswerScan{true, latest_submission_from_wamo_payload(parse_json(text))};
    } catch (const Json::exception&) {
        full = WamoAnswerScan{};
    }
    // The lightweight scan must agree with the full reader for every input, including text that is
    // not JSON.
    const WamoAnswerScan scan = scan_wamo_answer_latest_submission(text);
    if (!(scan == full)) {
        // Both results are printed so a failing input shows which side differs.
        fuzz::property_failed(fmt::format("scan: valid {} latest {}, full reader: valid {} latest {}", scan.valid_json,
                                          scan.latest ? iso_text(*scan.latest) : "-", full.valid_json,
                                          full.latest ? iso_text(*full.latest) : "-"));
    }

    HttpResponse response;
    response.status = 200;
    response.body = std::string(text);
    Json answer;
    try {
        answer = read_wamo_answer(response);
    } catch (const OrvantaError&) {
        // An answer the reader rejects ends the run quietly, because nothing below can be built
        // from it.
        return 0;
    }
    // The lines the answer names form the block its rows are grouped for.
    std::vector<ObservationRecord> block;
    for_each_found_entry(answer, [&](const std::string& line, const Json&) {
        // Consecutive repeats of a line are collapsed, and at most 50 records are kept, which
        // bounds the work the grouping below does per input.
        if (block.size() < 50 && (block.empty() || block.back().line != line)) {
            ObservationRecord observation;
            observation.line = line;
            observation.is_discovery = true;
            block.push_back(std::move(observation));
        }
    });
    Json rows = group_wamo_submissions(answer, block);
    sort_discovery_rows(rows);
    for (const Json& row : rows) (void)published_row_rms(row);
    (void)latest_submission_from_rows(rows);

    CacheRecord record;
    record.mpec = "2026-K12";
    // The input is stored where the cache path for this record's MPEC points, so the hover reads
    // it back from the file. This relies on program_folder() having been called first.
    fuzz::put_file(wamo_cache_path(record.mpec, WAMO_SCOPE_ALL).string(), text);
    (void)wamo_results_hover(record);
    return 0;
}
