#pragma once
// What passes between the program and Find_Orb: the executable's names, the settings file, the
// command line and the time limit. The output names are FINDORB_OUTPUT_FILES in core/constants.hpp.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/timestamps.hpp"

namespace orvanta {

// Names looked up on the executable search path, in this order. The console Find_Orb of Linux
// and other Unix systems is "fo"; there "find_orb" is the interactive full-screen program, which
// never ends by itself, so it is left out.
#ifdef _WIN32
inline constexpr std::array<std::string_view, 5> FINDORB_SEARCH_NAMES{"find_orbit", "find_orb", "fo", "fo64",
                                                                      "find_o64"};
#else
inline constexpr std::array<std::string_view, 4> FINDORB_SEARCH_NAMES{"find_orbit", "fo", "fo64", "find_o64"};
#endif

// The Find_Orb executables looked for as files (and near Tycho Tracker, compared in lower case).
inline constexpr std::array<std::string_view, 5> FINDORB_EXECUTABLE_FILES{"fo.exe", "fo64.exe", "find_o64.exe",
                                                                          "find_orb.exe", "find_orbit.exe"};

// "environ.dat": these lines, each ended by a line feed, Latin-1.
inline constexpr std::array<std::string_view, 9> FINDORB_ENVIRONMENT_LINES{
    "CONSOLE_OPTS=500 15 3 1",
    "SETTINGS=N,4,5,66560,2.000000,1.000000",
    "DEFAULTS=N4",
    "FIX_OBSERVATIONS=1",
    "SETTINGS2=1 22.00 0 3 0",
    "WIN_JSON_ELEMENTS_NAME=elements.json",
    "WIN_JSON_SHORT_ELEMENTS=short.json",
    "WIN_JSON_COMBINED_NAME=total.json",
    "WIN_JSON_EPHEM_NAME=ephem.json",
};

inline constexpr std::string_view FINDORB_INPUT_FILE = "zobs.txt";
inline constexpr std::string_view FINDORB_ENVIRONMENT_FILE = "environ.dat";
inline constexpr std::string_view FINDORB_SUMMARY_FILE = "findorb_summary.json";
inline constexpr std::string_view FINDORB_STDOUT_FILE = "stdout.txt";
inline constexpr std::string_view FINDORB_STDERR_FILE = "stderr.txt";
inline constexpr std::string_view FINDORB_WORK_DIR_NAME = "_work";

// A Find_Orb run that has not ended after this long is killed.
inline constexpr std::chrono::milliseconds FINDORB_TIMEOUT{60000};

// Files of Find_Orb's folder at or above this size are not copied into the working folder.
inline constexpr std::uintmax_t FINDORB_COPY_SIZE_LIMIT = 209715200;  // 200 MiB

// The ephemeris asked for with the run on all observations of an MPEC: geocentric, one row per
// hour from the publication hour for ten days (241 rows), written as "ephemeri.txt" into the
// working folder. Only the console Find_Orb of Linux and other Unix systems is asked for it.
inline constexpr std::string_view FINDORB_EPHEMERIS_FILE = "ephemeri.txt";
inline constexpr int FINDORB_EPHEMERIS_STEPS = 241;
inline constexpr std::string_view FINDORB_EPHEMERIS_STEP_SIZE = "1h";
#ifdef _WIN32
inline constexpr bool FINDORB_ASKS_FOR_EPHEMERIS = false;
#else
inline constexpr bool FINDORB_ASKS_FOR_EPHEMERIS = true;
#endif

// The start of the ephemeris as Find_Orb reads it, in UTC to the minute: "2024 12 20 15:21".
std::string findorb_ephemeris_start_text(Instant start);

// The command line of a run in `work_dir` with the executable's copy there. On Windows: the copy,
// "zobs.txt", "-c". Elsewhere the console Find_Orb reads its settings only from the folder named
// by "-x" (with a trailing slash) and keeps its outputs only in the folder named by "-O", so both
// name the working folder; with an ephemeris start, "-e" names "ephemeri.txt" in the working
// folder and the settings EPHEM_START, EPHEM_STEPS and EPHEM_STEP_SIZE follow it; "-c" comes last
// because a name behind it would rename the object.
std::vector<std::string> findorb_command_line(const std::filesystem::path& executable_copy,
                                              const std::filesystem::path& work_dir,
                                              const std::optional<Instant>& ephemeris_start = std::nullopt);

// The text of "environ.dat": the nine lines, each ended by a line feed.
std::string findorb_environment_text();

// Writes "environ.dat" into the folder (Latin-1; the lines are plain ASCII).
void write_findorb_environment(const std::filesystem::path& work_dir);

}  // namespace orvanta
