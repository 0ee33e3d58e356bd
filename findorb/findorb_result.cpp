/*
 * Binds each key of the Find_Orb result map to the member of FindOrbResult that holds it, and
 * converts between the map and the struct with the generic read_fields and fields_json helpers.
 */
#include "findorb/findorb_result.hpp"

#include <array>

namespace orvanta {

std::span<const FieldKey<FindOrbResult>> FindOrbResult::fields() {
    using R = FindOrbResult;
    // The table has one entry per named member, key first. As a static constexpr array it is built
    // once, so the returned span stays valid for the whole program.
    static constexpr auto table = std::to_array<FieldKey<R>>({
        {"rms_residual", &R::rms_residual},
        {"weighted_rms_residual", &R::weighted_rms_residual},
        {"observation_count", &R::observation_count},
        {"used_observation_count", &R::used_observation_count},
        {"residual_count", &R::residual_count},
        {"residuals", &R::residuals},
        {"find_orb_version_iso", &R::find_orb_version_iso},
        {"parse_error", &R::parse_error},
        {"object", &R::object},
        {"epoch_line", &R::epoch_line},
        {"elements_written", &R::elements_written},
        {"full_range", &R::full_range},
        {"score", &R::score},
        {"sigmas_available", &R::sigmas_available},
        {"ephemeris_uncertainty", &R::ephemeris_uncertainty},
        {"sigma_summary", &R::sigma_summary},
    });
    return table;
}

FindOrbResult read_findorb_result(const Json& map) {
    return read_fields<FindOrbResult>(map);
}

Json findorb_result_json(const FindOrbResult& result) {
    return fields_json(result);
}

}  // namespace orvanta
