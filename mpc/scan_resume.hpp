#pragma once
// The resume file of the recent-MPEC scan, cache/scan_resume.json: what the last scan collected,
// so that the next scan over the same index continues where it stopped.
#include <chrono>
#include <cstddef>
#include <functional>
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

// The steps of a running scan since its resume file (SCAN_RESUME_FILE) was last written whole,
// one line each.
inline constexpr std::string_view SCAN_RESUME_JOURNAL_FILE = "cache/scan_resume.journal";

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

// Writes scan_resume_text atomically to cache/scan_resume.json and removes its journal.
void write_scan_resume(long limit, std::optional<Instant> stop_before, const std::vector<RecentMpec>& entries,
                       const std::vector<ScanSkippedItem>& skipped, std::string_view stop_reason = "");

// The resume file as the scan left it: cache/scan_resume.json as JSON with the steps of its
// journal (cache/scan_resume.journal) applied, that is what the file holds once the journal is
// folded in. A journal line cut short by a crash, and every line after one that cannot be read,
// is left out; a journal that does not extend this very file (its first line names the file's
// size and digest) is ignored. No value without a file; read and syntax errors of the file throw.
std::optional<Json> read_scan_resume();

// Keeps the resume file of a running scan up to date after every step at a cost linear in the
// scan's length. A step that only adds entries and skipped items at the end goes to the journal
// as one line; any other change, a stop reason, and a journal grown as large as the file write the
// file whole (the journal folded in and removed), so that all writes together stay within a small
// multiple of the final file. Growth is told by the counts and by the first and last entry and
// the last skipped item written so far; the scan changes its lists otherwise only by putting
// entries in between or dropping skipped items, which always changes one of these. finish writes the file whole at the end. After a crash or a kill at
// any moment, read_scan_resume gives the state of the last write that returned, or the one before.
// Journal lines reach the disk in groups: a line is flushed (fsync) when at least a second has
// passed since the last flush, so that a power cut loses about the last second of steps (whole
// writes are flushed every time).
class ScanResumeWriter {
public:
    using Clock = std::chrono::steady_clock;
    ScanResumeWriter(long limit, std::optional<Instant> stop_before,
                     std::function<Clock::time_point()> now = Clock::now);
    void write(const std::vector<RecentMpec>& entries, const std::vector<ScanSkippedItem>& skipped,
               std::string_view stop_reason = "");
    // The file write_scan_resume writes for the same arguments; no journal is left.
    void finish(const std::vector<RecentMpec>& entries, const std::vector<ScanSkippedItem>& skipped,
                std::string_view stop_reason = "");

private:
    void write_whole(const std::vector<RecentMpec>& entries, const std::vector<ScanSkippedItem>& skipped,
                     std::string_view stop_reason);
    void append_step(const std::vector<RecentMpec>& entries, const std::vector<ScanSkippedItem>& skipped);

    long limit_;
    std::optional<Instant> stop_before_;
    std::function<Clock::time_point()> now_;
    Clock::time_point last_flush_;
    // What the file and its journal hold together; nothing until this scan first wrote the file.
    bool written_ = false;
    bool stop_reason_written_ = false;
    size_t entry_count_ = 0;
    std::optional<RecentMpec> first_entry_;
    std::optional<RecentMpec> last_entry_;
    size_t skipped_count_ = 0;
    std::optional<ScanSkippedItem> last_skipped_;
    size_t file_bytes_ = 0;
    size_t journal_bytes_ = 0;  // 0: the file has no journal yet
    std::string journal_header_;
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
