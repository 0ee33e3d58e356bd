/*
 * Decides whether the running copy is the developer's local installation. It first gathers the
 * facts (program folder, machine name, configured developer machine and folder) and then tests
 * them in is_local_dev_installation, where every failed test returns false at once.
 */
#include "presentation/local_dev_installation.hpp"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <system_error>

#include "core/paths.hpp"
#include "core/settings.hpp"
#include "core/text.hpp"

namespace orvanta {

std::string machine_name() {
    if (const char* name = std::getenv("COMPUTERNAME"); name != nullptr) return name;
    std::array<char, 256> buffer{};
    // Passes one byte less than the buffer's size, so the zero-filled last byte still ends the
    // string if the name was cut off.
    if (::gethostname(buffer.data(), buffer.size() - 1) != 0) return {};
    return std::string(buffer.data());
}

bool is_local_dev_installation(const LocalDevFacts& facts) {
    if (facts.packaged) return false;
    std::error_code error;
    // A file-system error while looking for the marker file counts as the file being absent.
    if (!std::filesystem::exists(facts.program_folder / LOCAL_DEV_CONTROLS_FILE, error) || error) return false;
    const std::string dev_machine = to_upper_ascii(trim(facts.dev_machine));
    // The comparison is case-insensitive in ASCII, and only the configured name is trimmed.
    if (dev_machine.empty() || to_upper_ascii(facts.machine) != dev_machine) return false;
    if (facts.dev_folder.empty()) return false;
    // equivalent resolves both paths to the file-system object they name, so different spellings
    // of the same folder match; a missing folder sets error and gives false.
    const bool same = std::filesystem::equivalent(facts.program_folder, facts.dev_folder, error);
    return !error && same;
}

LocalDevFacts current_local_dev_facts(bool packaged) {
    LocalDevFacts facts;
    facts.packaged = packaged;
    facts.program_folder = program_root();
    facts.machine = machine_name();
    facts.dev_machine = dev_machine_name();
    const std::string folder = dev_program_folder();
    // An empty setting leaves dev_folder empty, which is_local_dev_installation rejects.
    if (!folder.empty()) facts.dev_folder = folder;
    return facts;
}

}  // namespace orvanta
