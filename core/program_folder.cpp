/*
 * Chooses the folder that holds the program's data. program_folder_inputs gathers environment
 * variables, the account's home, a data home handed in by the desktop, and the executable and
 * working folders. choose_program_folder applies the precedence to these inputs alone, so it works
 * without the real environment. default_program_folder keeps its choice under a mutex until
 * use_desktop_data_home hands in a new data home. prepare_program_folder creates the chosen
 * folder, checks that it can be written, and throws with its origin and a remedy when it cannot.
 */
#include "core/program_folder.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

#include "core/error.hpp"
#include "core/paths.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    // An empty value counts as unset, so HOME= behaves like no HOME at all.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::optional<fs::path> account_home_folder() {
    // sysconf can give -1 when there is no fixed limit; 16384 bytes is then the first size tried.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // ERANGE means the buffer was too small, so it is doubled, up to 1 MiB. Any other result ends
    // the loop, and found stays null when no entry was read.
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    // Only an absolute home folder is accepted; a missing entry or a relative pw_dir gives
    // nothing.
    if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::nullopt;
    return fs::path(found->pw_dir);
}

bool holds_cache(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder / "cache", error);
}

// choice_mutex guards both handed_in_data_home and chosen_default.
std::mutex choice_mutex;
std::optional<fs::path> handed_in_data_home;
std::optional<ProgramFolder> chosen_default;

}  // namespace

bool is_build_tree(const fs::path& folder) {
    // A missing CMakeCache.txt leaves the stream failed, so the loop never runs and the answer is
    // false.
    std::ifstream cache(folder / "CMakeCache.txt");
    std::string line;
    while (std::getline(cache, line)) {
        if (line == "CMAKE_PROJECT_NAME:STATIC=orvanta") return true;
    }
    return false;
}

ProgramFolder choose_program_folder(const ProgramFolderInputs& inputs) {
    if (inputs.orvanta_root && !inputs.orvanta_root->empty()) {
        const fs::path given(*inputs.orvanta_root);
        const fs::path folder = given.is_absolute() ? given : inputs.working_folder / given;
        return {folder.lexically_normal(), "ORVANTA_ROOT", "ORVANTA_ROOT=" + *inputs.orvanta_root};
    }
    // A build tree is kept only when it already has cache/, so a fresh build uses the user's data
    // folder.
    if (!inputs.executable_folder.empty() && is_build_tree(inputs.executable_folder) &&
        holds_cache(inputs.executable_folder)) {
        return {inputs.executable_folder.lexically_normal(), "", tr("build folder with an existing cache")};
    }
    const std::string name(DATA_FOLDER_NAME);
    ProgramFolder chosen;
    // A relative XDG_DATA_HOME or HOME is passed over for the next source.
    if (inputs.xdg_data_home && fs::path(*inputs.xdg_data_home).is_absolute()) {
        chosen = {fs::path(*inputs.xdg_data_home) / name, "XDG_DATA_HOME", "XDG_DATA_HOME=" + *inputs.xdg_data_home};
    } else if (inputs.home && fs::path(*inputs.home).is_absolute()) {
        chosen = {fs::path(*inputs.home) / ".local/share" / name, "HOME",
                  "HOME=" + *inputs.home + " (~/.local/share/" + name + ")"};
    } else if (inputs.account_home) {
        chosen = {*inputs.account_home / ".local/share" / name, "HOME",
                  trf("HOME not set, home folder of the user account {}", inputs.account_home->string())};
    } else {
        // The empty folder tells callers that no home was found; they turn it into an error.
        return {{}, "HOME", tr("HOME not set")};
    }
    // A data home handed in by the desktop replaces only the folder. The variable and origin of
    // the source chosen above stay, so messages still name XDG_DATA_HOME or HOME.
    if (inputs.desktop_data_home && inputs.desktop_data_home->is_absolute()) {
        chosen.folder = *inputs.desktop_data_home / name;
    }
    chosen.folder = chosen.folder.lexically_normal();
    return chosen;
}

