#pragma once
// Whether this copy of the program is the developer's own installation, which shows the local
// website controls.
#include <filesystem>
#include <string>

namespace orvanta {

// The machine's name: the environment variable COMPUTERNAME when set, else the host name; empty
// when neither can be read.
std::string machine_name();

struct LocalDevFacts {
    bool packaged = false;               // an installed build, never a developer installation
    std::filesystem::path program_folder;
    std::string machine;                 // this machine's name
    std::string dev_machine;             // the configured developer machine
    std::filesystem::path dev_folder;    // the configured developer program folder
};

// False for a packaged build, without the marker file .local_dev_controls in the program folder,
// when the machine name (upper case) differs from the configured one, or when the program folder
// is not the same file-system object as the configured folder (a file-system error counts as
// false). An empty configured machine name or folder is never a match.
bool is_local_dev_installation(const LocalDevFacts& facts);

// The facts of the running program: program folder, machine name and the two settings.
LocalDevFacts current_local_dev_facts(bool packaged);

}  // namespace orvanta
