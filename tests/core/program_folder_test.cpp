// The choice of the program folder: ORVANTA_ROOT, a build tree that holds a cache, the window's
// data folder from Qt, XDG_DATA_HOME, HOME and the account's home folder, and what a folder that
// cannot be made gives.
#include <gtest/gtest.h>

#include <functional>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/program_folder.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

// Four real folders: "build" and "build-cache" hold a CMakeCache.txt naming the project orvanta,
// but only "build-cache" also has a cache folder. "kopie" has a cache but no CMakeCache.txt, and
// "anderes" has both but names orvanta_plus. Only the folder with both the right project and a
// cache is kept as the program folder.
TEST(ProgramFolderChoice, FollowsTheRuleInItsOrder) {
    testing::TempProgramFolder scratch;
    const fs::path tree = scratch / "build";
    const fs::path tree_with_cache = scratch / "build-cache";
    const fs::path copy_with_cache = scratch / "kopie";
    for (const fs::path& folder : {tree, tree_with_cache}) {
        write_file_atomic(folder / "CMakeCache.txt", "# This is the CMakeCache file.\nCMAKE_PROJECT_NAME:STATIC=orvanta\n");
    }
    fs::create_directories(tree_with_cache / "cache");
    fs::create_directories(copy_with_cache / "cache");
    const fs::path other_tree = scratch / "anderes";
    // The project name here begins with orvanta, so a prefix match on the name would wrongly
    // accept this tree.
    write_file_atomic(other_tree / "CMakeCache.txt", "CMAKE_PROJECT_NAME:STATIC=orvanta_plus\n");
    fs::create_directories(other_tree / "cache");

    // Each case edits a copy of the same base inputs through change and states the folder, the
    // variable it came from and the origin text.
    struct Case {
        std::string name;
        std::function<void(ProgramFolderInputs&)> change;
        fs::path folder;
        std::string variable;
        std::string origin;
    };
    // The cases show the order: ORVANTA_ROOT, then a build tree with a cache, then an absolute
    // XDG_DATA_HOME, then an absolute HOME, then the account's home. A relative HOME is treated as
    // unset, and without any of these the folder is empty. A relative ORVANTA_ROOT is resolved
    // against the working folder and normalised ("daten/../ort" under "/arbeit" gives
    // "/arbeit/ort"). The origin keeps the value as given, trailing slash included, and a build
    // tree gives an empty variable.
    const std::vector<Case> cases{
        {"HOME alone", [](ProgramFolderInputs&) {}, "/home/ada/.local/share/orvanta", "HOME",
         "HOME=/home/ada (~/.local/share/orvanta)"},
        {"XDG_DATA_HOME", [](ProgramFolderInputs& in) { in.xdg_data_home = "/daten/xdg"; }, "/daten/xdg/orvanta",
         "XDG_DATA_HOME", "XDG_DATA_HOME=/daten/xdg"},
        {"XDG_DATA_HOME with a trailing slash", [](ProgramFolderInputs& in) { in.xdg_data_home = "/daten/xdg/"; },
         "/daten/xdg/orvanta", "XDG_DATA_HOME", "XDG_DATA_HOME=/daten/xdg/"},
        {"relative XDG_DATA_HOME is ignored", [](ProgramFolderInputs& in) { in.xdg_data_home = "daten"; },
         "/home/ada/.local/share/orvanta", "HOME", "HOME=/home/ada (~/.local/share/orvanta)"},
        {"no HOME: the account's home", [](ProgramFolderInputs& in) { in.home.reset(); },
         "/konto/ada/.local/share/orvanta", "HOME", "HOME nicht gesetzt, Heimatordner des Benutzerkontos /konto/ada"},
        {"relative HOME counts as none", [](ProgramFolderInputs& in) { in.home = "ada"; },
         "/konto/ada/.local/share/orvanta", "HOME", "HOME nicht gesetzt, Heimatordner des Benutzerkontos /konto/ada"},
        {"no HOME and no account", [](ProgramFolderInputs& in) { in.home.reset(); in.account_home.reset(); }, "", "HOME",
         "HOME nicht gesetzt"},
        {"no HOME, XDG_DATA_HOME", [](ProgramFolderInputs& in) { in.home.reset(); in.account_home.reset(); in.xdg_data_home = "/x"; },
         "/x/orvanta", "XDG_DATA_HOME", "XDG_DATA_HOME=/x"},
        {"the window's data folder from Qt",
         [](ProgramFolderInputs& in) { in.desktop_data_home = fs::path("/qt/share"); in.xdg_data_home = "/qt/share"; },
         "/qt/share/orvanta", "XDG_DATA_HOME", "XDG_DATA_HOME=/qt/share"},
        {"ORVANTA_ROOT wins", [&](ProgramFolderInputs& in) { in.orvanta_root = "/eigen"; in.executable_folder = tree_with_cache; },
         "/eigen", "ORVANTA_ROOT", "ORVANTA_ROOT=/eigen"},
        {"relative ORVANTA_ROOT from the working folder", [](ProgramFolderInputs& in) { in.orvanta_root = "daten/../ort"; },
         "/arbeit/ort", "ORVANTA_ROOT", "ORVANTA_ROOT=daten/../ort"},
        {"a build tree with a cache keeps its folder", [&](ProgramFolderInputs& in) { in.executable_folder = tree_with_cache; },
         tree_with_cache, "", "Build-Ordner mit vorhandenem Cache"},
        {"a build tree without a cache takes the data folder", [&](ProgramFolderInputs& in) { in.executable_folder = tree; },
         "/home/ada/.local/share/orvanta", "HOME", "HOME=/home/ada (~/.local/share/orvanta)"},
        {"a copy with a cache that is no build tree", [&](ProgramFolderInputs& in) { in.executable_folder = copy_with_cache; },
         "/home/ada/.local/share/orvanta", "HOME", "HOME=/home/ada (~/.local/share/orvanta)"},
        {"the build tree of another project", [&](ProgramFolderInputs& in) { in.executable_folder = other_tree; },
         "/home/ada/.local/share/orvanta", "HOME", "HOME=/home/ada (~/.local/share/orvanta)"},
    };
    // The base inputs have an absolute HOME, an account home, an executable in /usr/bin, which is
    // no build tree, and a working folder for relative roots.
    for (const Case& c : cases) {
        ProgramFolderInputs inputs;
        inputs.home = "/home/ada";
        inputs.account_home = fs::path("/konto/ada");
        inputs.executable_folder = "/usr/bin";
        inputs.working_folder = "/arbeit";
        c.change(inputs);
        const ProgramFolder chosen = choose_program_folder(inputs);
        EXPECT_EQ(chosen.folder, c.folder) << c.name;
        EXPECT_EQ(chosen.variable, c.variable) << c.name;
        EXPECT_EQ(chosen.origin, c.origin) << c.name;
    }
}

