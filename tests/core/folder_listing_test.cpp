// One listing of a folder in place of a look-up per file, in a real temporary folder.
#include "core/folder_listing.hpp"

#include <gtest/gtest.h>

#include "core/file_io.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

TEST(FolderListing, NamesWithTheirTypesLinksFollowed) {
    testing::TempProgramFolder folder;
    const fs::path listed = folder / "cache/wamo";
    write_file_atomic(listed / "datei.json", "{}");
    fs::create_directories(listed / "ordner");
    fs::create_symlink(listed / "datei.json", listed / "verweis.json");
    fs::create_symlink(listed / "ordner", listed / "verweis_ordner");
    fs::create_symlink(listed / "weg.json", listed / "ins_leere.json");

    const FolderListing listing(listed);
    EXPECT_TRUE(listing.complete());
    const struct {
        const char* name;
        bool contained;
        bool regular;
    } cases[] = {
        {"datei.json", true, true},       {"ordner", true, false},       {"verweis.json", true, true},
        {"verweis_ordner", true, false}, {"ins_leere.json", false, false}, {"fehlt.json", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listing.contains(c.name), c.contained) << c.name;
        EXPECT_EQ(listing.has_regular_file(c.name), c.regular) << c.name;
    }
    EXPECT_TRUE(listing.covers(listed / "datei.json"));
    EXPECT_FALSE(listing.covers(listed / "ordner" / "datei.json"));
    EXPECT_FALSE(listing.covers(folder / "cache/datei.json"));

    // A missing folder is complete and empty; a file where the folder should be cannot be read
    // through, and the listing says so.
    const FolderListing missing(folder / "cache/fehlt");
    EXPECT_TRUE(missing.complete());
    EXPECT_FALSE(missing.contains("datei.json"));
    const FolderListing not_a_folder(listed / "datei.json");
    EXPECT_FALSE(not_a_folder.complete());
}

}  // namespace
}  // namespace orvanta
