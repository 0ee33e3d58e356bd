/*
 * Implements the test surroundings: ScopedEnv remembers a variable's old value before overwriting
 * it, then restores or unsets it on destruction. TempProgramFolder names a folder from the process
 * id and a counter, points ORVANTA_ROOT at it through a ScopedEnv, and on destruction restores the
 * variable before removing the folder.
 */
#include "tests/support/test_env.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace orvanta::testing {

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    ::setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (old_) {
        ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

namespace {
// Shared by every folder of the process, so each gets a distinct number.
std::atomic<int> folder_counter{0};
}

TempProgramFolder::TempProgramFolder() {
    path_ = fs::temp_directory_path() /
            ("orvanta-test-" + std::to_string(::getpid()) + "-" + std::to_string(folder_counter.fetch_add(1)));
    // Clears anything an earlier process with the same pid left there.
    fs::remove_all(path_);
    fs::create_directories(path_);
    // Resolves symbolic links, so path() and ORVANTA_ROOT hold the same resolved form.
    path_ = fs::canonical(path_);
    root_env_.emplace("ORVANTA_ROOT", path_.string());
}

TempProgramFolder::~TempProgramFolder() {
    root_env_.reset();
    // The error-code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::optional<fs::path> real_fixture_dir() {
    const fs::path dir = fs::path(ORVANTA_SOURCE_DIR) / ".." / "shared" / "fixtures" / "mpc-real";
    if (fs::is_directory(dir)) return fs::canonical(dir);
    return std::nullopt;
}

fs::path project_fixture_dir() { return fs::path(ORVANTA_SOURCE_DIR) / "tests" / "fixtures"; }

fs::path test_program_dir() { return fs::path(ORVANTA_TEST_PROGRAM_DIR); }

}  // namespace orvanta::testing
