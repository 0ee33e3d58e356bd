#pragma once
// The five records that flow from the MPC pages through the analysis into the cache.
#include <optional>
#include <string>
#include <vector>

#include "core/json_io.hpp"
#include "core/timestamps.hpp"

namespace orvanta {

// One MPEC as the scan knows it.
struct RecentMpec {
    std::string mpec;         // 2026-K12
    std::string title;        // tags removed, blanks collapsed; may be empty
    std::string link;         // absolute URL of the page
    std::string listed_date;  // "2026 May 25" as listed, or from the publication time; may be empty
    bool operator==(const RecentMpec&) const = default;
};

// One row of the MPC's table of previous NEOCP/PCCP designations; all texts, tags removed.
struct PreviousDesignation {
    std::string trksub;
    std::string iau_desig;
    std::string status;
    std::string reference;
    std::string reference_link;
    std::string datetime_ut;
    bool operator==(const PreviousDesignation&) const = default;
};

// One observation line of an MPEC. Aligned to a cache line (a record takes two): the tens of
// thousands of records of a long circular are written and read in order, and records astride
// three lines each made reading one half again as slow.
struct alignas(64) ObservationRecord {
    std::string line;  // as printed, trailing blanks removed
    Instant observed_at;
    std::string station;  // 3 characters
    bool is_discovery = false;
    std::optional<double> residual_ra;
    std::optional<double> residual_dec;
    std::optional<double> residual_norm;
    bool operator==(const ObservationRecord&) const = default;
};

// One entry of an MPEC's residual block.
struct ResidualEntry {
    std::string yymmdd;
    std::string station;
    double residual_ra = 0.0;
    double residual_dec = 0.0;
    // Printed in parentheses: the orbit left the observation out. The entry keeps its place
    // among the entries of its night and station but gives its observation no residual.
    bool rejected = false;
    bool operator==(const ResidualEntry&) const = default;
};

// One analysed MPEC that announces an object from the NEOCP or PCCP. Field order is the key
// order of its JSON form.
struct CacheRecord {
    std::string mpec;
    std::string object_name;
    std::string source;  // "NEOCP" or "PCCP"
    std::vector<std::string> temp_designations;
    std::string link;
    std::optional<std::string> first_observation;
    std::optional<std::string> last_observation;
    long observation_count = 0;
    std::optional<std::string> publication_datetime;
    std::optional<double> days_pub_minus_first;
    std::optional<double> days_pub_minus_last;
    std::string listed_date;
    std::string title;
    std::optional<std::string> last_submission_datetime;
    std::optional<double> days_pub_minus_last_submission;
    bool last_submission_is_fallback = false;
    bool is_comet = false;
    std::optional<double> residual_rms;
    std::optional<double> initial_residual_rms;
    long residual_count = 0;
    std::string find_orbit_status;
    std::string wamo_status;
    std::optional<double> ephemeris_uncertainty;
    std::string ephemeris_uncertainty_label;
    std::string ephemeris_detail_text;
    std::optional<double> mpec_uncertainty;
    Json discovery_residual_table = Json::array();  // rows with the keys of the residual analysis
    std::vector<PreviousDesignation> previous_designations;
    std::optional<std::string> cached_html;
    bool operator==(const CacheRecord&) const = default;
};

Json previous_designation_to_json(const PreviousDesignation& row);
PreviousDesignation previous_designation_from_json(const Json& value);

// The JSON form: exactly the field names as keys, in field order; absent values as null.
Json cache_record_to_json(const CacheRecord& record);

// Reads the JSON form: unknown keys are ignored, missing keys with a default take it; a missing
// field without a default, or a value of the wrong type, throws OrvantaError naming the field.
CacheRecord cache_record_from_json(const Json& value);

// The names of the fields in order.
const std::vector<std::string>& cache_record_fields();

}  // namespace orvanta
