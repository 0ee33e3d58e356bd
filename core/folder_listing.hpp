#pragma once
// The names in one folder, read once, for the many look-ups of a cache load that would otherwise
// each ask the file system about a file that is mostly not there.
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>

namespace orvanta {

class FolderListing {
public:
    // Knows nothing: every name must be looked at (complete() is false).
    FolderListing() = default;
    // Lists `folder`; a missing folder lists nothing. Links count as what they point to; a
    // dangling link is not listed.
    explicit FolderListing(const std::filesystem::path& folder);

    // False for the listing that knows nothing, and when the folder exists but could not be read
    // through (no permission to list it, a read error): the listing then cannot say that a name is
    // missing, and callers look at their files themselves.
    bool complete() const { return complete_; }

    // Whether `name` is in the folder, as a file, a folder or anything else.
    bool contains(std::string_view name) const;
    // Whether `name` is a regular file in the folder.
    bool has_regular_file(std::string_view name) const;
    // Whether `path` lies directly in the listed folder, so that the listing can answer for it.
    bool covers(const std::filesystem::path& path) const { return path.parent_path() == folder_; }

private:
    std::filesystem::path folder_;
    bool complete_ = false;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_set<std::string, NameHash, std::equal_to<>> regular_files_;
    std::unordered_set<std::string, NameHash, std::equal_to<>> other_entries_;
};

}  // namespace orvanta
