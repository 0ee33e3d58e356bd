#pragma once
// "--station-report": the station report over the cache, written without a window.
#include <iostream>
#include <ostream>

namespace orvanta {

// Loads the cache, writes reports/stationen.html and reports/stationen.txt and prints both paths;
// returns the exit status 0. With own stations set (ORVANTA_STATIONS) the report holds their
// figures and their summary line is printed after the paths; entries of the setting that are no
// station code are named in a warning on `err`. A cache file that cannot be read throws its error
// to the caller; a missing or empty cache gives a report that says "No data".
int cli_station_report(std::ostream& out, std::ostream& err = std::cerr);

}  // namespace orvanta
