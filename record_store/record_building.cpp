/*
 * Assembles a fresh CacheRecord from an index entry, its previous-designation rows and the page
 * text. The page is parsed once; the naming helpers pick the name, source and temporary
 * designations; and the residual analysis supplies the submission and fit fields. The parsed page
 * is then handed to the enrichment step, so the cached file is not parsed again.
 */
#include "record_store/record_building.hpp"

#include <algorithm>

#include "core/paths.hpp"
#include "mpec_page/parsed_mpec_page.hpp"
#include "record_store/record_enrichment.hpp"
#include "record_store/record_naming.hpp"
#include "mpec_analysis/residual_analysis.hpp"

namespace orvanta {

CacheRecord build_record(const RecentMpec& entry, const std::vector<PreviousDesignation>& rows, std::string_view page,
                         const LogFn& log) {
    const ParsedMpecPage parsed(page);
    const std::optional<Instant>& published = parsed.publication_datetime();
    const std::vector<Instant>& observed = parsed.observation_datetimes();
    std::optional<Instant> first, last;
    // With no observation times, first and last stay empty, so both observation fields and their
    // day differences come out absent; otherwise times on the 3rd, 1st and 5th give first = 1st
    // and last = 5th.
    if (!observed.empty()) {
        const auto [lowest, highest] = std::minmax_element(observed.begin(), observed.end());
        first = *lowest;
        last = *highest;
    }

    CacheRecord record;
    record.mpec = entry.mpec;
    record.link = entry.link;
    record.listed_date = entry.listed_date;
    record.title = entry.title;
    record.object_name = choose_object_name(entry, rows);
    record.source = infer_source(record.object_name, entry.title);
    record.is_comet = record.source == "PCCP";
    record.temp_designations = temp_designations_of(rows);

    // The analysis takes the object name, so naming has to run before this call; an exception it
    // throws leaves build_record without a record.
    const ResidualAnalysis analysis = analyze_residuals(parsed, entry.mpec, record.object_name, log);

    record.first_observation = iso_or_none(first);
    record.last_observation = iso_or_none(last);
    record.observation_count = static_cast<long>(observed.size());
    record.publication_datetime = iso_or_none(published);
    record.days_pub_minus_first = days_between(published, first);
    record.days_pub_minus_last = days_between(published, last);
    record.last_submission_datetime = analysis.last_submission_datetime;
    record.days_pub_minus_last_submission =
        days_between(published, parse_iso_datetime(analysis.last_submission_datetime));
    record.last_submission_is_fallback = analysis.last_submission_is_fallback;
    record.residual_rms = analysis.residual_rms;
    record.residual_count = analysis.residual_count;
    record.initial_residual_rms = analysis.initial_residual_rms;
    record.find_orbit_status = analysis.find_orbit_status;
    record.wamo_status = analysis.wamo_status;
    record.mpec_uncertainty = parsed.uncertainty();
    record.discovery_residual_table = analysis.discovery_residual_table;
    record.previous_designations = rows;
    record.cached_html = relative_to_root(cache_path_for_mpec(entry.mpec));
    return enrich_record_with_findorb_outputs(record, parsed);
}

}  // namespace orvanta
