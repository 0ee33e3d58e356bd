/*
 * Builds what a Find_Orb run receives: the argument list and the settings file "environ.dat".
 * findorb_ephemeris_start_text formats an instant as the ephemeris start, findorb_command_line
 * assembles the arguments around the working folder, and write_findorb_environment writes the
 * fixed settings lines into that same folder.
 */
#include "findorb/findorb_interface.hpp"

#include <fmt/format.h>

#include <chrono>

#include "core/file_io.hpp"

namespace orvanta {

std::string findorb_ephemeris_start_text(Instant start) {
    // Flooring to days gives midnight UTC, and the rest is the time of day. Example: 2024-12-20
    // 15:21:47 gives "2024 12 20 15:21", because the seconds are dropped by the floor to minutes.
    const auto day = std::chrono::floor<std::chrono::days>(start);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{std::chrono::floor<std::chrono::minutes>(start - day)};
    return fmt::format("{:04d} {:02d} {:02d} {:02d}:{:02d}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                       time.minutes().count());
}

std::vector<std::string> findorb_command_line(const std::filesystem::path& executable_copy,
                                              const std::filesystem::path& work_dir,
                                              const std::optional<Instant>& ephemeris_start) {
#ifdef _WIN32
    (void)work_dir;
    (void)ephemeris_start;
    // On Windows the folder and the ephemeris start are ignored; the run gets only the input name
    // and "-c".
    return {executable_copy.string(), std::string(FINDORB_INPUT_FILE), "-c"};
#else
    std::string folder = work_dir.string();
    // Example: "/tmp/_work" becomes "/tmp/_work/" for "-x", while "-O" gets the path unchanged.
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::vector<std::string> line{executable_copy.string(), std::string(FINDORB_INPUT_FILE), "-x", folder, "-O",
                                  work_dir.string()};
    if (ephemeris_start) {
        line.insert(line.end(), {"-e", (work_dir / FINDORB_EPHEMERIS_FILE).string(),
                                 "EPHEM_START=" + findorb_ephemeris_start_text(*ephemeris_start),
                                 fmt::format("EPHEM_STEPS={}", FINDORB_EPHEMERIS_STEPS),
                                 fmt::format("EPHEM_STEP_SIZE={}", FINDORB_EPHEMERIS_STEP_SIZE)});
    }
    // "-c" is appended after any ephemeris arguments so that it is always the last argument.
    line.emplace_back("-c");
    return line;
#endif
}

std::string findorb_environment_text() {
    std::string text;
    // Every line, including the last, ends with a line feed.
    for (std::string_view line : FINDORB_ENVIRONMENT_LINES) {
        text += line;
        text += '\n';
    }
    return text;
}

void write_findorb_environment(const std::filesystem::path& work_dir) {
    write_file_atomic(work_dir / FINDORB_ENVIRONMENT_FILE, findorb_environment_text());
}

}  // namespace orvanta
