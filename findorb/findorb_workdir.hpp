#pragma once
// The folders of Find_Orb runs: one target folder per run target below cache/findorb/, and the
// working folder cache/findorb/_work shared by all runs.
#include <filesystem>
#include <string>
#include <string_view>

namespace orvanta {

// Every run of characters other than A-Z, a-z, 0-9, "_", "." and "-" becomes one "_", "_" is
// stripped from both ends, and "object" stands in for nothing (and for a name of dots only, which
// would lead out of the target's place): C/2026 A1 gives C_2026_A1.
std::string findorb_safe_name(std::string_view text);

// cache/findorb/ plus findorb_safe_name of the MPEC identifier (absolute): the target folder of
// the run on all observations of that MPEC.
std::filesystem::path findorb_output_dir(std::string_view mpec);

// The target folder of a run target given by name (MPEC identifier or cache tag).
std::filesystem::path findorb_target_dir(std::string_view target);

// cache/findorb/_work (absolute).
std::filesystem::path findorb_work_dir();

// The folder whose files Find_Orb needs beside it (its data and settings files). On Windows the
// executable's own folder. Elsewhere the executable's own folder (links resolved) when it holds
// "cospar.txt", otherwise $HOME/.find_orb, where the console Find_Orb keeps them; empty when
// there is neither.
std::filesystem::path findorb_config_dir(const std::filesystem::path& findorb_exe);

// Copies a file over an existing one of the same name and gives the copy the original's
// modification time.
void copy_file_keeping_time(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes the working folder ready and gives the path of the executable's copy in it: when the
// folder already holds a file of the executable's name and size, nothing is copied; otherwise the
// executable and every regular file of findorb_config_dir below 200 MiB are copied into it,
// keeping their modification times. Throws OrvantaError when the executable cannot be read.
std::filesystem::path prepare_findorb_workdir(const std::filesystem::path& findorb_exe,
                                              const std::filesystem::path& work_dir);

}  // namespace orvanta
