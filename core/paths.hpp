#pragma once
// The program folder and everything the program keeps below it.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/language.hpp"

namespace orvanta {

namespace fs = std::filesystem;

// Places below the program folder, relative to it. at_root() makes them absolute.
inline constexpr std::string_view CACHE_DIR = "cache";
inline constexpr std::string_view RAW_CACHE_DIR = "cache/raw";
inline constexpr std::string_view HTML_CACHE_DIR = "cache/mpec_html";
inline constexpr std::string_view PREVIOUS_SEARCH_CACHE_DIR = "cache/previous_designations";
inline constexpr std::string_view WAMO_CACHE_DIR = "cache/wamo";
inline constexpr std::string_view FINDORB_CACHE_DIR = "cache/findorb";
inline constexpr std::string_view CACHE_BACKUP_DIR = "cache/backups";
inline constexpr std::string_view REPORT_DIR = "reports";
inline constexpr std::string_view CACHE_FILE = "cache/mpec_cache.json";
inline constexpr std::string_view RUN_HISTORY_FILE = "cache/run_history.jsonl";
// Writers of the cache file and the run history hold an flock on it (several processes may write).
inline constexpr std::string_view CACHE_LOCK_FILE = "cache/mpec_cache.lock";
inline constexpr std::string_view PLOT_PRESET_FILE = "cache/plot_preset.json";
inline constexpr std::string_view SCAN_RESUME_FILE = "cache/scan_resume.json";
inline constexpr std::string_view SCAN_REPORT_FILE = "reports/scanbericht.html";
inline constexpr std::string_view PID_FILE = "orvanta_gui.pid";
inline constexpr std::string_view LOCAL_DEV_CONTROLS_FILE = ".local_dev_controls";

// Folders measured by the storage summary.
inline constexpr std::array<std::string_view, 2> CACHE_CLEAN_DIRS{CACHE_DIR, REPORT_DIR};

// ROOT: ORVANTA_ROOT when set, otherwise the folder that core/program_folder chooses (the user's
// XDG data folder, or the build tree that already holds a cache). ORVANTA_ROOT is read anew on
// every call, so a test can point it at a temporary folder.
fs::path program_root();

// The folder of the running executable, links resolved (the working folder when it cannot be read).
fs::path executable_folder();

// The help page ships with the program, not with the user's data, one page per language:
// help.html in English, hilfe.html in German.
std::string_view help_page_name(Language language);
// Where the help page in `language` is looked for: beside the executable (docs/<name>, where the
// build tree has it), where it is installed (../share/doc/orvanta/<name> from the executable's
// bin/), then below the program folder (docs/<name>), in this order.
std::vector<fs::path> help_page_candidates(Language language, const fs::path& executable_dir, const fs::path& root);
// The first candidate that is a file; none when there is none.
std::optional<fs::path> find_help_page(Language language, const fs::path& executable_dir, const fs::path& root);
// find_help_page in the language in use, for the running executable and program_root().
std::optional<fs::path> help_page_path();

// A place below the program folder: at_root(CACHE_FILE).
fs::path at_root(std::string_view relative);

// A path relative to the program folder, written with the platform's separator; a path outside
// the program folder is given back as it is.
std::string relative_to_root(const fs::path& path);

// Creates the cache folders in their fixed order, with parents, without error if they exist.
void ensure_cache_dirs();

// Every run of characters other than A-Z, a-z, 0-9, "_", "." and "-" becomes one "_", and "_" is
// stripped from both ends; `fallback` when nothing is left. The file names of caches, reports,
// Find_Orb targets and exports are all made this way.
std::string clean_name(std::string_view value, std::string_view fallback);

// Every run of characters other than A-Z, a-z, 0-9, "_", "." and "-" becomes one "_", "_" is
// stripped from both ends, "cache" stands in for nothing, and the suffix is appended.
std::string safe_cache_name(std::string_view value, std::string_view suffix = ".html");

// cache/mpec_html/2026_K12.html for 2026-K12 (absolute, below the program folder).
fs::path mpec_cache_path(std::string_view mpec);
inline fs::path cache_path_for_mpec(std::string_view mpec) { return mpec_cache_path(mpec); }

}  // namespace orvanta
