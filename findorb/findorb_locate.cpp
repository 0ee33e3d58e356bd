/*
 * Searches for a Find_Orb executable in a fixed order: first command names on PATH, then fixed
 * file places under the program folder, the setting's folder and the Program Files folders, and
 * finally a walk below the folder of a Tycho Tracker executable. The first hit ends the search.
 * LocatedFindOrb holds one search result per thread: while an object lives, find_findorb_program
 * returns that result instead of searching. Objects nest, and each restores the one that was
 * current before it when destroyed, so they have to be destroyed in reverse order of creation.
 */
#include "findorb/findorb_locate.hpp"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "core/paths.hpp"
#include "core/settings.hpp"
#include "core/text.hpp"
#include "findorb/findorb_interface.hpp"
#include "findorb/located_findorb.hpp"

namespace orvanta {

namespace {

// A file-system error counts as "not a file" rather than throwing.
bool is_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool is_executable_file(const fs::path& path) {
    // X_OK asks whether this process may execute the file, so an existing file without execute
    // permission is passed over.
    return is_file(path) && ::access(path.c_str(), X_OK) == 0;
}

// The Find_Orb files of the program folder, of its "bin" folder, of fixed Windows places and of
// the developer's folder, in search order.
std::vector<fs::path> findorb_file_candidates() {
    static constexpr std::string_view ROOT_FILES[] = {"find_orbit.exe", "find_orb.exe", "find_o64.exe", "fo64.exe",
                                                      "fo.exe"};
    std::vector<fs::path> candidates;
    const fs::path root = program_root();
    // Candidates are pushed in search order, and find_findorb_program takes the first that exists
    // as a regular file.
    candidates.push_back(root / "findorb_new_fo64_pkgtest" / "fo64.exe");
    candidates.push_back(root / "findorb_fo64" / "fo64.exe");
    for (std::string_view name : ROOT_FILES) candidates.push_back(root / name);
    for (std::string_view name : ROOT_FILES) candidates.push_back(root / "bin" / name);
#ifdef _WIN32
    // Drive paths only mean something on Windows; elsewhere they would name files in whatever
    // folder happens to be the current one.
    for (const char* path :
         {"C:\\find_orbit\\find_o64\\fo.exe", "C:\\find_orbit\\find_o64\\fo64.exe",
          "C:\\find_orbit\\find_o64\\find_o64.exe", "C:\\find_orbit\\binaries\\fo.exe", "C:\\find_orbit\\fo.exe"}) {
        candidates.emplace_back(path);
    }
#endif
    // An empty setting leaves the folder out of the search.
    const std::string dev_folder = setting("ORVANTA_FINDORB_DEV_FOLDER", "");
    if (!dev_folder.empty()) {
        candidates.push_back(fs::path(dev_folder) / "findorb_new_fo64_pkgtest" / "fo64.exe");
        candidates.push_back(fs::path(dev_folder) / "findorb_fo64" / "fo64.exe");
    }
    for (const fs::path& dir : program_dirs()) {
        // Under "Find_Orb" four names are tried, and under the two other folder names three,
        // without "find_o64.exe".
        for (std::string_view name : {"find_orb.exe", "fo.exe", "fo64.exe", "find_o64.exe"})
            candidates.push_back(dir / "Find_Orb" / name);
        for (std::string_view name : {"find_orb.exe", "fo.exe", "fo64.exe"})
            candidates.push_back(dir / "find_orb" / name);
        for (std::string_view name : {"find_orb.exe", "fo.exe", "fo64.exe"})
            candidates.push_back(dir / "Project Pluto" / name);
    }
    return candidates;
}

}  // namespace

std::vector<fs::path> program_dirs() {
    std::vector<fs::path> dirs;
    // Unset or empty variables are left out, so the list can be empty and then adds no candidates.
    for (const char* name : {"ProgramFiles", "ProgramFiles(x86)", "LOCALAPPDATA"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') dirs.emplace_back(value);
    }
    return dirs;
}

std::optional<fs::path> find_on_search_path(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // A name containing '/' is checked as it stands, relative to the current folder if it is not
    // absolute.
    if (name.find('/') != std::string_view::npos) {
        // A name with a folder part is not looked up, as in the shell.
        if (is_executable_file(fs::path(name))) return fs::path(name);
        return std::nullopt;
    }
    const char* path_variable = std::getenv("PATH");
    // Without a PATH variable, "/bin" and "/usr/bin" are searched.
    const std::string_view search_path = path_variable != nullptr ? path_variable : "/bin:/usr/bin";
    size_t begin = 0;
    // The '<=' lets the entry after the last ':' be reached. Example: "/a:/b" yields "/a" then
    // "/b", and begin becomes size + 1, which ends the loop; a trailing ':' yields an empty entry,
    // which is skipped.
    while (begin <= search_path.size()) {
        size_t end = search_path.find(':', begin);
        if (end == std::string_view::npos) end = search_path.size();
        const std::string_view folder = search_path.substr(begin, end - begin);
        // An empty entry would mean the current folder, whatever that is: not searched.
        if (!folder.empty()) {
            const fs::path candidate = fs::path(folder) / name;
            if (is_executable_file(candidate)) return candidate;
        }
        begin = end + 1;
    }
    return std::nullopt;
}

std::optional<fs::path> find_tycho_path() {
    std::optional<fs::path> hit;
    // Both spellings are tried because the lookup compares names exactly.
    for (std::string_view name : {"Tycho.exe", "tycho.exe"}) {
        hit = find_on_search_path(name);
        if (hit) break;
    }
    if (!hit) {
        for (const fs::path& dir : program_dirs()) {
            for (const fs::path& candidate : {dir / "Tycho Tracker" / "Tycho.exe", dir / "Tycho" / "Tycho.exe",
                                              dir / "Tycho Tracker" / "tycho.exe"}) {
                if (is_file(candidate)) {
                    hit = candidate;
                    break;
                }
            }
            if (hit) break;
        }
    }
    if (!hit) return std::nullopt;
    std::error_code error;
    // If canonical fails, the absolute, lexically normalised path is used instead.
    fs::path resolved = fs::canonical(*hit, error);
    if (error) resolved = fs::absolute(*hit, error).lexically_normal();
    return resolved;
}

std::optional<std::string> find_findorb_near_tycho(const fs::path& tycho_path) {
    // index starts at 0 and stops the walk once it passes 5000, so at most entries 0 through 5000
    // are examined.
    constexpr long MAX_ENTRY_INDEX = 5000;
    std::error_code error;
    fs::recursive_directory_iterator walk(tycho_path.parent_path(), fs::directory_options::none, error);
    if (error) return std::nullopt;
    long index = 0;
    // The error-code overload of increment does not throw; its error is checked at the top of the
    // next pass.
    for (; walk != fs::recursive_directory_iterator(); walk.increment(error), ++index) {
        if (error) return std::nullopt;
        if (index > MAX_ENTRY_INDEX) return std::nullopt;
        const fs::directory_entry& entry = *walk;
        std::error_code kind_error;
        // An entry whose kind cannot be read is treated as not a regular file and skipped.
        if (!entry.is_regular_file(kind_error)) continue;
        // Lowering the name lets "FO64.EXE" match "fo64.exe".
        const std::string name = to_lower_ascii(entry.path().filename().string());
        for (std::string_view wanted : FINDORB_EXECUTABLE_FILES) {
            if (name == wanted) {
                fs::path resolved = fs::canonical(entry.path(), kind_error);
                // If resolving fails, the path is returned as the walk produced it.
                if (kind_error) resolved = entry.path();
                return resolved.string();
            }
        }
    }
    return std::nullopt;
}

namespace {
// Points to the innermost live LocatedFindOrb of this thread, or null when there is none.
thread_local const LocatedFindOrb* located_on_thread = nullptr;
}  // namespace

LocatedFindOrb::LocatedFindOrb() : outer_(located_on_thread) {
    // Searched anew, not taken from an outer object.
    located_on_thread = nullptr;
    try {
        program_ = find_findorb_program();
    } catch (...) {
        // The destructor does not run when the constructor throws, so the outer pointer is put
        // back here before rethrowing.
        located_on_thread = outer_;
        throw;
    }
    located_on_thread = this;
}

LocatedFindOrb::~LocatedFindOrb() { located_on_thread = outer_; }

const LocatedFindOrb* LocatedFindOrb::current() { return located_on_thread; }

std::optional<std::string> find_findorb_program() {
    // A live LocatedFindOrb on this thread short-circuits the whole search, even when its result
    // is empty.
    if (const LocatedFindOrb* located = LocatedFindOrb::current()) return located->program();
    for (std::string_view name : FINDORB_SEARCH_NAMES) {
        if (auto hit = find_on_search_path(name)) return hit->string();
    }
    for (const fs::path& candidate : findorb_file_candidates()) {
        if (is_file(candidate)) return candidate.string();
    }
    // Once Tycho Tracker is found, its walk decides the result; nothing is searched after it.
    if (auto tycho = find_tycho_path()) return find_findorb_near_tycho(*tycho);
    return std::nullopt;
}

}  // namespace orvanta
