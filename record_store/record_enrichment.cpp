/*
 * Puts the three completion steps behind the public enrich overloads, each of which calls
 * complete_record and differs only in whether the page comes parsed and whether folder listings
 * are known.
 */
#include "record_store/record_enrichment.hpp"

#include <exception>

#include "core/paths.hpp"
#include "findorb/orbit_texts.hpp"
#include "record_store/record_repair.hpp"

namespace orvanta {

namespace {

// Each step keeps the record as it was where its files cannot be used; none ends a cache load.
// The listings of nothing (the default) make every step look at its files itself.
CacheRecord& complete_record(CacheRecord& record, const ParsedMpecPage* page, const CacheFolderListings& listed) {
    // The page step runs first because it may fill publication_datetime, which the submission step
    // needs for its day count and the ephemeris summary is given as its reference time.
    try {
        if (page != nullptr) {
            repair_record_from_mpec_page(record, *page);
        } else {
            repair_record_from_cached_mpec(record, listed.pages);
        }
    } catch (const std::exception&) {
    }
    try {
        repair_record_submission_fields(record, listed.wamo_answers);
    } catch (const std::exception&) {
    }
    try {
        EphemerisSummary summary =
            findorb_ephemeris_summary(record.mpec, record.publication_datetime, listed.findorb_targets);
        // Each summary part overwrites its field only when present, so an empty summary leaves
        // earlier ephemeris values in place.
        if (summary.uncertainty) record.ephemeris_uncertainty = summary.uncertainty;
        if (!summary.label.empty()) record.ephemeris_uncertainty_label = std::move(summary.label);
        if (!summary.detail_text.empty()) record.ephemeris_detail_text = std::move(summary.detail_text);
    } catch (const std::exception&) {
    }
    return record;
}

}  // namespace

CacheRecord& enrich_record_with_findorb_outputs(CacheRecord& record) {
    return complete_record(record, nullptr, CacheFolderListings{});
}

CacheRecord& enrich_record_with_findorb_outputs(CacheRecord& record, const ParsedMpecPage& page) {
    return complete_record(record, &page, CacheFolderListings{});
}

// Lists the page, WAMO and Find_Orb folders once, in the member order of CacheFolderListings, for
// reuse over many records.
CacheFolderListings list_cache_folders() {
    return {FolderListing(at_root(HTML_CACHE_DIR)), FolderListing(at_root(WAMO_CACHE_DIR)),
            FolderListing(at_root(FINDORB_CACHE_DIR))};
}

CacheRecord& enrich_record_with_findorb_outputs(CacheRecord& record, const CacheFolderListings& listed) {
    return complete_record(record, nullptr, listed);
}

}  // namespace orvanta
