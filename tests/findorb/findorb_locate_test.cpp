/*
 * Tests how the Find_Orb executable is located: by name order over the search path, then in the
 * program folder, its bin folder, a developer folder, the Windows program dirs and beside a Tycho
 * executable. CleanSearch empties every environment variable the search reads, so each test adds
 * only the places it checks. LocatedFindOrb pins the answer for the calling thread while it lives;
 * outside it, every call searches anew. The file also covers how object names become folder names
 * under the cache.
 */
#include "findorb/findorb_locate.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <thread>

#include "core/file_io.hpp"
#include "findorb/findorb_workdir.hpp"
#include "findorb/located_findorb.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempProgramFolder;

// Whether the file is executable decides whether the search accepts it; 0644 files are passed
// over.
void make_file(const fs::path& path, bool executable = true) {
    write_file_atomic(path, "#!/bin/sh\nexit 0\n");
    fs::permissions(path, executable ? fs::perms(0755) : fs::perms(0644));
}

// No search path hits and no Windows folders unless a test sets them.
struct CleanSearch {
    // Also serves as the program folder that the search looks in first.
    TempProgramFolder root;
    // The folder is never created, so the search path yields no hit until a test replaces PATH.
    ScopedEnv path{"PATH", (root / "empty-bin").string()};
    ScopedEnv program_files{"ProgramFiles", ""};
    ScopedEnv program_files_x86{"ProgramFiles(x86)", ""};
    ScopedEnv local_app_data{"LOCALAPPDATA", ""};
    ScopedEnv dev_folder{"ORVANTA_FINDORB_DEV_FOLDER", ""};
};

TEST(FindOrbLocate, SearchPathNamesInOrderExecutablesOnly) {
    CleanSearch search;
    const fs::path first = search.root / "a";
    const fs::path second = search.root / "b";
    // The empty entry between "::" must not disturb the search of the two real folders.
    ScopedEnv path("PATH", first.string() + "::" + second.string());
    EXPECT_EQ(find_findorb_program(), std::nullopt);

    // The interactive "find_orb" never ends by itself: not taken from the search path.
    make_file(first / "find_orb");
    EXPECT_EQ(find_findorb_program(), std::nullopt);
    make_file(first / "fo64", false);  // not executable
    EXPECT_EQ(find_findorb_program(), std::nullopt);
    make_file(first / "fo64");
    EXPECT_EQ(find_findorb_program(), (first / "fo64").string());
    // The name order comes before the folder order; the path is given as found.
    make_file(second / "fo");
    // Names are tried in order before folders: "fo" in the second folder beats "fo64" in the
    // first, and "find_orbit" ranks above "fo".
    EXPECT_EQ(find_findorb_program(), (second / "fo").string());
    make_file(second / "find_orbit");
    EXPECT_EQ(find_findorb_program(), (second / "find_orbit").string());
    // Searched anew on every call.
    fs::remove(second / "find_orbit");
    EXPECT_EQ(find_findorb_program(), (second / "fo").string());
}

// A run locates Find_Orb once: while its LocatedFindOrb lives, the answer found at its start holds
// on this thread (one installed or removed meanwhile counts from the next run); other threads and
// later calls search anew.
TEST(FindOrbLocate, ARunKeepsTheFindOrbLocatedAtItsStart) {
    CleanSearch search;
    const fs::path bin = search.root / "bin";
    ScopedEnv path("PATH", bin.string());
    {
        // No program existed when this was made, so find_findorb_program on this thread keeps
        // answering nullopt after "fo" appears.
        const LocatedFindOrb none;
        EXPECT_EQ(none.program(), std::nullopt);
        make_file(bin / "fo");
        EXPECT_EQ(find_findorb_program(), std::nullopt);
        std::optional<std::string> elsewhere;
        // A thread other than the one holding the LocatedFindOrb searches and finds the new file.
        std::thread([&] { elsewhere = find_findorb_program(); }).join();
        EXPECT_EQ(elsewhere, (bin / "fo").string());
        {
            // A nested LocatedFindOrb searches at its own start, and that answer then holds even
            // after the file is removed.
            const LocatedFindOrb inner;
            EXPECT_EQ(find_findorb_program(), (bin / "fo").string());
            fs::remove(bin / "fo");
            EXPECT_EQ(find_findorb_program(), (bin / "fo").string());
        }
        // Once the inner one ends, the outer one's earlier answer applies again.
        EXPECT_EQ(find_findorb_program(), std::nullopt);
        make_file(bin / "fo");
    }
    EXPECT_EQ(find_findorb_program(), (bin / "fo").string());
}

TEST(FindOrbLocate, ProgramFolderThenItsBinThenDeveloperThenProgramDirs) {
    CleanSearch search;
    const fs::path root = search.root.path();
    const fs::path dev = root / "dev";
    const fs::path programs = root / "Programme";
    ScopedEnv dev_folder("ORVANTA_FINDORB_DEV_FOLDER", dev.string());
    // LOCALAPPDATA is the only program dir here, so it supplies the lowest-ranked candidates.
    ScopedEnv program_files("LOCALAPPDATA", programs.string());

    // Latest in the order first: each new file must win over those before it.
    const std::vector<fs::path> files_in_reverse_order = {
        programs / "Project Pluto" / "fo64.exe",
        programs / "Project Pluto" / "find_orb.exe",
        programs / "find_orb" / "fo.exe",
        programs / "Find_Orb" / "find_o64.exe",
        programs / "Find_Orb" / "find_orb.exe",
        dev / "findorb_fo64" / "fo64.exe",
        dev / "findorb_new_fo64_pkgtest" / "fo64.exe",
        root / "bin" / "fo.exe",
        root / "bin" / "find_orbit.exe",
        root / "fo.exe",
        root / "fo64.exe",
        root / "find_o64.exe",
        root / "find_orb.exe",
        root / "find_orbit.exe",
        root / "findorb_fo64" / "fo64.exe",
        root / "findorb_new_fo64_pkgtest" / "fo64.exe",
    };
    // The files are added from lowest to highest rank, so each call must return the file just
    // made.
    for (const fs::path& file : files_in_reverse_order) {
        make_file(file);
        EXPECT_EQ(find_findorb_program(), file.string());
    }
}

