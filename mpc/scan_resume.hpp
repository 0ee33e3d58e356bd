#pragma once
// The resume file of the recent-MPEC scan, cache/scan_resume.json: what the last scan collected,
// so that the next scan over the same index continues where it stopped.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_io.hpp"
#include "core/records.hpp"
#include "core/timestamps.hpp"

namespace orvanta {

// An MPEC page that failed to load, or a predecessor that had to be computed.
struct ScanSkippedItem {
    std::string mpec;
    std::string url;
    std::string reason;
    bool operator==(const ScanSkippedItem&) const = default;
};

// The resume file keeps only the newest of the skipped items.
inline constexpr size_t SCAN_RESUME_MAX_SKIPPED = 500;

// Map form: "mpec", "url", "reason", in this order.
Json scan_skipped_item_to_json(const ScanSkippedItem& item);

struct ScanResume {
    std::vector<RecentMpec> entries;  // newest first, at most the limit
    std::vector<ScanSkippedItem> skipped;
};

// The stored scan, taken up only while the situation is the same: the stored date limit
// ("stop_before"; null and "" mean none) equals `stop_before` as timestamp text and the first
// readable stored entry is `newest_mpec`. Entries that cannot be read back are dropped; the
// stored "limit" is not compared. Gives the entries cut to `limit` and the stored skipped items
// (objects only, their values as text). A missing, unreadable or damaged file, or one from
// another situation, gives two empty lists, without a message.
ScanResume load_scan_resume(long limit, std::optional<Instant> stop_before, std::string_view newest_mpec);

// The resume file as JSON text: "updated_at", "limit", "stop_before", "loaded_count",
// "last_mpec", "stop_reason", "skipped" (the last SCAN_RESUME_MAX_SKIPPED), "recent_mpecs" (all,
// in their map form), pretty-printed like every JSON file of the program.
std::string scan_resume_text(long limit, std::optional<Instant> stop_before, const std::vector<RecentMpec>& entries,
                             const std::vector<ScanSkippedItem>& skipped, std::string_view stop_reason = "",
                             Instant updated_at = now_utc());

// Writes scan_resume_text atomically to cache/scan_resume.json.
void write_scan_resume(long limit, std::optional<Instant> stop_before, const std::vector<RecentMpec>& entries,
                       const std::vector<ScanSkippedItem>& skipped, std::string_view stop_reason = "");

// Writes the resume file after every step of a scan whose entries only grow at the end, without
// turning the whole list into text each time: each entry is formatted once. The file is the one
// write_scan_resume writes for the same arguments.
class ScanResumeWriter {
public:
    ScanResumeWriter(long limit, std::optional<Instant> stop_before);
    void write(const std::vector<RecentMpec>& entries, const std::vector<ScanSkippedItem>& skipped,
               std::string_view stop_reason = "");

private:
    long limit_;
    std::optional<Instant> stop_before_;
    std::vector<RecentMpec> formatted_;  // the entries already in entries_text_
    std::string entries_text_;           // their map forms, each preceded by ",\n" after the first
};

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