// Unlike the test above, this one goes through the real environment and the real file system.
TEST(ProgramFolderChoice, PreparingCreatesTheFolderOrNamesItAndTheVariable) {
    testing::TempProgramFolder scratch;
    {
        // Neither "neu" nor "tiefer" exists yet, so preparing must create nested folders.
        testing::ScopedEnv root("ORVANTA_ROOT", (scratch / "neu/tiefer").string());
        EXPECT_EQ(prepare_program_folder().folder, scratch / "neu/tiefer");
        EXPECT_TRUE(fs::is_directory(scratch / "neu/tiefer"));
    }
    // A regular file at "datei" makes the folder "datei/ordner" impossible to create.
    write_file_atomic(scratch / "datei", "x");
    testing::ScopedEnv root("ORVANTA_ROOT", (scratch / "datei/ordner").string());
    try {
        prepare_program_folder();
        ADD_FAILURE() << "no error";
    } catch (const OrvantaError& error) {
        const std::string message = error.what();
        // The message must begin with the folder and the statement that it cannot be made or
        // written, followed by an opening parenthesis for the reason.
        EXPECT_EQ(message.rfind("Programmordner " + (scratch / "datei/ordner").string() +
                                    " kann nicht angelegt oder beschrieben werden (",
                                0),
                  0u)
            << message;
        // The message must also name the variable with its value and tell the user to point
        // ORVANTA_ROOT at a writable folder.
        EXPECT_NE(message.find("Er folgt aus ORVANTA_ROOT=" + (scratch / "datei/ordner").string() +
                               "; ORVANTA_ROOT auf einen beschreibbaren Ordner setzen."),
                  std::string::npos)
            << message;
    }
    // The failed attempt must leave the file that stood in the way unchanged.
    EXPECT_EQ(read_file_bytes(scratch / "datei"), "x");
}

}  // namespace
}  // namespace orvanta
