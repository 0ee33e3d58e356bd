/*
 * Caches, for the answer files of one folder, each file's "neocp_prev_des" string in an index file
 * in that folder, checked against each file's inode, size and modification time in nanoseconds.
 * The constructor loads the index, and look_up serves a cached value only for an unchanged file
 * whose entry is trusted. remember records what a caller read from a file, and save writes the
 * index back atomically when something was remembered. A look_up without a value leaves the file
 * to its caller's reading, and the result can then be passed to remember.
 */
#include "mpc/search_answer_index.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/file_io.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view INDEX_NAME = "_answered_terms.json";
// An index with another version is ignored whole by the constructor.
constexpr int INDEX_VERSION = 1;
constexpr std::string_view ROWS_KEY = "neocp_prev_des";

// Only inode, size and time are compared, so a file of the same name rewritten elsewhere and moved
// in differs by inode.
struct FileIdentity {
    unsigned long long inode = 0;
    long long size = 0;
    long long modified_ns = 0;
};

std::optional<FileIdentity> identity_of(const fs::path& path) {
    struct stat info {};
    // Only regular files get an identity; a missing path, a directory or a failed stat give none.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileIdentity{static_cast<unsigned long long>(info.st_ino), static_cast<long long>(info.st_size),
                        static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec};
}

}  // namespace

fs::path SearchAnswerIndex::index_path(const fs::path& folder) { return folder / std::string(INDEX_NAME); }

Json SearchAnswerIndex::rows_value_of(const Json& answer) {
    // An answer that is not an object with a string under ROWS_KEY gives null.
    if (!answer.is_object()) return nullptr;
    const auto value = answer.find(ROWS_KEY);
    if (value == answer.end() || !value->is_string()) return nullptr;
    return *value;
}

SearchAnswerIndex::SearchAnswerIndex(fs::path folder) : folder_(std::move(folder)) {
    const fs::path path = index_path(folder_);
    const auto index_identity = identity_of(path);
    // A missing, damaged or other-version index leaves the cache empty.
    if (!index_identity) return;
    Json index;
    try {
        index = parse_json(read_file_bytes(path));
    } catch (const std::exception&) {
        return;  // damaged or unreadable: the answer files fill it again
    }
    if (!index.is_object() || index.value("version", 0) != INDEX_VERSION) return;
    // A list, not an object: thousands of keys in an object are slow to read in key order.
    const auto answers = index.find("answers");
    if (answers == index.end() || !answers->is_array()) return;
    for (const Json& item : *answers) {
        // Each row must be [name, inode, size, time, value] with these types. A malformed row is
        // skipped on its own, and for a repeated name the later row wins.
        if (!item.is_array() || item.size() != 5 || !item[0].is_string() || !item[1].is_number_unsigned() ||
            !item[2].is_number_integer() || !item[3].is_number_integer() || !(item[4].is_string() || item[4].is_null())) {
            continue;
        }
        Entry entry;
        entry.inode = item[1].get<unsigned long long>();
        entry.size = item[2].get<long long>();
        entry.modified_ns = item[3].get<long long>();
        entry.rows_value = item[4];
        // Trusted only if the file is dated strictly before the index itself: an index dated 100
        // ns trusts an entry at 99 ns but not one at 100 ns, which look_up then does not serve.
        entry.trusted = entry.modified_ns < index_identity->modified_ns;
        entries_.insert_or_assign(item[0].get<std::string>(), std::move(entry));
    }
}

SearchAnswerIndex::Lookup SearchAnswerIndex::look_up(std::string_view name) const {
    Lookup lookup;
    const auto identity = identity_of(folder_ / std::string(name));
    // Anything that is not a plain file is left to the caller's own reading, as before.
    if (!identity) {
        std::error_code error;
        // Reports whether the name exists at all, as a directory for instance; an error counts as
        // not existing.
        lookup.exists = fs::exists(folder_ / std::string(name), error);
        return lookup;
    }
    lookup.exists = true;
    const auto found = entries_.find(name);
    if (found == entries_.end()) return lookup;
    const Entry& entry = found->second;
    // All three identity fields must match a trusted entry; any difference leaves rows_value as
    // Lookup gives it by default.
    if (entry.trusted && entry.inode == identity->inode && entry.size == identity->size &&
        entry.modified_ns == identity->modified_ns) {
        lookup.rows_value = entry.rows_value;
    }
    return lookup;
}

void SearchAnswerIndex::remember(std::string_view name, const Json& answer) {
    const auto identity = identity_of(folder_ / std::string(name));
    // A file that is gone or not regular is not remembered.
    if (!identity) return;
    Entry entry;
    entry.inode = identity->inode;
    entry.size = identity->size;
    entry.modified_ns = identity->modified_ns;
    entry.rows_value = rows_value_of(answer);
    const auto found = entries_.find(name);
    if (found != entries_.end()) {
        const Entry& known = found->second;
        // Read again only because it was too new to be trusted: the index already says this.
        if (known.inode == entry.inode && known.size == entry.size && known.modified_ns == entry.modified_ns &&
            known.rows_value == entry.rows_value) {
            return;
        }
    }
    entries_.insert_or_assign(std::string(name), std::move(entry));
    // Marks the index for the next save.
    changed_ = true;
}

bool SearchAnswerIndex::save() {
    // With nothing remembered since the last successful save, nothing is written, and the call
    // counts as success.
    if (!changed_) return true;
    std::vector<const std::pair<const std::string, Entry>*> sorted;
    sorted.reserve(entries_.size());
    for (const auto& item : entries_) sorted.push_back(&item);
    // Sorted by name so that the same entries always give the same file.
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    Json answers = Json::array();
    for (const auto* item : sorted) {
        const Entry& entry = item->second;
        answers.push_back(Json::array({item->first, entry.inode, entry.size, entry.modified_ns, entry.rows_value}));
    }
    Json index = Json::object();
    index["version"] = INDEX_VERSION;
    index["answers"] = std::move(answers);
    try {
        write_file_atomic(index_path(folder_), index.dump(-1, ' ', false, Json::error_handler_t::replace));
    } catch (const std::exception&) {
        // A failed write returns false and keeps changed_ set, so a later save tries again.
        return false;
    }
    changed_ = false;
    return true;
}

}  // namespace orvanta
