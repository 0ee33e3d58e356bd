// Removing cache paths: only below the program folder, links removed as links, a walk that goes
// on past entries it cannot delete, and the paths made unique.
#include "record_store/safe_removal.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "tests/support/test_env.hpp"
#include "tests/support/undeletable.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramFolder;

// A folder beside the program folder whose name begins with the program folder's name, with a
// file in it; removed afterwards.
class OutsideFolder {
public:
    explicit OutsideFolder(const TempProgramFolder& folder) : path_(folder.path().string() + "-outside") {
        write_file_atomic(path_ / "keep.txt", "bleibt");
    }
    ~OutsideFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    bool intact() const { return read_text_file_if_exists(path_ / "keep.txt") == std::optional<std::string>("bleibt"); }

private:
    fs::path path_;
};

TEST(SafeRemoveCachePath, RefusesEveryPathNotStrictlyBelowTheProgramFolder) {
    TempProgramFolder folder;
    OutsideFolder outside(folder);
    write_file_atomic(folder / "cache/mpec_html/a.html", "a");
    fs::create_directory_symlink(outside.path(), folder / "cache/raw");
    const std::string outside_name = outside.path().filename().string();

    const std::vector<fs::path> refused = {
        outside.path(),                                       // a sibling sharing the folder's name as prefix
        outside.path() / "keep.txt",                          //
        folder / "cache" / ".." / ".." / outside_name,        // ".." leading out
        fs::path("..") / outside_name,                        // relative, counted from the program folder
        folder / "cache/raw/keep.txt",                        // through a link that points out
        folder.path(),                                        // the program folder itself
        folder / ".",                                         //
        folder / "cache" / "..",                              //
        fs::path("/"),                                        //
    };
    for (const auto& path : refused) {
        SCOPED_TRACE(path.string());
        try {
            safe_remove_cache_path(path);
            ADD_FAILURE() << "not refused";
        } catch (const OrvantaError& error) {
            EXPECT_EQ(std::string(error.what()), "Cache-Pfad liegt außerhalb des Projekts: " + path.string());
        }
        EXPECT_TRUE(outside.intact());
        EXPECT_TRUE(fs::exists(folder / "cache/mpec_html/a.html"));
    }
}

TEST(SafeRemoveCachePath, RemovesLinksAsLinksAndFoldersWithEverythingBelow) {
    TempProgramFolder folder;
    OutsideFolder outside(folder);
    // A link standing for a whole cache folder, and links deep inside a folder that is removed.
    fs::create_directories(folder / "cache");
    fs::create_directory_symlink(outside.path(), folder / "cache/raw");
    write_file_atomic(folder / "cache/findorb/2026_K12/covar.txt", "U");
    write_file_atomic(folder / "cache/findorb/2026_K12/elements.txt", "E");
    fs::create_directory_symlink(outside.path(), folder / "cache/findorb/2026_K12/out_folder");
    fs::create_symlink(outside.path() / "keep.txt", folder / "cache/findorb/out_file");

    const CacheRemoval link = safe_remove_cache_path(folder / "cache/raw");
    EXPECT_EQ(link.removed, 1);
    EXPECT_EQ(link.failed, 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "cache/raw")));

    const CacheRemoval tree = safe_remove_cache_path(folder / "cache/findorb/");
    EXPECT_EQ(tree.removed, 6);  // two files, two links, two folders
    EXPECT_EQ(tree.failed, 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "cache/findorb")));
    EXPECT_TRUE(outside.intact());
    EXPECT_TRUE(fs::is_directory(folder / "cache"));
}

TEST(SafeRemoveCachePath, FilesRelativePathsAndMissingPaths) {
    TempProgramFolder folder;
    write_file_atomic(folder / "cache/mpec_cache.json", "{}");
    write_file_atomic(folder / "reports/scanbericht.html", "x");

    EXPECT_EQ(safe_remove_cache_path(folder / "cache/mpec_cache.json").removed, 1);
    EXPECT_FALSE(fs::exists(folder / "cache/mpec_cache.json"));
    EXPECT_EQ(safe_remove_cache_path("reports/scanbericht.html").removed, 1);
    EXPECT_FALSE(fs::exists(folder / "reports/scanbericht.html"));

    for (const fs::path& missing : {folder / "cache/wamo", folder / "gone/deeper/file.txt"}) {
        const CacheRemoval none = safe_remove_cache_path(missing);
        EXPECT_EQ(none.removed, 0);
        EXPECT_EQ(none.failed, 0);
    }
}

TEST(SafeRemoveCachePath, GoesOnPastAnEntryItCannotDeleteAndCountsIt) {
    TempProgramFolder folder;
    write_file_atomic(folder / "cache/wamo/a_all.json", "{}");
    write_file_atomic(folder / "cache/wamo/locked/stuck.json", "{}");
    write_file_atomic(folder / "cache/wamo/z_all.json", "{}");
    CacheRemoval removal;
    {
        testing::Undeletable stuck(folder / "cache/wamo/locked/stuck.json");
        if (!stuck.works()) GTEST_SKIP() << "cannot make a file undeletable on this file system";
        removal = safe_remove_cache_path(folder / "cache/wamo");
    }
    // Only the file counts; the two folders that stay because of it are not counted again.
    EXPECT_EQ(removal.failed, 1);
    EXPECT_EQ(removal.removed, 2);
    EXPECT_FALSE(fs::exists(folder / "cache/wamo/a_all.json"));
    EXPECT_FALSE(fs::exists(folder / "cache/wamo/z_all.json"));
    EXPECT_TRUE(fs::exists(folder / "cache/wamo/locked/stuck.json"));
}

TEST(UniqueExistingPaths, DropsLaterPathsNamingTheSameEntry) {
    TempProgramFolder folder;
    fs::create_directories(folder / "cache/wamo");
    fs::create_directory_symlink(folder / "cache", folder / "cache_link");
    const std::vector<fs::path> paths = {
        folder / "cache/wamo",
        folder / "cache/./wamo",            // same entry
        folder / "reports/../cache/wamo",   // same entry
        folder / "cache_link/wamo",         // same entry through a link to its folder
        "cache/wamo",                       // relative to the program folder
        folder / "cache/findorb",           // missing, kept
        folder / "cache/findorb",           //
        folder / "cache_link",              // the link itself is an entry of its own
    };
    EXPECT_EQ(unique_existing_paths(paths),
              (std::vector<fs::path>{folder / "cache/wamo", folder / "cache/findorb", folder / "cache_link"}));
}

TEST(PathIsBelow, ComparesWholeComponents) {
    EXPECT_TRUE(path_is_below("/x/orvanta/cache", "/x/orvanta"));
    EXPECT_TRUE(path_is_below("/x/orvanta/cache", "/x/orvanta/"));
    EXPECT_FALSE(path_is_below("/x/orvanta2/cache", "/x/orvanta"));
    EXPECT_FALSE(path_is_below("/x/orvanta2", "/x/orvanta"));
    EXPECT_FALSE(path_is_below("/x/orvanta", "/x/orvanta"));
    EXPECT_FALSE(path_is_below("/x", "/x/orvanta"));
}

}  // namespace
}  // namespace orvanta
