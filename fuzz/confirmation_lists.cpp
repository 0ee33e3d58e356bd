// The MPC's list pages: the previous-designations table and its search answers' rows, the current
// NEOCP and PCCP lists, and the recent-MPEC index.
#include "core/error.hpp"
#include "fuzz/fuzz_support.hpp"
#include "mpc/previous_designations.hpp"
#include "mpc/recent_mpecs.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvanta;
    const std::string_view html = fuzz::as_text(data, size);
    const std::vector<PreviousDesignation> rows = parse_previous_designations(html);
    PreviousByMpec grouped = group_previous_by_mpec(rows);
    if (merge_previous_rows(grouped, rows) != 0) fuzz::property_failed("merging rows already grouped added some");
    for (const PreviousDesignation& row : rows) (void)referenced_mpec(row.reference);
    (void)count_current_confirmation_objects(html);
    (void)designation_search_term(html.substr(0, 200));
    try {
        for (const RecentMpec& entry : parse_recent_mpecs(html)) {
            if (!recent_mpec_from_dict(recent_mpec_to_json(entry))) fuzz::property_failed("index entry does not read back");
        }
    } catch (const OrvantaError&) {
        // an index without entries
    }
    return 0;
}
