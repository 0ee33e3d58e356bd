#include "mpc/scan_resume.hpp"

#include <cmath>
#include <filesystem>
#include <limits>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "mpc/recent_mpecs.hpp"

namespace orvanta {

namespace {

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
    if (text.empty()) return std::nullopt;
    return text;
}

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
    out += Json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// One entry of "recent_mpecs" as it stands in the pretty-printed file (two levels deep).
void append_entry_text(std::string& out, const RecentMpec& entry) {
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
    Json head = Json::object();
    head["updated_at"] = iso_text(updated_at);
    head["limit"] = limit;
    head["stop_before"] = stop_before ? Json(iso_text(*stop_before)) : Json(nullptr);
    head["loaded_count"] = entries.size();
    head["last_mpec"] = entries.empty() ? std::string() : entries.back().mpec;
    head["stop_reason"] = std::string(stop_reason);
    Json kept = Json::array();
    const size_t first = skipped.size() > SCAN_RESUME_MAX_SKIPPED ? skipped.size() - SCAN_RESUME_MAX_SKIPPED : 0;
    for (size_t i = first; i < skipped.size(); ++i) kept.push_back(scan_skipped_item_to_json(skipped[i]));
    head["skipped"] = std::move(kept);
    return head;
}

// The head and the formatted entries joined into the text dump_pretty gives for the whole object.
std::string join_resume_text(const Json& head, const std::string& entries_text) {
    std::string text = dump_pretty(head);
    text.resize(text.size() - 2);  // the closing "\n}"
    if (entries_text.empty()) {
        text += ",\n  \"recent_mpecs\": []\n}";
    } else {
        text += ",\n  \"recent_mpecs\": [\n";
        text += entries_text;
        text += "\n  ]\n}";
    }
    return text;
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
    const auto path = at_root(SCAN_RESUME_FILE);
    Json stored;
    try {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) return none;
        stored = read_json_file(path);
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
    if (resume.entries.empty() || resume.entries.front().mpec != newest_mpec) return none;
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
        if (!entries_text.empty()) entries_text += ",\n";
        append_entry_text(entries_text, entry);
    }
    return join_resume_text(resume_head(limit, stop_before, entries, skipped, stop_reason, updated_at), entries_text);
}

void write_scan_resume(long limit, std::optional<Instant> stop_before, const std::vector<RecentMpec>& entries,
                       const std::vector<ScanSkippedItem>& skipped, std::string_view stop_reason) {
    write_file_atomic(at_root(SCAN_RESUME_FILE),
                      scan_resume_text(limit, stop_before, entries, skipped, stop_reason, now_utc()));
}

ScanResumeWriter::ScanResumeWriter(long limit, std::optional<Instant> stop_before)
    : limit_(limit), stop_before_(stop_before) {}

void ScanResumeWriter::write(const std::vector<RecentMpec>& entries, const std::vector<ScanSkippedItem>& skipped,
                             std::string_view stop_reason) {
    // Only growth at the end is added to the formatted text; any other change formats anew.
    const size_t done = formatted_.size();
    const bool grown = done <= entries.size() &&
                       (done == 0 || (entries.front() == formatted_.front() && entries[done - 1] == formatted_.back()));
    if (!grown) {
        formatted_.clear();
        entries_text_.clear();
    }
    for (size_t i = formatted_.size(); i < entries.size(); ++i) {
        if (!entries_text_.empty()) entries_text_ += ",\n";
        append_entry_text(entries_text_, entries[i]);
        formatted_.push_back(entries[i]);
    }
    write_file_atomic(
        at_root(SCAN_RESUME_FILE),
        join_resume_text(resume_head(limit_, stop_before_, entries, skipped, stop_reason, now_utc()), entries_text_));
}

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
    long stored_loaded = 0;
    if (loaded != stored.end() && loaded->is_number()) {
        // A float or a number beyond the range counts by its whole part, within the range.
        const double value = loaded->get<double>();
        if (loaded->is_number_integer() && !loaded->is_number_unsigned()) {
            stored_loaded = loaded->get<long>();
        } else if (std::isfinite(value)) {
            constexpr double max_long = static_cast<double>(std::numeric_limits<long>::max());
            stored_loaded = value >= max_long    ? std::numeric_limits<long>::max()
                            : value <= -max_long ? -std::numeric_limits<long>::max()
                                                 : static_cast<long>(value);
        }
    }
    if (stored_loaded != 0) {
        summary.loaded_count = stored_loaded;
    } else if (entries != stored.end() && entries->is_array()) {
        summary.loaded_count = static_cast<long>(entries->size());
    }
    const auto skipped = stored.find("skipped");
    if (skipped != stored.end() && skipped->is_array()) summary.skipped_count = static_cast<long>(skipped->size());
    const auto reason = stored.find("stop_reason");
    if (reason != stored.end()) summary.stop_reason = json_text(*reason);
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
