/*
 * Tests for preparing Find_Orb's working folder, for the location of its configuration data and
 * for the settings file and command line it is started with. Files get a timestamp 400 days old so
 * the tests can check that copies keep their modification time. Copying is checked against a
 * program with data beside it and against a symlinked program that takes its data from
 * HOME/.find_orb.
 */
#include "findorb/findorb_workdir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "findorb/findorb_interface.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempProgramFolder;

// Sorted so the comparisons do not depend on directory iteration order.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const auto OLD_TIME = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);

// Writes the file, then backdates it; the copy must keep this time.
void make_file(const fs::path& path, const std::string& content) {
    write_file_atomic(path, content);
    fs::last_write_time(path, OLD_TIME);
}

// Only regular files directly in the install folder and below FINDORB_COPY_SIZE_LIMIT are copied,
// so the subfolder and the file of exactly the limit stay behind. A home environ.dat is ignored
// when data lies beside the program.
TEST(FindOrbWorkdir, InstallationFolderWithDataIsCopiedOnceBySize) {
    TempProgramFolder root;
    ScopedEnv home("HOME", (root / "home").string());
    const fs::path install = root / "find_orb";
    make_file(install / "fo", "program");
    fs::permissions(install / "fo", fs::perms(0555));  // read-only copies must be replaceable later
    make_file(install / "cospar.txt", "cospar");
    make_file(install / "ObsCodes.htm", "codes");
    fs::create_directories(install / "subfolder");
    make_file(install / "subfolder" / "inner.txt", "not copied");
    // 200 MiB exactly: left behind (sparse, so it costs no disk).
    { std::ofstream(install / "huge.bin"); }
    fs::resize_file(install / "huge.bin", FINDORB_COPY_SIZE_LIMIT);
    make_file(root / "home" / ".find_orb" / "environ.dat", "not used: the program has its data beside it");

    const fs::path work = root / "cache/findorb/_work";
    // Returns the path of the copied program inside the working folder.
    EXPECT_EQ(prepare_findorb_workdir(install / "fo", work), work / "fo");
    EXPECT_EQ(names_in(work), (std::vector<std::string>{"ObsCodes.htm", "cospar.txt", "fo"}));
    EXPECT_EQ(read_text_file(work / "ObsCodes.htm"), "codes");
    EXPECT_EQ(fs::last_write_time(work / "ObsCodes.htm"), OLD_TIME);
    EXPECT_EQ(fs::last_write_time(work / "fo"), OLD_TIME);
    EXPECT_EQ(fs::status(work / "fo").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

    // Same size: nothing is copied again, even a program of other content.
    make_file(install / "ObsCodes.htm", "new codes");
    make_file(install / "fo", "PROGRAM");
    prepare_findorb_workdir(install / "fo", work);
    EXPECT_EQ(read_text_file(work / "ObsCodes.htm"), "codes");
    EXPECT_EQ(read_text_file(work / "fo"), "program");
    // Another size: everything again.
    make_file(install / "fo", "program, version 2");
    prepare_findorb_workdir(install / "fo", work);
    EXPECT_EQ(read_text_file(work / "ObsCodes.htm"), "new codes");
    EXPECT_EQ(read_text_file(work / "fo"), "program, version 2");
}

// A program symlinked in a shared folder with no data beside it takes its data from
// HOME/.find_orb, and unrelated files beside it are not copied.
TEST(FindOrbWorkdir, ProgramWithoutDataTakesTheHomeConfiguration) {
    TempProgramFolder root;
    ScopedEnv home("HOME", (root / "home").string());
    const fs::path shared_bin = root / "usr-local-bin";
    make_file(shared_bin / "fo-2026", "program");
    make_file(shared_bin / "other-tool", "not part of Find_Orb");
    fs::create_symlink(shared_bin / "fo-2026", shared_bin / "fo");
    make_file(root / "home" / ".find_orb" / "cospar.txt", "cospar");
    make_file(root / "home" / ".find_orb" / "environ.dat", "USER=1\n");

    const fs::path work = root / "work";
    EXPECT_EQ(findorb_config_dir(shared_bin / "fo"), root / "home" / ".find_orb");
    // The copy carries the name the program was found by.
    EXPECT_EQ(prepare_findorb_workdir(shared_bin / "fo", work), work / "fo");
    EXPECT_EQ(names_in(work), (std::vector<std::string>{"cospar.txt", "environ.dat", "fo"}));
    // The symlink is copied as a regular file carrying the name it was found by.
    EXPECT_FALSE(fs::is_symlink(work / "fo"));

    // Settings written into the working folder stay there.
    write_findorb_environment(work);
    EXPECT_EQ(read_text_file(root / "home" / ".find_orb" / "environ.dat"), "USER=1\n");

    // Neither data beside the program nor a home configuration: the program alone.
    ScopedEnv no_home("HOME", (root / "nobody").string());
    EXPECT_TRUE(findorb_config_dir(shared_bin / "fo").empty());
    fs::remove_all(work);
    prepare_findorb_workdir(shared_bin / "fo", work);
    EXPECT_EQ(names_in(work), std::vector<std::string>{"fo"});

    // A program path that does not exist throws OrvantaError.
    EXPECT_THROW(prepare_findorb_workdir(shared_bin / "missing", work), OrvantaError);
}

TEST(FindOrbInterface, SettingsFileAndCommandLine) {
    TempProgramFolder root;
    write_findorb_environment(root.path());
    EXPECT_EQ(read_file_bytes(root / "environ.dat"),
              "CONSOLE_OPTS=500 15 3 1\nSETTINGS=N,4,5,66560,2.000000,1.000000\nDEFAULTS=N4\nFIX_OBSERVATIONS=1\n"
              "SETTINGS2=1 22.00 0 3 0\nWIN_JSON_ELEMENTS_NAME=elements.json\nWIN_JSON_SHORT_ELEMENTS=short.json\n"
              "WIN_JSON_COMBINED_NAME=total.json\nWIN_JSON_EPHEM_NAME=ephem.json\n");
    // The command line lists the program, the input name zobs.txt, -x with a trailing slash on the
    // folder, -O with the folder and no slash, then -c.
    EXPECT_EQ(findorb_command_line("/w/_work/fo", "/w/_work"),
              (std::vector<std::string>{"/w/_work/fo", "zobs.txt", "-x", "/w/_work/", "-O", "/w/_work", "-c"}));
}

}  // namespace
}  // namespace orvanta
