#pragma once
// Finding the Find_Orb executable on the user's computer.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// The folders named by "ProgramFiles", "ProgramFiles(x86)" and "LOCALAPPDATA", in this order,
// leaving out unset or empty ones.
std::vector<std::filesystem::path> program_dirs();

// A command looked up on the executable search path (PATH) as the shell does: the first folder
// holding an executable regular file of that name; the path is given as found, not resolved.
std::optional<std::filesystem::path> find_on_search_path(std::string_view name);

// The Tycho Tracker executable, fully resolved, or nothing.
std::optional<std::filesystem::path> find_tycho_path();

// A Find_Orb executable below the folder of the given Tycho Tracker executable: the first regular
// file in walking order whose name in lower case is a Find_Orb executable's, among the first 5001
// entries of the walk. A file-system error ends the walk without a result.
std::optional<std::string> find_findorb_near_tycho(const std::filesystem::path& tycho_path);

// The Find_Orb executable to use, or nothing; searched anew on every call. The folder of a
// developer's Find_Orb builds is the setting ORVANTA_FINDORB_DEV_FOLDER (empty: not searched).
std::optional<std::string> find_findorb_program();

}  // namespace orvanta
