/*
 * Resolves the program folder and the places below it, finds the help page, and builds file names.
 * program_root reads ORVANTA_ROOT on every call and otherwise asks default_program_folder, which
 * remembers its choice. at_root, relative_to_root, ensure_cache_dirs and mpec_cache_path all build
 * on program_root. clean_name reduces any text to the characters kept in file names, and
 * safe_cache_name reuses it.
 */
#include "core/paths.hpp"

#include <cstdlib>
#include <system_error>

#include "core/error.hpp"
#include "core/program_folder.hpp"
#include "core/translate.hpp"

namespace orvanta {

fs::path executable_folder() {
    std::error_code error;
    // /proc/self/exe is Linux's link to the running binary. If it cannot be read, the working
    // folder is used, and current_path gives an empty path if that fails too.
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return fs::current_path(error);
    // weakly_canonical resolves links inside the target before the file name is dropped.
    return fs::weakly_canonical(exe, error).parent_path();
}

std::string_view help_page_name(Language language) {
    return language == Language::german ? "hilfe.html" : "help.html";
}

std::vector<fs::path> help_page_candidates(Language language, const fs::path& executable_dir, const fs::path& root) {
    const fs::path name(help_page_name(language));
    return {executable_dir / "docs" / name, (executable_dir / ".." / "share" / "doc" / "orvanta" / name).lexically_normal(),
            root / "docs" / name};
}

std::optional<fs::path> find_help_page(Language language, const fs::path& executable_dir, const fs::path& root) {
    // Candidates are tried in the order help_page_candidates gives. An error from is_regular_file
    // counts as not found.
    for (const fs::path& candidate : help_page_candidates(language, executable_dir, root)) {
        std::error_code error;
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

std::optional<fs::path> help_page_path() {
    return find_help_page(current_language(), executable_folder(), program_root());
}

fs::path program_root() {
    const char* root = std::getenv("ORVANTA_ROOT");
    if (root != nullptr && *root != '\0') {
        // Every cache path is built from here, several per record of a cache load: an absolute
        // setting is normalised once per thread for as long as it stays the same (a relative one
        // depends on the working folder and is made absolute each time).
        const fs::path given(root);
        if (!given.is_absolute()) return fs::absolute(given).lexically_normal();
        thread_local std::string setting;
        thread_local fs::path folder;
        // The thread-local pair is rebuilt when the setting's text changes, for example when a
        // test points ORVANTA_ROOT elsewhere. folder.empty() covers the first call in each thread.
        if (folder.empty() || setting != root) {
            folder = given.lexically_normal();
            setting = root;
        }
        return folder;
    }
    // Without ORVANTA_ROOT the choice is made once per process (default_program_folder).
    ProgramFolder chosen = default_program_folder();
    if (chosen.folder.empty()) {
        // An empty folder is how choose_program_folder reports that neither XDG_DATA_HOME, HOME
        // nor the user account gave a home.
        throw OrvantaError(tr("No program folder: HOME is not set and the user account names no home folder."));
    }
    return std::move(chosen.folder);
}

fs::path at_root(std::string_view relative) { return program_root() / fs::path(relative); }

std::string relative_to_root(const fs::path& path) {
    const fs::path root = program_root();
    const fs::path absolute = fs::absolute(path).lexically_normal();
    fs::path relative = absolute.lexically_relative(root);
    // lexically_relative gives an empty path when no relative form exists. It gives a path
    // starting with ".." when the target lies outside the root, such as /tmp/x from root
    // /data/orvanta. Both cases return the path as given.
    if (relative.empty() || *relative.begin() == "..") return path.string();
    return relative.make_preferred().string();
}

void ensure_cache_dirs() {
    // create_directories throws filesystem_error when a folder cannot be made, so the first
    // failure stops the rest.
    for (std::string_view dir : {CACHE_DIR, CACHE_BACKUP_DIR, RAW_CACHE_DIR, HTML_CACHE_DIR,
                                 PREVIOUS_SEARCH_CACHE_DIR, WAMO_CACHE_DIR, FINDORB_CACHE_DIR, REPORT_DIR}) {
        fs::create_directories(at_root(dir));
    }
}

std::string clean_name(std::string_view value, std::string_view fallback) {
    std::string cleaned;
    cleaned.reserve(value.size());
    bool in_run = false;
    for (char c : value) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '_' || c == '.' || c == '-';
        if (keep) {
            cleaned += c;
            in_run = false;
        } else if (!in_run) {
            cleaned += '_';
            in_run = true;
        }
    }
    // Runs at either end have already collapsed to one underscore, so " a b! " becomes "_a_b_" and
    // then "a_b". A text made only of other characters becomes "_" and gives the fallback.
    const auto first = cleaned.find_first_not_of('_');
    if (first == std::string::npos) return std::string(fallback);
    return cleaned.substr(first, cleaned.find_last_not_of('_') - first + 1);
}

std::string safe_cache_name(std::string_view value, std::string_view suffix) {
    return clean_name(value, "cache") + std::string(suffix);
}

fs::path mpec_cache_path(std::string_view mpec) {
    std::string name(mpec);
    for (char& c : name) {
        // Only hyphens are replaced; every other character of the designation is kept as given.
        if (c == '-') c = '_';
    }
    return at_root(HTML_CACHE_DIR) / (name + ".html");
}

}  // namespace orvanta
