#pragma once
// The scan report reports/scanbericht.html: what the recent-MPEC scan was asked for, what it
// loaded, why it stopped, and every MPEC it had to skip or compute.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.hpp"
#include "core/timestamps.hpp"
#include "mpc/scan_resume.hpp"

namespace orvanta {

// Entries listed at the end of the report: the last ones loaded.
inline constexpr size_t SCAN_REPORT_LAST_ENTRIES = 50;

// The body of the report page: the requested and loaded numbers, the date limit, the stop
// reason, a link to the resume file, a table of all skipped items ("Keine" without any) and a
// table of the last SCAN_REPORT_LAST_ENTRIES entries. Every inserted text is escaped; an entry's
// link is a hyperlink only when it is an http(s) address.
std::string scan_report_body(long limit, std::optional<Instant> stop_before, const std::vector<RecentMpec>& entries,
                             const std::vector<ScanSkippedItem>& skipped, std::string_view stop_reason = "");

// Writes the page "Orvanta Scanbericht" to reports/scanbericht.html and gives its path; a file that
// already holds that page is left as it is.
std::filesystem::path write_scan_report(long limit, std::optional<Instant> stop_before,
                                        const std::vector<RecentMpec>& entries,
                                        const std::vector<ScanSkippedItem>& skipped, std::string_view stop_reason = "");

}  // namespace orvanta
