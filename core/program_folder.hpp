#pragma once
// Where the program folder is. ORVANTA_ROOT names it when set. Otherwise the user's data lives
// where Linux keeps it, $XDG_DATA_HOME/orvanta (~/.local/share/orvanta), except for a program run
// from its build tree whose folder already holds a cache: that keeps its folder, so nothing a
// user collected there moves or vanishes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

namespace fs = std::filesystem;

// The folder below the XDG data folder.
inline constexpr std::string_view DATA_FOLDER_NAME = "orvanta";

// Everything the choice reads; program_folder_inputs() gathers it from the process.
struct ProgramFolderInputs {
    std::optional<std::string> orvanta_root;    // ORVANTA_ROOT
    std::optional<std::string> xdg_data_home;   // XDG_DATA_HOME
    std::optional<std::string> home;            // HOME
    std::optional<fs::path> account_home;       // the home folder of the user's account
    std::optional<fs::path> desktop_data_home;  // the window's data folder, taken from Qt
    fs::path executable_folder;
    fs::path working_folder;                    // a relative ORVANTA_ROOT is taken from here
};

struct ProgramFolder {
    // Absolute; empty when no folder can be named (no HOME and no home folder of the account).
    fs::path folder;
    // The variable the folder follows from ("ORVANTA_ROOT", "XDG_DATA_HOME", "HOME"); empty for
    // a build tree that keeps its folder.
    std::string variable;
    // For the user, in German: "XDG_DATA_HOME=/data", "HOME=/home/ada (~/.local/share/orvanta)",
    // "Build-Ordner mit vorhandenem Cache" ...
    std::string origin;
};

// The rule itself, without touching the process: ORVANTA_ROOT when not empty (a relative one
// taken from the working folder); the executable's folder when it is a build tree of this project
// holding a cache folder; the window's data folder from Qt when it has one; XDG_DATA_HOME/orvanta
// when XDG_DATA_HOME is absolute (a relative one is ignored, as the XDG rules say);
// HOME/.local/share/orvanta when HOME is absolute; the account's home folder in its place.
ProgramFolder choose_program_folder(const ProgramFolderInputs& inputs);

// A build tree of this project: the folder holds the CMakeCache.txt of the project "orvanta".
bool is_build_tree(const fs::path& folder);

// The inputs of this process: its environment, the account's home folder from the password
// database, the executable's folder (links resolved) and the window's data folder, if handed in.
ProgramFolderInputs program_folder_inputs();

// The window hands in Qt's data folder (QStandardPaths); the choice takes "orvanta" below it in
// place of the one the core finds from XDG_DATA_HOME and HOME. Forgets an earlier choice.
void use_desktop_data_home(const fs::path& data_home);

// The choice for this process without ORVANTA_ROOT, made once (and again after
// use_desktop_data_home). program_root() takes it.
ProgramFolder default_program_folder();

// The program folder of this process as the programs start: chosen, created with its parents
// (the user's umask applies) and checked to be a writable folder. Throws OrvantaError with a
// German message naming the folder and the variable it follows from, and writes nothing
// elsewhere.
ProgramFolder prepare_program_folder();

// The choice for this process including ORVANTA_ROOT, not created.
ProgramFolder current_program_folder();

// The rule in one German sentence, for the window's "Info" and the programs' --help.
std::string program_folder_rule_text();

}  // namespace orvanta
