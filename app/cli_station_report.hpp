#pragma once
// "--station-report": the station report over the cache, written without a window.
#include <ostream>

namespace orvanta {

// Loads the cache, writes reports/stationen.html and reports/stationen.txt and prints both paths;
// returns the exit status 0. A cache file that cannot be read throws its error to the caller; a
// missing or empty cache gives a report that says "Keine Daten".
int cli_station_report(std::ostream& out);

}  // namespace orvanta
