/*
 * Keeps the scan's resume file as JSON text built by hand, so that the same values and time always
 * give the same bytes, next to an append-only journal of steps that read_scan_resume folds back
 * in. ScanResumeWriter decides on each call between rewriting the whole file (write_whole, which
 * also drops the journal and prepares a new header) and appending one step line (append_step).
 * apply_journal accepts a journal only when its first line names the size and digest of the exact
 * file text it extends. load_scan_resume and the summary both read through read_scan_resume, so
 * they see the journal's steps. The summary is kept in a memo, keyed by file identities and
 * guarded by a mutex.
 */
#include "mpc/scan_resume.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/text_digest.hpp"
#include "mpc/recent_mpecs.hpp"

namespace orvanta {

namespace {

// Gives the text of a stored value: a string as it stands, null as "", and anything else as its
// compact dump with invalid UTF-8 replaced, so the number 42 gives "42".
std::string json_text(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The stored date limit as text; null and "" are none.
std::optional<std::string> stored_date_limit(const Json& stored) {
    const auto it = stored.find("stop_before");
    if (it == stored.end() || it->is_null()) return std::nullopt;
    std::string text = json_text(*it);
    // An empty string counts like a missing key, so "" and null both mean no date limit.
    if (text.empty()) return std::nullopt;
    return text;
}

// Reads the stored skipped items leniently. Non-objects are dropped, missing keys stay empty and
// non-string values become their JSON text. A missing or non-array "skipped" gives an empty list.
std::vector<ScanSkippedItem> skipped_from_json(const Json& stored) {
    std::vector<ScanSkippedItem> items;
    const auto it = stored.find("skipped");
    if (it == stored.end() || !it->is_array()) return items;
    for (const Json& value : *it) {
        if (!value.is_object()) continue;
        ScanSkippedItem item;
        if (const auto mpec = value.find("mpec"); mpec != value.end()) item.mpec = json_text(*mpec);
        if (const auto url = value.find("url"); url != value.end()) item.url = json_text(*url);
        if (const auto reason = value.find("reason"); reason != value.end()) item.reason = json_text(*reason);
        items.push_back(std::move(item));
    }
    return items;
}

// A JSON string as dump_pretty writes it.
void append_quoted(std::string& out, const std::string& text) {
    // The dump includes the surrounding quotes and escapes, so the value can be placed directly
    // after a key.
    out += Json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// One entry of "recent_mpecs" as it stands in the pretty-printed file (two levels deep).
void append_entry_text(std::string& out, const RecentMpec& entry) {
    // Four spaces indent the object and six its keys, the depth of an array inside the top-level
    // object. Keys come in a fixed order, and no separator is added here; scan_resume_text puts
    // ",\n" between entries.
    out += "    {\n      \"mpec\": ";
    append_quoted(out, entry.mpec);
    out += ",\n      \"title\": ";
    append_quoted(out, entry.title);
    out += ",\n      \"link\": ";
    append_quoted(out, entry.link);
    out += ",\n      \"listed_date\": ";
    append_quoted(out, entry.listed_date);
    out += "\n    }";
}

// Everything before "recent_mpecs", as an object.
Json resume_head(long limit, std::optional<Instant> stop_before, const std::vector<RecentMpec>& entries,
                 const std::vector<ScanSkippedItem>& skipped, std::string_view stop_reason, Instant updated_at) {
    // loaded_count and last_mpec come from the full entry list: three entries give 3 and the third
    // entry's mpec, while none give 0 and "".
    Json head = Json::object();
    head["updated_at"] = iso_text(updated_at);
    head["limit"] = limit;
    head["stop_before"] = stop_before ? Json(iso_text(*stop_before)) : Json(nullptr);
    head["loaded_count"] = entries.size();
    head["last_mpec"] = entries.empty() ? std::string() : entries.back().mpec;
    head["stop_reason"] = std::string(stop_reason);
    Json kept = Json::array();
    // Keeps the newest items from the end. With 520 skipped, first is 20 and items 20 to 519 are
    // kept; with 500 or fewer, first is 0 and all are kept.
    const size_t first = skipped.size() > SCAN_RESUME_MAX_SKIPPED ? skipped.size() - SCAN_RESUME_MAX_SKIPPED : 0;
    for (size_t i = first; i < skipped.size(); ++i) kept.push_back(scan_skipped_item_to_json(skipped[i]));
    head["skipped"] = std::move(kept);
    return head;
}

// The head and the formatted entries joined into the text dump_pretty gives for the whole object.
std::string join_resume_text(const Json& head, const std::string& entries_text) {
    // The head always holds seven keys, so the comma added after its cut-off closing brace never
    // follows an empty object, and "recent_mpecs" always ends up as the last key.
    std::string text = dump_pretty(head);
    text.resize(text.size() - 2);  // the closing "\n}"
    // No entries gives [] on the key's own line instead of an opened and closed block.
    if (entries_text.empty()) {
        text += ",\n  \"recent_mpecs\": []\n}";
    } else {
        text += ",\n  \"recent_mpecs\": [\n";
        text += entries_text;
        text += "\n  ]\n}";
    }
    return text;
}

// A journal grown this large is folded in even while the file is smaller, so that a short scan
// does not rewrite its small file every few steps.
constexpr size_t JOURNAL_FOLD_FLOOR = 64 * 1024;

std::filesystem::path journal_path() { return at_root(SCAN_RESUME_JOURNAL_FILE); }

// This is the journal's first line. apply_journal compares it as a whole value, so any change to
// the file's text leaves an older journal unapplied.
Json journal_header(std::string_view resume_text) {
    Json header = Json::object();
    header["resume_size"] = resume_text.size();
    header["resume_digest"] = text_digest(resume_text);
    return header;
}

// A single-line dump escapes the newlines inside strings, so one step always stays on one journal
// line.
std::string compact(const Json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Applies the journal's steps to `stored`, the parsed resume file whose text is `resume_text`.
void apply_journal(Json& stored, std::string_view resume_text) {
    std::string journal;
    try {
        std::error_code error;
        // A missing or unreadable journal leaves the stored values untouched.
        if (!std::filesystem::is_regular_file(journal_path(), error)) return;
        journal = read_file_bytes(journal_path());
    } catch (const std::exception&) {
        return;
    }
    const auto entries = stored.find("recent_mpecs");
    const auto skipped = stored.find("skipped");
    // Without both arrays there is nothing to append to, so even a valid journal is not applied.
    if (entries == stored.end() || !entries->is_array() || skipped == stored.end() || !skipped->is_array()) return;

    std::string_view rest = journal;
    bool header_read = false;
    bool applied = false;
    Json updated_at;
    // Only whole lines count: a line without its line break was cut short.
    for (size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        Json step;
        try {
            step = parse_json(line);
        } catch (const std::exception&) {
            // A line that does not parse ends the replay: it and every later line are left out,
            // even readable ones.
            break;
        }
        if (!step.is_object()) break;
        if (!header_read) {
            // A first line that is not exactly this text's header means the journal extends some
            // other file text, so nothing is applied.
            if (step != journal_header(resume_text)) return;
            header_read = true;
            continue;
        }
        // Steps only append. Entries are taken as they stand and are checked later, for instance
        // by recent_mpec_from_dict in load_scan_resume.
        if (const auto added = step.find("entries"); added != step.end() && added->is_array()) {
            for (const Json& entry : *added) entries->push_back(entry);
        }
        if (const auto added = step.find("skipped"); added != step.end() && added->is_array()) {
            for (const Json& item : *added) skipped->push_back(item);
        }
        // Each applied step with a time overwrites the previous one, so updated_at ends as the
        // newest step's time.
        if (const auto time = step.find("time"); time != step.end()) updated_at = *time;
        applied = true;
    }
    // A header with no steps after it changes nothing, not even the derived keys.
    if (!applied) return;
    // Trims to the newest SCAN_RESUME_MAX_SKIPPED, as resume_head does for a whole write.
    if (skipped->size() > SCAN_RESUME_MAX_SKIPPED) {
        skipped->erase(skipped->begin(), skipped->end() - static_cast<std::ptrdiff_t>(SCAN_RESUME_MAX_SKIPPED));
    }
    const size_t count = entries->size();
    const Json* last = entries->empty() ? nullptr : &entries->back();
    // Taken from the last entry's mpec, or "" when the list is empty or the last entry is not an
    // object with an mpec.
    std::string last_mpec = last && last->is_object() && last->contains("mpec") ? json_text((*last)["mpec"]) : "";
    // (The keys below may be new in a hand-made file, so no iterator into `stored` is used after them.)
    if (!updated_at.is_null()) stored["updated_at"] = std::move(updated_at);
    // Recounted from the grown array, so the file's own loaded_count is replaced rather than added
    // to.
    stored["loaded_count"] = count;
    stored["last_mpec"] = std::move(last_mpec);
}

void remove_journal() {
    // A missing journal is not an error, and any removal error is ignored.
    std::error_code ignored;
    std::filesystem::remove(journal_path(), ignored);
}

// The stored file's text when it holds exactly these values apart from the time of its last
// change ("updated_at", the first key); nothing otherwise.
std::optional<std::string> unchanged_resume_text(long limit, std::optional<Instant> stop_before,
                                                 const std::vector<RecentMpec>& entries,
                                                 const std::vector<ScanSkippedItem>& skipped,
                                                 std::string_view stop_reason) {
    auto stored = read_text_file_if_exists(at_root(SCAN_RESUME_FILE));
    if (!stored) return std::nullopt;
    constexpr std::string_view KEY = "\"updated_at\": \"";
    const size_t key = stored->find(KEY);
    // The key must stand near the start, where the object's first key is written, so matching text
    // inside a later value is not taken for it.
    if (key == std::string::npos || key > 16) return std::nullopt;
    const size_t start = key + KEY.size();
    const size_t end = stored->find('"', start);
    if (end == std::string::npos) return std::nullopt;
    // Rebuilding with the stored time reproduces the file only if iso_text gives back the same
    // text for this parsed time. Otherwise the file counts as changed and is rewritten.
    const auto updated_at = parse_iso_datetime(std::string_view(*stored).substr(start, end - start));
    if (!updated_at) return std::nullopt;
    // Comparing the whole texts checks every field at once, so only the time of the last change
    // may differ.
    if (scan_resume_text(limit, stop_before, entries, skipped, stop_reason, *updated_at) != *stored) {
        return std::nullopt;
    }
    return stored;
}

}  // namespace

Json scan_skipped_item_to_json(const ScanSkippedItem& item) {
    Json value = Json::object();
    value["mpec"] = item.mpec;
    value["url"] = item.url;
    value["reason"] = item.reason;
    return value;
}

ScanResume load_scan_resume(long limit, std::optional<Instant> stop_before, std::string_view newest_mpec) {
    ScanResume none;
    Json stored;
    try {
        std::error_code error;
        // Checked first, so that a missing path or a directory gives none without reading. Read
        // and parse errors, which read_scan_resume throws, give none as well.
        if (!std::filesystem::is_regular_file(at_root(SCAN_RESUME_FILE), error)) return none;
        auto read = read_scan_resume();
        if (!read) return none;
        stored = std::move(*read);
    } catch (const std::exception&) {
        return none;
    }
    if (!stored.is_object()) return none;
    if (stored_date_limit(stored) != iso_or_none(stop_before)) return none;
    const auto list = stored.find("recent_mpecs");
    if (list == stored.end() || !list->is_array() || list->empty()) return none;

    ScanResume resume;
    for (const Json& value : *list) {
        if (auto entry = recent_mpec_from_dict(value)) resume.entries.push_back(std::move(*entry));
    }
    // The stored list must still begin with the index's current newest MPEC; if the top of the
    // index changed, nothing is taken up.
    if (resume.entries.empty() || resume.entries.front().mpec != newest_mpec) return none;
    // A limit of 0 or less keeps no entries, but the stored skipped items are still returned.
    const size_t keep = limit > 0 ? static_cast<size_t>(limit) : 0;
    if (resume.entries.size() > keep) resume.entries.resize(keep);
    resume.skipped = skipped_from_json(stored);
    return resume;
}

std::string scan_resume_text(long limit, std::optional<Instant> stop_before, const std::vector<RecentMpec>& entries,
                             const std::vector<ScanSkippedItem>& skipped, std::string_view stop_reason,
                             Instant updated_at) {
    std::string entries_text;
    for (const RecentMpec& entry : entries) {
        // Entries are joined with ",\n"; no entries leave the text empty, which join_resume_text
        // writes as [].
        if (!entries_text.empty()) entries_text += ",\n";
        append_entry_text(entries_text, entry);
    }
    return join_resume_text(resume_head(limit, stop_before, entries, skipped, stop_reason, updated_at), entries_text);
}

void write_scan_resume(long limit, std::optional<Instant> stop_before, const std::vector<RecentMpec>& entries,
                       const std::vector<ScanSkippedItem>& skipped, std::string_view stop_reason) {
    // The file is replaced before the journal is removed. A journal left by a crash in between is
    // checked by apply_journal against the new text's size and digest.
    write_file_atomic(at_root(SCAN_RESUME_FILE),
                      scan_resume_text(limit, stop_before, entries, skipped, stop_reason, now_utc()));
    remove_journal();
}

std::optional<Json> read_scan_resume() {
    const auto path = at_root(SCAN_RESUME_FILE);
    std::error_code error;
    // No file gives no value; past this point, read and parse errors reach the caller.
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    const std::string text = read_file_bytes(path);
    Json stored = parse_json(text);
    // The journal is checked against the raw text just read, the same bytes its header's size and
    // digest describe.
    if (stored.is_object()) apply_journal(stored, text);
    return stored;
}

// last_flush_ calls now_, so now_ must be initialised first, which the member order in the class
// ensures; the flush timer starts at construction.
ScanResumeWriter::ScanResumeWriter(long limit, std::optional<Instant> stop_before,
                                   std::function<Clock::time_point()> now)
    : limit_(limit), stop_before_(stop_before), now_(std::move(now)), last_flush_(now_()) {}

void ScanResumeWriter::write(const std::vector<RecentMpec>& entries, const std::vector<ScanSkippedItem>& skipped,
                             std::string_view stop_reason) {
    // The lists count as grown when they only got longer and their recorded ends are unchanged.
    // For example, after 10 entries were written, a list of 12 whose first entry and entry 9 equal
    // the recorded first and last is grown, and entries 10 and 11 then go to the journal.
    const bool entries_grown =
        entry_count_ <= entries.size() &&
        (entry_count_ == 0 || (entries.front() == *first_entry_ && entries[entry_count_ - 1] == *last_entry_));
    const bool skipped_grown = skipped_count_ <= skipped.size() &&
                               (skipped_count_ == 0 || skipped[skipped_count_ - 1] == *last_skipped_);
    // Writes whole on the scan's first write, on a change other than growth at the end, on a stop
    // reason now or one written before (the next file must drop it), and on a journal as large as
    // the file. The lowest fold size is 64 KiB: a 10 KB file folds its journal at 64 KiB, a 200 KB
    // file at 200 KB.
    if (!written_ || !entries_grown || !skipped_grown || !stop_reason.empty() || stop_reason_written_ ||
        journal_bytes_ >= std::max(file_bytes_, JOURNAL_FOLD_FLOOR)) {
        write_whole(entries, skipped, stop_reason);
        return;
    }
    if (entries.size() == entry_count_ && skipped.size() == skipped_count_) return;  // nothing new
    append_step(entries, skipped);
}

void ScanResumeWriter::finish(const std::vector<RecentMpec>& entries, const std::vector<ScanSkippedItem>& skipped,
                              std::string_view stop_reason) {
    // Always writes whole, which also removes the journal.
    write_whole(entries, skipped, stop_reason);
}

void ScanResumeWriter::write_whole(const std::vector<RecentMpec>& entries,
                                   const std::vector<ScanSkippedItem>& skipped, std::string_view stop_reason) {
    std::string text = scan_resume_text(limit_, stop_before_, entries, skipped, stop_reason, now_utc());
    // A file that already says the same (a refresh that took up the stored scan and found nothing
    // new) stays as it is, with the time it was last changed.
    std::optional<std::string> unchanged;
    // Only without a journal is the file on disk compared; with one, the file alone holds an older
    // state, so the comparison is skipped and the file is rewritten.
    if (journal_bytes_ == 0) unchanged = unchanged_resume_text(limit_, stop_before_, entries, skipped, stop_reason);
    if (unchanged) {
        // The kept text, not the freshly built one, is what file_bytes_ and the journal header are
        // taken from. This way later journal lines extend the bytes actually on disk.
        text = std::move(*unchanged);
    } else {
        write_file_atomic(at_root(SCAN_RESUME_FILE), text);
    }
    // A whole write counts as a flush, so the one-second journal timer restarts here.
    last_flush_ = now_();
    // From here on a journal left over names another file and is ignored; it is removed only to
    // keep the folder tidy.
    remove_journal();
    written_ = true;
    // Remembered so that the next write, with or without a reason, goes whole again.
    stop_reason_written_ = !stop_reason.empty();
    entry_count_ = entries.size();
    // The first and last entries and the last skipped item are what write compares against next
    // time; empty lists leave them unset.
    first_entry_.reset();
    last_entry_.reset();
    if (!entries.empty()) {
        first_entry_ = entries.front();
        last_entry_ = entries.back();
    }
    skipped_count_ = skipped.size();
    last_skipped_.reset();
    if (!skipped.empty()) last_skipped_ = skipped.back();
    // Sets the fold threshold that write compares journal_bytes_ against.
    file_bytes_ = text.size();
    journal_bytes_ = 0;
    // The header for a journal on this exact text; it is written only together with the first
    // step.
    journal_header_ = compact(journal_header(text)) + "\n";
}

void ScanResumeWriter::append_step(const std::vector<RecentMpec>& entries,
                                   const std::vector<ScanSkippedItem>& skipped) {
    Json step = Json::object();
    // Each step carries its time, and apply_journal takes updated_at from the last step it
    // applies.
    step["time"] = iso_text(now_utc());
    // Only the new tails go out: with 10 entries recorded and 12 given, indices 10 and 11 are
    // written. A list that did not grow adds no key.
    if (entries.size() > entry_count_) {
        Json added = Json::array();
        for (size_t i = entry_count_; i < entries.size(); ++i) added.push_back(recent_mpec_to_json(entries[i]));
        step["entries"] = std::move(added);
    }
    if (skipped.size() > skipped_count_) {
        Json added = Json::array();
        for (size_t i = skipped_count_; i < skipped.size(); ++i) added.push_back(scan_skipped_item_to_json(skipped[i]));
        step["skipped"] = std::move(added);
    }
    const std::string line = compact(step) + "\n";
    if (journal_bytes_ == 0) {
        // A new journal comes whole with its first step, so that it never lacks its first line.
        write_file_atomic(journal_path(), journal_header_ + line);
        // journal_bytes_ becomes non-zero here, which sends the next steps to the append branch
        // and turns off the unchanged check in write_whole.
        journal_bytes_ = journal_header_.size() + line.size();
        last_flush_ = now_();
    } else {
        const Clock::time_point now = now_();
        // Syncs only once a second has passed since the last flush. With a flush at 0 s, a step at
        // 0.4 s is appended without sync, and one at 1.1 s is synced and restarts the timer.
        const bool flush = now - last_flush_ >= std::chrono::seconds(1);
        append_to_file(journal_path(), line, flush ? AppendSync::flush : AppendSync::none);
        if (flush) last_flush_ = now;
        journal_bytes_ += line.size();
    }
    // The counts and ends are updated only after the line is written, so if the write throws, the
    // writer still describes the previous state.
    entry_count_ = entries.size();
    // first_entry_ is set only when it is missing, because steps only add at the end and cannot
    // change the first entry.
    if (!first_entry_ && !entries.empty()) first_entry_ = entries.front();
    if (!entries.empty()) last_entry_ = entries.back();
    skipped_count_ = skipped.size();
    if (!skipped.empty()) last_skipped_ = skipped.back();
}

namespace {

ScanResumeSummary read_scan_resume_summary() {
    ScanResumeSummary summary;
    Json stored;
    try {
        auto read = read_scan_resume();
        if (!read) return summary;
        stored = std::move(*read);
    } catch (const std::exception&) {
        // A read or parse error gives this message with zero counts, while a missing file or a
        // non-object gives the defaults.
        summary.stop_reason = "Scan-Resume konnte nicht gelesen werden";
        return summary;
    }
    if (!stored.is_object()) return summary;
    const auto entries = stored.find("recent_mpecs");
    const auto loaded = stored.find("loaded_count");
    long stored_loaded = 0;
    if (loaded != stored.end() && loaded->is_number()) {
        // A float or a number beyond the range counts by its whole part, within the range.
        const double value = loaded->get<double>();
        // Signed integers are taken directly. Non-negative parsed integers are stored as unsigned
        // by nlohmann, so they, like floats, go through double and are clamped: 3.7 gives 3, 1e30
        // gives the long maximum, and NaN or infinity stays 0.
        if (loaded->is_number_integer() && !loaded->is_number_unsigned()) {
            stored_loaded = loaded->get<long>();
        } else if (std::isfinite(value)) {
            constexpr double max_long = static_cast<double>(std::numeric_limits<long>::max());
            stored_loaded = value >= max_long    ? std::numeric_limits<long>::max()
                            : value <= -max_long ? -std::numeric_limits<long>::max()
                                                 : static_cast<long>(value);
        }
    }
    // A count of 0, or a missing or non-numeric one, falls back to the length of recent_mpecs; a
    // negative count is kept as it is.
    if (stored_loaded != 0) {
        summary.loaded_count = stored_loaded;
    } else if (entries != stored.end() && entries->is_array()) {
        summary.loaded_count = static_cast<long>(entries->size());
    }
    const auto skipped = stored.find("skipped");
    // Writes by this code trim the array, so the count is at most SCAN_RESUME_MAX_SKIPPED for such
    // files.
    if (skipped != stored.end() && skipped->is_array()) summary.skipped_count = static_cast<long>(skipped->size());
    const auto reason = stored.find("stop_reason");
    // Any value type is accepted: null gives "" and a number gives its text.
    if (reason != stored.end()) summary.stop_reason = json_text(*reason);
    return summary;
}

// What identifies the resume file and its journal as they are: a rewrite (a new file by rename) or
// an append changes it.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified_ns = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identity_of(const std::filesystem::path& path) {
    struct stat info {};
    // A failed stat gives the all-zero identity, so every missing file equals every other missing
    // one, with exists false.
    if (::stat(path.c_str(), &info) != 0) return {};
    // Combines seconds and nanoseconds: 12 s and 5 ns give 12000000005.
    return {true, info.st_dev, info.st_ino, info.st_size,
            static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec};
}

long long wall_clock_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// File times come from a clock that lags the wall clock by up to a tick: a file dated later than
// this before a summary was read may have changed without a new date, and is read again.
constexpr long long TIME_MARGIN_NS = 50'000'000;

// The last summary read, with the files it was read from. A refresh asks for the summary several
// times (its statistics, and twice in the cache write), and the file of a long scan holds thousands
// of entries: unchanged files are not read again.
struct SummaryMemo {
    std::string path;
    FileIdentity resume;
    FileIdentity journal;
    // Wall-clock time taken before the files were examined for this read.
    long long read_at_ns = 0;
    ScanResumeSummary summary;
};
// Held only while the memo is checked or replaced, never during the read itself.
std::mutex summary_memo_mutex;
std::optional<SummaryMemo> summary_memo;

}  // namespace

ScanResumeSummary scan_resume_summary() {
    // Taken before the stats, so the memo's read time is never later than the file state it
    // records.
    const long long now_ns = wall_clock_ns();
    const auto path = at_root(SCAN_RESUME_FILE);
    const FileIdentity resume = identity_of(path);
    const FileIdentity journal = identity_of(journal_path());
    // A file is settled when it is absent or dated more than TIME_MARGIN_NS before the memo's
    // read. A memo read at time T trusts a file dated 60 ms before T but not one dated 10 ms
    // before, which is read again and stored with a later read time.
    const auto settled = [&](const FileIdentity& file, long long read_at_ns) {
        return !file.exists || file.modified_ns < read_at_ns - TIME_MARGIN_NS;
    };
    {
        const std::lock_guard lock(summary_memo_mutex);
        // The memo is used only for the same path, with both identities equal and both files
        // settled.
        if (summary_memo && summary_memo->path == path.string() && summary_memo->resume == resume &&
            summary_memo->journal == journal && settled(resume, summary_memo->read_at_ns) &&
            settled(journal, summary_memo->read_at_ns)) {
            return summary_memo->summary;
        }
    }
    // Read outside the lock: two threads may both read, and the last to finish replaces the memo.
    ScanResumeSummary summary = read_scan_resume_summary();
    // Stored only when neither file changed during the read, so the memo does not pair a summary
    // with identities it was not read from.
    if (identity_of(path) == resume && identity_of(journal_path()) == journal) {
        const std::lock_guard lock(summary_memo_mutex);
        summary_memo = SummaryMemo{path.string(), resume, journal, now_ns, summary};
    }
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
