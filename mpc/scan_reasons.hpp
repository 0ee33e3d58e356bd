#pragma once
// The stop reason and the skip reasons of the recent-MPEC scan. The scan resume file keeps them in
// German in every language (the scan compares a computed predecessor's reason, and a resume file
// reads the same under either language); they are translated where they are shown: the log, the
// scan report.
#include <string>
#include <string_view>

namespace orvanta {

// Stored texts of the scan, as they are written.
inline constexpr std::string_view COMPUTED_PREDECESSOR_REASON = "Berechneter Vorgaenger";

// A stored stop or skip reason in the language in use; a reason the scan did not write (an error
// message of another run) as stored.
std::string shown_scan_reason(std::string_view stored);
// An error message of the language in use as the resume file keeps it: German where it is one of
// the scan's reasons ("Could not load URL: ..."), else as it is.
std::string stored_scan_reason(std::string_view shown);

}  // namespace orvanta
