#pragma once
// "--fetch-once": one refresh in the terminal, then a short summary.
#include <ostream>

namespace orvanta {

// Runs the refresh of the last `mpec_count` MPECs, printing every log line, then the summary;
// returns the exit status 0. A failing refresh throws its error to the caller.
int cli_fetch_once(long mpec_count, std::ostream& out);

}  // namespace orvanta
