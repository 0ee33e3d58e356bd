#pragma once
// Surroundings of the Find_Orb tests: a temporary program folder, the fake Find_Orb installed as
// "fo" in a folder of its own on the search path, a home folder of its own and the fake's call log.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/file_io.hpp"
#include "core/records.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta::testing {

// An 80-column observation line of a made-up object observed on 2026 May {day} (two digits);
// kind "X" in column 15 makes the fake Find_Orb leave the observation out.
inline std::string observation_line(int day, const std::string& station = "X05", char kind = 'C') {
    const std::string dd = (day < 10 ? "0" : "") + std::to_string(day);
    std::string line = "     K26K12A  ";
    line += kind;
    line += "2026 05 " + dd + ".12345 12 34 56.78 +12 34 56.7          19.5 V      " + station;
    return line;
}

inline std::vector<ObservationRecord> observations(const std::vector<std::string>& lines) {
    std::vector<ObservationRecord> records;
    for (const std::string& line : lines) {
        ObservationRecord record;
        record.line = line;
        record.station = line.size() >= 3 ? line.substr(line.size() - 3) : line;
        records.push_back(record);
    }
    return records;
}

class FakeFindOrbInstall {
public:
    // with_data: the program's folder holds "cospar.txt" (its own data files), as in an
    // installation unpacked into one folder; otherwise it stands alone and $HOME/.find_orb is
    // Find_Orb's folder (created only when with_home_config).
    explicit FakeFindOrbInstall(bool with_data = true, bool with_home_config = false)
        : bin_(root_ / "installiert" / "find_orb"),
          home_(root_ / "home"),
          path_env_("PATH", bin_.string()),
          home_env_("HOME", home_.string()),
          calls_env_("FAKE_FIND_ORB_CALLS", (root_ / "calls.txt").string()),
          mode_env_(std::in_place, "FAKE_FIND_ORB_MODE", "") {
        std::filesystem::create_directories(bin_);
        std::filesystem::create_directories(home_);
        std::filesystem::copy_file(test_program_dir() / "fake_find_orb", exe());
        if (with_data) write_file_atomic(bin_ / "cospar.txt", "cospar data\n");
        if (with_home_config) {
            write_file_atomic(home_ / ".find_orb" / "cospar.txt", "cospar data\n");
            write_file_atomic(home_ / ".find_orb" / "environ.dat", "USER_SETTING=1\n");
        }
    }

    const TempProgramFolder& root() const { return root_; }
    std::filesystem::path exe() const { return bin_ / "fo"; }
    const std::filesystem::path& bin() const { return bin_; }
    const std::filesystem::path& home() const { return home_; }
    std::filesystem::path work() const { return root_ / "cache/findorb/_work"; }
    std::filesystem::path target(const std::string& name) const { return root_ / ("cache/findorb/" + name); }

    void set_mode(const std::string& mode) {
        mode_env_.reset();
        mode_env_.emplace("FAKE_FIND_ORB_MODE", mode);
    }

    // One entry per start of the fake: its folder and arguments, tab-separated.
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        const auto text = read_text_file_if_exists(root_ / "calls.txt");
        if (!text) return lines;
        size_t begin = 0;
        while (begin < text->size()) {
            const size_t end = text->find('\n', begin);
            lines.push_back(text->substr(begin, end - begin));
            begin = end + 1;
        }
        return lines;
    }

private:
    TempProgramFolder root_;
    std::filesystem::path bin_;
    std::filesystem::path home_;
    ScopedEnv path_env_;
    ScopedEnv home_env_;
    ScopedEnv calls_env_;
    std::optional<ScopedEnv> mode_env_;
};

}  // namespace orvanta::testing