TEST(FindOrbLocate, ProgramDirsInOrderWithoutEmptyOnes) {
    CleanSearch search;
    ScopedEnv first("ProgramFiles", "/p1");
    ScopedEnv third("LOCALAPPDATA", "/p3");
    // ProgramFiles(x86) is empty from CleanSearch and is left out rather than kept as an empty
    // path.
    EXPECT_EQ(program_dirs(), (std::vector<fs::path>{"/p1", "/p3"}));
    ScopedEnv second("ProgramFiles(x86)", "/p2");
    EXPECT_EQ(program_dirs(), (std::vector<fs::path>{"/p1", "/p2", "/p3"}));
}

TEST(FindOrbLocate, FindOrbBesideTychoTracker) {
    CleanSearch search;
    const fs::path programs = search.root / "Programme";
    ScopedEnv program_files("ProgramFiles", programs.string());
    EXPECT_EQ(find_tycho_path(), std::nullopt);

    const fs::path tycho = programs / "Tycho Tracker" / "Tycho.exe";
    make_file(tycho);
    make_file(programs / "Tycho Tracker" / "tools" / "find_orb" / "Fo64.EXE");
    fs::create_directories(programs / "Tycho Tracker" / "fo.exe");  // a folder, not a file
    ASSERT_EQ(find_tycho_path(), fs::canonical(tycho));
    // Inside the Tycho folder tree the name match ignores case ("Fo64.EXE"), a folder named like a
    // program is skipped, and the result is canonical.
    EXPECT_EQ(find_findorb_program(),
              fs::canonical(programs / "Tycho Tracker" / "tools" / "find_orb" / "Fo64.EXE").string());

    // A Tycho on the search path comes first.
    const fs::path on_path = search.root / "bin";
    make_file(on_path / "tycho.exe");
    ScopedEnv path("PATH", on_path.string());
    EXPECT_EQ(find_tycho_path(), fs::canonical(on_path / "tycho.exe"));
    // The Tycho on the search path wins and its folder holds no Find_Orb, so nothing is found even
    // though the one under the program dir still exists.
    EXPECT_EQ(find_findorb_program(), std::nullopt);
}

// Entry number 5000 of the walk is still looked at, number 5001 no longer.
TEST(FindOrbLocate, TychoWalkStopsAfter5001Entries) {
    TempProgramFolder root;
    const fs::path folder = root / "tycho";
    fs::create_directories(folder);
    const fs::path tycho = folder / "Tycho.exe";
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        return names;
    };
    const auto index_of_find_orb = [&] {
        const auto names = listing();
        return static_cast<long>(std::find(names.begin(), names.end(), "find_orb.exe") - names.begin());
    };
    write_file_atomic(folder / "find_orb.exe", "x");
    int created = 0;
    // Listing order depends on the file system, so empty files are added in batches of 1000 until
    // find_orb.exe is listed at index 5001 or later.
    while (index_of_find_orb() < 5001) {
        for (int i = 0; i < 1000; ++i) std::ofstream(folder / ("f" + std::to_string(created++)));
    }
    // Take away entries listed before it until it is entry 5001, then 5000.
    for (long target : {5001L, 5000L}) {
        auto names = listing();
        long index = index_of_find_orb();
        // Entries listed before find_orb.exe are removed one by one, which lowers its index by one
        // each time, until it reaches the target.
        for (long i = 0; index > target; ++i) {
            if (names[static_cast<size_t>(i)] == "find_orb.exe") continue;
            fs::remove(folder / names[static_cast<size_t>(i)]);
            --index;
        }
        if (index_of_find_orb() != target) GTEST_SKIP() << "this file system reorders its listing after removals";
        const auto found = find_findorb_near_tycho(tycho);
        if (target == 5001) {
            EXPECT_EQ(found, std::nullopt);
        } else {
            EXPECT_EQ(found, fs::canonical(folder / "find_orb.exe").string());
        }
    }
    // A Tycho path whose folder does not exist yields nullopt.
    EXPECT_EQ(find_findorb_near_tycho(root / "missing" / "Tycho.exe"), std::nullopt);
}

// The cases show that characters outside letters, digits, '-', '.' and '_' become '_'. Runs
// collapse to one underscore and leading or trailing ones are dropped. A result that is empty or
// "..", as with "///" or "", becomes "object", while "a..b" stays. Non-ASCII bytes collapse into a
// single underscore.
TEST(FindOrbNames, SafeNamesAndTargetFolders) {
    const std::pair<const char*, const char*> cases[] = {
        {"C/2026 A1", "C_2026_A1"},
        {"///", "object"},
        {"", "object"},
        {"_a b_", "a_b"},
        {"2026-K12_wamo_block_001", "2026-K12_wamo_block_001"},
        {"..", "object"},
        {"a..b", "a..b"},
        {"A\xC3\xA9"
         "B",
         "A_B"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(findorb_safe_name(text), expected) << text;
    TempProgramFolder root;
    // With root as the program folder, output goes to cache/findorb/ followed by the safe name.
    EXPECT_EQ(findorb_output_dir("2026-K12"), root / "cache/findorb/2026-K12");
}

}  // namespace
}  // namespace orvanta
