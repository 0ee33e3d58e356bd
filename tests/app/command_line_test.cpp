// The program's command line against the offline replay: the summary of --fetch-once and the exit
// statuses of success, a usage error and a failed run; the help in the chosen language.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "tests/support/replayed_mpc.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::ReplayedMpc;

// Runs the program with its arguments against the replay; gives (exit status, stdout, stderr).
// `prefix` goes before the program (such as `env LANG=C`).
std::tuple<int, std::string, std::string> run_program(const std::string& arguments, const fs::path& scratch,
                                                      const std::string& prefix = "") {
    const fs::path out = scratch / "out.txt";
    const fs::path err = scratch / "err.txt";
    const std::string command = fmt::format("{} '{}/orvanta_gui' {} >'{}' 2>'{}'", prefix, ORVANTA_BINARY_DIR,
                                            arguments, out.string(), err.string());
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), read_text_file_if_exists(out).value_or(""), read_text_file_if_exists(err).value_or("")};
}

TEST(CommandLine, FetchOncePrintsTheSummaryAndExitCodesFollowTheOutcome) {
    ReplayedMpc mpc;
    const fs::path scratch = mpc.folder / "scratch";
    fs::create_directories(scratch);
    auto [status, out, err] = run_program("--fetch-once --mpec-count 20", scratch);
    EXPECT_EQ(status, 0) << err;
    const std::string summary = "\nGescannt: 20 MPECs\nGecacht:  12 MPECs\nCache:    " + at_root(CACHE_FILE).string() +
                                "\n2026-K20   2026 KT          Obs= 19 PD-EB=    1.60 PD-LB=    0.45\n";
    EXPECT_NE(out.find(summary), std::string::npos) << out.substr(out.size() > 800 ? out.size() - 800 : 0);
    size_t record_lines = 0;
    for (size_t pos = out.find("Obs="); pos != std::string::npos; pos = out.find("Obs=", pos + 1)) ++record_lines;
    EXPECT_EQ(record_lines, 10u);
    // In English the same summary, its values in their column again.
    std::tie(status, out, err) = run_program("--fetch-once --mpec-count 20", scratch, "/usr/bin/env ORVANTA_LANGUAGE=en");
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(out.find("\nScanned: 20 MPECs\nCached:  12 MPECs\nCache:   " + at_root(CACHE_FILE).string() + "\n"),
              std::string::npos)
        << out.substr(out.size() > 800 ? out.size() - 800 : 0);

    std::tie(status, out, err) = run_program("--fetch-once --mpec-count zwanzig", scratch);
    EXPECT_EQ(status, 2);
    std::tie(status, out, err) = run_program("--unbekannt", scratch);
    EXPECT_EQ(status, 2);

    mpc.server.fail_next("/iau/NEO/toconfirm_tabular.html", 100, 404, "Not Found");
    std::tie(status, out, err) = run_program("--fetch-once --mpec-count 3", scratch);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("Konnte URL nicht laden"), std::string::npos) << err;
}

// The help speaks the language that ORVANTA_LANGUAGE or else the locale chooses: German for a
// German locale, English for every other one, C included.
TEST(CommandLine, TheHelpSpeaksTheChosenLanguage) {
    const fs::path scratch = fs::temp_directory_path() / fmt::format("orvanta-help-{}", ::getpid());
    fs::create_directories(scratch);
    const struct {
        const char* settings;
        bool german;
    } cases[] = {
        {"ORVANTA_LANGUAGE=de LANG=C", true},
        {"ORVANTA_LANGUAGE=en LANG=de_DE.UTF-8", false},
        {"LANG=de_DE.UTF-8 LANGUAGE=", true},
        {"LANG=C LANGUAGE=de", false},
        {"LANG=fr_FR.UTF-8 LANGUAGE=", false},
    };
    for (const auto& c : cases) {
        auto [status, out, err] =
            run_program("--help", scratch, fmt::format("/usr/bin/env -u LC_ALL -u LC_MESSAGES -u ORVANTA_LANGUAGE {}", c.settings));
        EXPECT_EQ(status, 0) << c.settings << err;
        if (c.german) {
            EXPECT_NE(out.find("Diese Hilfe ausgeben und beenden"), std::string::npos) << c.settings << out;
            EXPECT_NE(out.find("behält diesen Ordner."), std::string::npos) << c.settings << out;
        } else {
            EXPECT_NE(out.find("Print this help and exit"), std::string::npos) << c.settings << out;
            EXPECT_NE(out.find("keeps that folder."), std::string::npos) << c.settings << out;
            EXPECT_EQ(out.find("Diese Hilfe"), std::string::npos) << c.settings << out;
        }
    }
    fs::remove_all(scratch);
}

}  // namespace
}  // namespace orvanta
