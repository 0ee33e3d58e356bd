#include <gtest/gtest.h>

#include "core/paths.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

TEST(SafeCacheName, CleansValuesAndAppendsTheSuffix) {
    struct Case {
        std::string value, suffix, expected;
    };
    const std::vector<Case> cases{
        {"C/2026 A1", ".json", "C_2026_A1.json"},
        {"", ".html", "cache.html"},
        {"//", ".html", "cache.html"},
        {"_a b_", ".html", "a_b.html"},
        {"2026 KA1", "", "2026_KA1"},
        {"P/2019 LD2 (ATLAS)", ".json", "P_2019_LD2_ATLAS.json"},
        {"Größe", ".html", "Gr_e.html"},
        {"a..b-c", ".html", "a..b-c.html"},
    };
    for (const auto& c : cases) EXPECT_EQ(safe_cache_name(c.value, c.suffix), c.expected) << c.value;
    EXPECT_EQ(safe_cache_name("x"), "x.html");
}

TEST(ProgramFolder, FollowsOrvantaRootAndCreatesTheCacheFolders) {
    testing::TempProgramFolder folder;
    EXPECT_EQ(program_root(), folder.path());
    EXPECT_EQ(at_root(CACHE_FILE), folder.path() / "cache" / "mpec_cache.json");
    EXPECT_EQ(mpec_cache_path("2026-K12"), folder.path() / "cache" / "mpec_html" / "2026_K12.html");
    EXPECT_EQ(cache_path_for_mpec("2026-K12"), mpec_cache_path("2026-K12"));

    ensure_cache_dirs();
    ensure_cache_dirs();  // a second call finds everything in place
    for (const char* dir : {"cache", "cache/backups", "cache/raw", "cache/mpec_html", "cache/previous_designations",
                            "cache/wamo", "cache/findorb", "reports"}) {
        EXPECT_TRUE(fs::is_directory(folder.path() / dir)) << dir;
    }
    EXPECT_EQ(relative_to_root(mpec_cache_path("2026-K12")), "cache/mpec_html/2026_K12.html");
    EXPECT_EQ(relative_to_root("/elsewhere/file.txt"), "/elsewhere/file.txt");
}

}  // namespace
}  // namespace orvanta
