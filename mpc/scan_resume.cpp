#include "mpc/scan_resume.hpp"

#include <filesystem>

#include "core/paths.hpp"

namespace orvanta {

ScanResumeSummary scan_resume_summary() {
    ScanResumeSummary summary;
    const auto path = at_root(SCAN_RESUME_FILE);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return summary;
    Json stored;
    try {
        stored = read_json_file(path);
    } catch (const std::exception&) {
        summary.stop_reason = "Scan-Resume konnte nicht gelesen werden";
        return summary;
    }
    if (!stored.is_object()) return summary;
    const auto entries = stored.find("recent_mpecs");
    const auto loaded = stored.find("loaded_count");
    if (loaded != stored.end() && loaded->is_number() && loaded->get<double>() != 0.0) {
        summary.loaded_count = loaded->get<long>();
    } else if (entries != stored.end() && entries->is_array()) {
        summary.loaded_count = static_cast<long>(entries->size());
    }
    const auto skipped = stored.find("skipped");
    if (skipped != stored.end() && skipped->is_array()) summary.skipped_count = static_cast<long>(skipped->size());
    const auto reason = stored.find("stop_reason");
    if (reason != stored.end() && reason->is_string()) summary.stop_reason = reason->get<std::string>();
    return summary;
}

Json scan_resume_summary_json(const ScanResumeSummary& summary) {
    Json json = Json::object();
    json["loaded_count"] = summary.loaded_count;
    json["skipped_count"] = summary.skipped_count;
    json["stop_reason"] = summary.stop_reason;
    return json;
}

}  // namespace orvanta
