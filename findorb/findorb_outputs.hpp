#pragma once
// Reading Find_Orb's output files into the Find_Orb result map: a JSON object from text keys to
// values, keys only where the outputs give them. Unreadable or malformed outputs are never errors.
#include <filesystem>
#include <string_view>

#include "core/json_io.hpp"

namespace orvanta {

// "total.json": "rms_residual", "weighted_rms_residual", "observation_count",
// "used_observation_count", "residual_count", "residuals", "find_orb_version_iso" (all seven,
// possibly null, whenever the file has an object structure); "parse_error" alone when it is
// unreadable or has none; empty when the file is missing.
Json parse_findorb_total_json(const std::filesystem::path& path);

// "elements.txt" (Latin-1): "object", "epoch_line", "elements_written", "full_range", "score",
// "sigmas_available", the observation count and mean residual ("observation_count",
// "residual_count", "rms_residual"), "find_orb_version_iso" and "ephemeris_uncertainty" (the
// number behind a lone U); empty when the file is missing.
Json parse_findorb_elements(const std::filesystem::path& path);

// The same from the file's text (already decoded from Latin-1), for callers that show the text too.
Json parse_findorb_elements_text(std::string_view text);

// "covar.txt" (Latin-1): "ephemeris_uncertainty" (behind "U=") and "sigma_summary" (the block
// from the line "Sigmas:" to the first blank line); empty when the file is missing.
Json parse_findorb_covariance(const std::filesystem::path& path);

Json parse_findorb_covariance_text(std::string_view text);

// The merged result map of the outputs in a folder: that of "total.json", then the present
// entries of "elements.txt", then those of "covar.txt"; a later entry replaces the value of the
// same key in its place, new keys are appended.
Json parse_findorb_outputs(const std::filesystem::path& folder);

}  // namespace orvanta
