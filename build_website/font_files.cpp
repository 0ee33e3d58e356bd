/*
 * Finds a font file by its name with ASCII letter case ignored, looking first in the working
 * folder and then in a list of font folders. Each font folder is walked recursively once, and its
 * files are indexed by lower-cased file name in a process-wide map behind a mutex, so repeated
 * lookups during a build reuse the index. The working folder is scanned anew on every call.
 */
#include "build_website/font_files.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

#include "core/text.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// Every file below a folder by its lower-case name (the first in path order wins), read once per
// folder: the build looks fonts up for every plot.
const std::map<std::string, fs::path>& files_below(const fs::path& folder) {
    // The lock covers both the lookup and the walk, so concurrent callers index a folder once; the
    // returned reference stays valid because map nodes do not move when other folders are added.
    static std::mutex mutex;
    static std::map<fs::path, std::map<std::string, fs::path>> index;
    const std::lock_guard lock(mutex);
    const auto known = index.find(folder);
    if (known != index.end()) return known->second;

    std::vector<fs::path> paths;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        std::error_code kind_error;
        if (it->is_regular_file(kind_error)) paths.push_back(it->path());
    }
    // Sorting decides duplicates, because emplace keeps the first key: "a/Arial.ttf" wins over
    // "b/arial.ttf".
    std::sort(paths.begin(), paths.end());
    std::map<std::string, fs::path> names;
    for (const auto& path : paths) names.emplace(to_lower_ascii(path.filename().string()), path);
    return index.emplace(folder, std::move(names)).first->second;
}

}  // namespace

std::vector<fs::path> system_font_dirs() {
    std::vector<fs::path> dirs;
    if (const char* windir = std::getenv("WINDIR"); windir && *windir) dirs.push_back(fs::path(windir) / "Fonts");
    if (const char* home = std::getenv("HOME"); home && *home) {
        dirs.push_back(fs::path(home) / ".local/share/fonts");
        dirs.push_back(fs::path(home) / ".fonts");
    }
    dirs.emplace_back("/usr/local/share/fonts");
    dirs.emplace_back("/usr/share/fonts");
    return dirs;
}

std::optional<fs::path> find_font_file(std::string_view file_name, const std::vector<fs::path>& font_dirs) {
    // An empty name never matches, so there is no search.
    if (file_name.empty()) return std::nullopt;
    const std::string wanted = to_lower_ascii(file_name);
    std::error_code error;
    // Only the top level of the working folder is checked, not its subfolders.
    for (fs::directory_iterator it(fs::current_path(error), error), end; !error && it != end; it.increment(error)) {
        std::error_code kind_error;
        if (it->is_regular_file(kind_error) && to_lower_ascii(it->path().filename().string()) == wanted) {
            return it->path();
        }
    }
    // Folders are tried in the given order, and the first folder holding the name wins even if a
    // later one also has it.
    for (const auto& folder : font_dirs) {
        const auto& names = files_below(folder);
        if (const auto found = names.find(wanted); found != names.end()) return found->second;
    }
    return std::nullopt;
}

}  // namespace orvanta
