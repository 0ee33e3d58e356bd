#pragma once
// "--fetch-once": one refresh in the terminal, then a short summary.
#include <cstddef>
#include <ostream>

namespace orvanta {

struct FetchOnceOutput {
    // Standard output is a terminal: one progress line redrawn in place below the log lines.
    // Otherwise (the systemd journal, a pipe, a file) the plain lines, one per event.
    bool terminal = false;
    size_t terminal_width = 80;
    // Only warnings, errors and the summary (log_line_kind), without the progress line.
    bool quiet = false;
};

// Runs the refresh of the last `mpec_count` MPECs, printing the log lines as `how` says, then the
// summary; returns the exit status 0. A failing refresh throws its error to the caller (the
// progress line erased first).
int cli_fetch_once(long mpec_count, std::ostream& out, const FetchOnceOutput& how = {});

}  // namespace orvanta
