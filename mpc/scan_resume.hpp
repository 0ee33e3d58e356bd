#pragma once
// The resume file of the recent-MPEC scan, cache/scan_resume.json.
#include <string>

#include "core/json_io.hpp"

namespace orvanta {

struct ScanResumeSummary {
    long loaded_count = 0;
    long skipped_count = 0;
    std::string stop_reason;
};

// What the resume file says about the last scan: no file gives 0, 0, ""; a file that cannot be
// read or is not valid JSON gives 0, 0, "Scan-Resume konnte nicht gelesen werden".
ScanResumeSummary scan_resume_summary();
Json scan_resume_summary_json(const ScanResumeSummary& summary);

}  // namespace orvanta
