// Whether the program runs as the developer's own installation.
#include "presentation/local_dev_installation.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_io.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

// Builds facts that pass, then breaks one fact at a time and expects each broken copy to fail;
// finally, removing the marker file makes even the passing facts fail.
TEST(LocalDevInstallation, EveryCheckMustPass) {
    testing::TempProgramFolder folder;
    const fs::path root = folder.path();
    write_file_atomic(root / ".local_dev_controls", "");
    fs::create_directories(root / "other");
    // Through the link, dev_folder names the program folder by another path, and the check must
    // still treat it as the same folder.
    fs::create_directory_symlink(root, root / "other" / "link");

    LocalDevFacts base;
    base.program_folder = root;
    base.machine = "devbox";
    // The machine names differ only in case and still match.
    base.dev_machine = "DEVBOX";
    base.dev_folder = root / "other" / "link";  // the same folder through a link
    EXPECT_TRUE(is_local_dev_installation(base));

    const struct {
        const char* name;
        void (*change)(LocalDevFacts&, const fs::path&);
    } failing[] = {
        {"packaged build", [](LocalDevFacts& f, const fs::path&) { f.packaged = true; }},
        {"other machine", [](LocalDevFacts& f, const fs::path&) { f.machine = "buero"; }},
        {"no machine name here", [](LocalDevFacts& f, const fs::path&) { f.machine = ""; }},
        {"no configured machine", [](LocalDevFacts& f, const fs::path&) {
             f.machine = "";
             f.dev_machine = "";
         }},
        {"no configured folder", [](LocalDevFacts& f, const fs::path&) { f.dev_folder.clear(); }},
        {"other folder", [](LocalDevFacts& f, const fs::path& r) { f.dev_folder = r / "other"; }},
        {"missing folder", [](LocalDevFacts& f, const fs::path& r) { f.dev_folder = r / "fehlt"; }},
    };
    for (const auto& c : failing) {
        SCOPED_TRACE(c.name);
        LocalDevFacts facts = base;
        c.change(facts, root);
        EXPECT_FALSE(is_local_dev_installation(facts));
    }

    fs::remove(root / ".local_dev_controls");
    EXPECT_FALSE(is_local_dev_installation(base)) << "without the marker file";
}

// current_local_dev_facts reads the three variables set for this scope; with true it yields facts
// that fail, like the packaged build above.
TEST(LocalDevInstallation, FactsOfTheRunningProgram) {
    testing::TempProgramFolder folder;
    testing::ScopedEnv computer("COMPUTERNAME", "devbox");
    testing::ScopedEnv machine("ORVANTA_DEV_MACHINE", "DEVBOX");
    testing::ScopedEnv dev_folder("ORVANTA_DEV_FOLDER", folder.path().string());
    // The marker file goes into the temporary program folder that the facts point at.
    write_file_atomic(folder / ".local_dev_controls", "");
    EXPECT_EQ(machine_name(), "devbox");
    EXPECT_TRUE(is_local_dev_installation(current_local_dev_facts(false)));
    EXPECT_FALSE(is_local_dev_installation(current_local_dev_facts(true)));
}

}  // namespace
}  // namespace orvanta
