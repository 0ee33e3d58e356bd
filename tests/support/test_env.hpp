#pragma once
// Test surroundings: a real temporary program folder, environment overrides, the real MPC
// material beside the project, and the project's own fixtures.
#include <filesystem>
#include <optional>
#include <string>

namespace orvanta::testing {

namespace fs = std::filesystem;

// Sets an environment variable for the lifetime of the object and restores the old value.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A fresh program folder below the system's temporary folder; ORVANTA_ROOT points at it while
// the object lives, and the folder is removed afterwards.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& relative) const { return path_ / relative; }

private:
    fs::path path_;
    std::optional<ScopedEnv> root_env_;
};

// ../shared/fixtures/mpc-real/ beside the project, when it is there.
std::optional<fs::path> real_fixture_dir();
// The project's own fixtures: tests/fixtures/.
fs::path project_fixture_dir();
// Folder of the small stand-in programs built with the tests (fake Find_Orb ...).
fs::path test_program_dir();

}  // namespace orvanta::testing

// Skips the test with a message when the real MPC material is not there; else declares
// `const std::filesystem::path real_dir`.
#define ORVANTA_REAL_FIXTURES(real_dir)                                                               \
    const auto real_dir##_optional = ::orvanta::testing::real_fixture_dir();                         \
    if (!real_dir##_optional) GTEST_SKIP() << "Real MPC material (../shared/fixtures/mpc-real/) is absent"; \
    const std::filesystem::path real_dir = *real_dir##_optional
