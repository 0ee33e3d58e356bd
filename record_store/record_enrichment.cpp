#include "record_store/record_enrichment.hpp"

#include <exception>

#include "findorb/orbit_texts.hpp"
#include "record_store/record_repair.hpp"

namespace orvanta {

namespace {

// Each step keeps the record as it was where its files cannot be used; none ends a cache load.
CacheRecord& complete_record(CacheRecord& record, const ParsedMpecPage* page) {
    try {
        if (page != nullptr) {
            repair_record_from_mpec_page(record, *page);
        } else {
            repair_record_from_cached_mpec(record);
        }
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

}  // namespace

CacheRecord& enrich_record_with_findorb_outputs(CacheRecord& record) {
    return complete_record(record, nullptr);
}

CacheRecord& enrich_record_with_findorb_outputs(CacheRecord& record, const ParsedMpecPage& page) {
    return complete_record(record, &page);
}

}  // namespace orvanta
