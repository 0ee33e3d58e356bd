#include "record_store/record_enrichment.hpp"

#include <exception>

#include "findorb/orbit_texts.hpp"
#include "record_store/record_repair.hpp"

namespace orvanta {

CacheRecord& enrich_record_with_findorb_outputs(CacheRecord& record) {
    // Each step keeps the record as it was where its files cannot be used; none ends a cache load.
    try {
        repair_record_from_cached_mpec(record);
    } catch (const std::exception&) {
    }
    try {
        repair_record_submission_fields(record);
    } catch (const std::exception&) {
    }
    try {
        EphemerisSummary summary = findorb_ephemeris_summary(record.mpec, record.publication_datetime);
        if (summary.uncertainty) record.ephemeris_uncertainty = summary.uncertainty;
        if (!summary.label.empty()) record.ephemeris_uncertainty_label = std::move(summary.label);
        if (!summary.detail_text.empty()) record.ephemeris_detail_text = std::move(summary.detail_text);
    } catch (const std::exception&) {
    }
    return record;
}

}  // namespace orvanta
