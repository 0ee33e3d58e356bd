#pragma once
// What a circular's orbit block tells about the fit: the mean residual that comet circulars
// print, and the uncertainty parameter U.
#include <optional>
#include <string_view>

#include "mpec_page/mpec_residuals.hpp"

namespace orvanta {

// "From 4943 observations 2009 Aug. 13-2011 Dec. 4, mean residual 0".4." gives (0.4, 4943):
// the count after "From", and the mean residual either as whole seconds, the arcsecond mark,
// an optional point and the decimals, or as a plain decimal number ("0.52"). The point that
// ends the sentence is never part of the number. Rounded to 3 decimals; (none, 0) without it.
ResidualSummary parse_comet_mean_residual(std::string_view page);
// The same, read from the circular's preformatted text.
ResidualSummary read_comet_mean_residual(std::string_view pre_text);

// The number behind a capital "U" that stands at the start of the orbital elements (or after
// white space), followed by white space: "U   5" gives 5. Searched in the orbital-elements
// block, or in the whole circular if it has none. No value without such a "U".
std::optional<double> parse_mpec_uncertainty(std::string_view page);
// The same, read from the orbital-elements block (orbital_elements_view).
std::optional<double> read_mpec_uncertainty(std::string_view orbital_elements);

}  // namespace orvanta
