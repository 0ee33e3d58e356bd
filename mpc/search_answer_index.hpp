#pragma once
// An index of the stored previous-designation search answers (cache/previous_designations/, one
// file per term), kept beside them in "_answered_terms.json": for each answer file its rows text
// under the file's identity (inode, size, modification time). A refresh that searches thousands of
// terms it asked about before then looks at each file's identity only, and reads a file only when
// the index does not know it as it is now.
//
// The index is a shortcut and never the only copy: a file that is missing is missing whatever the
// index says, a file whose identity changed is read again, and an entry whose file was modified no
// earlier than the index itself was written is not trusted (the file times are too coarse to tell
// two writes in the same instant apart). A missing or damaged index counts as empty, and the files
// then fill it again.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/json_io.hpp"

namespace orvanta {

class SearchAnswerIndex {
public:
    // Reads the index of `folder`; a missing or damaged index gives an empty one.
    explicit SearchAnswerIndex(std::filesystem::path folder);

    struct Lookup {
        bool exists = false;                 // the answer file is there
        std::optional<Json> rows_value;      // from the index: the answer's "neocp_prev_des" value
    };
    // Looks at the answer file `name` in the folder. When the index knows it as it is, the value
    // comes with it (a text, or null for an answer without a rows text); otherwise the caller
    // reads the file and tells the index with remember().
    Lookup look_up(std::string_view name) const;

    // After the answer file `name` was read or written with `answer`: notes it under the file's
    // present identity. A file that cannot be looked at is not noted.
    void remember(std::string_view name, const Json& answer);

    // Writes the index (atomically) when an entry was added or changed; the refresh calls it after
    // its searches. Gives false when the index could not be written (the next refresh then reads
    // the files that are missing from it); throws nothing.
    bool save();

    // The index file of a folder of stored answers.
    static std::filesystem::path index_path(const std::filesystem::path& folder);

    // The "neocp_prev_des" value of a stored answer as the index keeps it: the text, or null when
    // the answer is no object or the value is missing or no text.
    static Json rows_value_of(const Json& answer);

private:
    struct Entry {
        unsigned long long inode = 0;
        long long size = 0;
        long long modified_ns = 0;
        Json rows_value;
        bool trusted = false;  // read from the index and older than the index file
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    std::filesystem::path folder_;
    std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries_;
    bool changed_ = false;
};

}  // namespace orvanta
