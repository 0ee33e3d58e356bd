#pragma once
// Status texts that records keep in German in the cache file (wamo_status, find_orbit_status,
// the ephemeris label and detail text, a discovery row's find_orbit_status): they are written
// in German in every language, so that a cache file reads the same under either language, and
// translated only where they are shown.
#include <string>
#include <string_view>

namespace orvanta {

// The stored text in the language in use. Each line, and each part of a line joined by "; ", is
// looked up among the German texts the analysis stores (their varying parts such as counts, paths
// and error messages taken over as they are); a line or part that is none of them is shown as
// stored. In German a known text reads in the catalogue's spelling ("gültigen" for the stored
// "gueltigen").
std::string shown_stored_text(std::string_view stored);

}  // namespace orvanta
