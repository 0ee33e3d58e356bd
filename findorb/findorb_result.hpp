#pragma once
// Find_Orb's result map with its keys as named members: what one run's outputs gave (see
// findorb_outputs.hpp for where each key comes from), stored as the summary's "find_orb_json".
#include <span>
#include <vector>

#include "core/field_value.hpp"
#include "core/json_io.hpp"

namespace orvanta {

// Each member is present only where the outputs gave it, and holds it as given (a count may come
// as a text or a real); the comment names what the outputs give.
struct FindOrbResult {
    // Not an aggregate: a brace list cannot fill the first members by accident.
    FindOrbResult() = default;

    // From "total.json".
    FieldValue rms_residual;            // real: the mean residual in arc seconds
    FieldValue weighted_rms_residual;   // real
    FieldValue observation_count;       // whole
    FieldValue used_observation_count;  // whole
    FieldValue residual_count;          // whole
    FieldValue residuals;               // the list of the residuals, as given
    FieldValue find_orb_version_iso;    // text
    FieldValue parse_error;             // text: why "total.json" could not be read
    // From "elements.txt".
    FieldValue object;            // text: the object's name
    FieldValue epoch_line;        // text
    FieldValue elements_written;  // text
    FieldValue full_range;        // text
    FieldValue score;             // text
    FieldValue sigmas_available;  // text
    // From "elements.txt" or "covar.txt".
    FieldValue ephemeris_uncertainty;  // real
    FieldValue sigma_summary;          // text: the "Sigmas:" block

    // Keys this program does not know, kept in their place.
    std::vector<KeptField> kept;

    static std::span<const FieldKey<FindOrbResult>> fields();
};

// The result of a result map (anything but an object reads as an empty result).
FindOrbResult read_findorb_result(const Json& map);

// The result map: the keys in their order, unknown keys included.
Json findorb_result_json(const FindOrbResult& result);

}  // namespace orvanta
