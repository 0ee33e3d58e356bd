#pragma once
// Finding a TrueType font by its file name, as Windows programs name their fonts ("arial.ttf").
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace orvanta {

// The folders searched after the working folder: the Windows font folder (when WINDIR is set),
// the user's font folders, then the system's.
std::vector<std::filesystem::path> system_font_dirs();

// The file with this name (letter case ignored) in the working folder, else anywhere below the
// font folders (the first in folder order, then in path order); absent when there is none.
std::optional<std::filesystem::path> find_font_file(std::string_view file_name,
                                                    const std::vector<std::filesystem::path>& font_dirs = system_font_dirs());

}  // namespace orvanta
