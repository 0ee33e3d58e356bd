#pragma once
// Removing parts of the cache without ever touching anything outside the program folder.
#include <filesystem>
#include <string>
#include <vector>

namespace orvanta {

// What one removal did: entries (files, links, folders) removed, and entries that could not be
// removed and stay (a folder that stays only because something inside it stayed is not counted
// again).
struct CacheRemoval {
    long removed = 0;
    long failed = 0;
};

// The paths without repetitions, two paths being the same when they resolve to the same absolute
// path (links and "." / ".." resolved as far as the path exists); the first one stays, the order
// stays. Existence is not tested.
std::vector<std::filesystem::path> unique_existing_paths(const std::vector<std::filesystem::path>& paths);

// Whether `path` lies strictly below `root`, compared component by component ("/x/orvanta2" is
// not below "/x/orvanta", and neither is "/x/orvanta" itself). Both are taken as they are.
bool path_is_below(const std::filesystem::path& path, const std::filesystem::path& root);

// Deletes a file, a link (as a link, never what it points to) or a folder with everything below
// it; nothing when the path does not exist. A relative path is taken below the program folder.
// The folder that holds the path is resolved; the path must then lie strictly below the resolved
// program folder, else OrvantaError "Cache path lies outside the project: {path}" is thrown
// and nothing is deleted (also for the program folder itself). The walk opens every folder
// without following links, so nothing outside is reached even when a folder is swapped for a link
// meanwhile. An entry that cannot be deleted is counted and the walk goes on.
CacheRemoval safe_remove_cache_path(const std::filesystem::path& path);

}  // namespace orvanta
