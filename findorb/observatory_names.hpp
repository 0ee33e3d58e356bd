#pragma once
// Observatory names from the MPC's list of observatory codes that Find_Orb keeps in its data
// folder ("ObsCodes.htm"), so that station codes can be shown with their names where Find_Orb is
// installed.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

using ObservatoryNames = std::map<std::string, std::string, std::less<>>;

// The list's lines that begin with a three-character code of digits and capitals followed by a
// blank, each with the name from column 31 on (character references decoded, blanks trimmed);
// lines without a name are left out. Text that is no valid UTF-8 is read as Latin-1.
ObservatoryNames parse_observatory_codes(std::string_view text);

// "ObsCodes.htm" or "ObsCodes.html" in the data folder of the Find_Orb that the program would run,
// else in $HOME/.find_orb; nothing when neither holds one.
std::optional<std::filesystem::path> find_observatory_list();

// The names of the list found, or none when there is no list or it cannot be read.
ObservatoryNames load_observatory_names();

// The station's name, or an empty text.
std::string observatory_name(const ObservatoryNames& names, std::string_view station);

}  // namespace orvanta