ProgramFolderInputs program_folder_inputs() {
    ProgramFolderInputs inputs;
    inputs.orvanta_root = environment_value("ORVANTA_ROOT");
    inputs.xdg_data_home = environment_value("XDG_DATA_HOME");
    inputs.home = environment_value("HOME");
    // The account is asked only when HOME cannot be used, which is the only case
    // choose_program_folder needs it.
    if (!inputs.home || !fs::path(*inputs.home).is_absolute()) inputs.account_home = account_home_folder();
    {
        const std::lock_guard lock(choice_mutex);
        inputs.desktop_data_home = handed_in_data_home;
    }
    inputs.executable_folder = executable_folder();
    std::error_code error;
    inputs.working_folder = fs::current_path(error);
    return inputs;
}

void use_desktop_data_home(const fs::path& data_home) {
    const std::lock_guard lock(choice_mutex);
    handed_in_data_home = data_home;
    // Clearing the stored choice makes the next default_program_folder call choose again with the
    // new data home.
    chosen_default.reset();
}

ProgramFolder default_program_folder() {
    {
        const std::lock_guard lock(choice_mutex);
        if (chosen_default) return *chosen_default;
    }
    // Inputs are gathered outside the lock. ORVANTA_ROOT is dropped because program_root and
    // current_program_folder read it themselves on every call, so it must not become the stored
    // default.
    ProgramFolderInputs inputs = program_folder_inputs();
    inputs.orvanta_root.reset();
    ProgramFolder chosen = choose_program_folder(inputs);
    const std::lock_guard lock(choice_mutex);
    // If another thread stored a choice in the meantime, that one is kept, so every caller sees
    // the same folder.
    if (!chosen_default) chosen_default = std::move(chosen);
    return *chosen_default;
}

ProgramFolder current_program_folder() {
    // ORVANTA_ROOT bypasses the stored choice, as in program_root, and only the working folder is
    // needed to resolve a relative setting.
    if (const auto root = environment_value("ORVANTA_ROOT")) {
        ProgramFolderInputs inputs;
        inputs.orvanta_root = root;
        std::error_code error;
        inputs.working_folder = fs::current_path(error);
        return choose_program_folder(inputs);
    }
    return default_program_folder();
}

ProgramFolder prepare_program_folder() {
    const ProgramFolder chosen = current_program_folder();
    if (chosen.folder.empty()) {
        throw OrvantaError(
            tr("No program folder: HOME is not set and the user account names no home folder. "
               "Set XDG_DATA_HOME or ORVANTA_ROOT to a writable folder."));
    }
    std::error_code error;
    fs::create_directories(chosen.folder, error);
    // This catches a path that exists but is not a folder. The trailing !error keeps a failure of
    // the check itself from being replaced by not_a_directory.
    if (!error && !fs::is_directory(chosen.folder, error) && !error) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    // access checks write and search permission for the real user, and errno carries the reason
    // into the message.
    if (!error && ::access(chosen.folder.c_str(), W_OK | X_OK) != 0) error = std::error_code(errno, std::generic_category());
    if (error) {
        // The build-tree case has no variable and, like ORVANTA_ROOT, is told to set ORVANTA_ROOT;
        // otherwise the remedy names the variable the folder came from.
        const std::string remedy = chosen.variable.empty() || chosen.variable == "ORVANTA_ROOT"
                                       ? std::string(tr("Set ORVANTA_ROOT to a writable folder."))
                                       // TRANSLATORS: {} is an environment variable (XDG_DATA_HOME, HOME).
                                       : trf("Set {} to a writable folder or give ORVANTA_ROOT.", chosen.variable);
        // TRANSLATORS: the folder, the system's error, where the folder comes from, then the remedy.
        throw OrvantaError(trf("Program folder {} cannot be created or written ({}). It follows from {}; {}",
                               chosen.folder.string(), error.message(), chosen.origin, remedy));
    }
    return chosen;
}

std::string program_folder_rule_text() {
    return tr("The program folder is ORVANTA_ROOT, else $XDG_DATA_HOME/orvanta (~/.local/share/orvanta "
              "without XDG_DATA_HOME); a program in a build folder that already holds a cache (cache/) keeps "
              "that folder.");
}

}  // namespace orvanta
