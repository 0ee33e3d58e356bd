#include <gtest/gtest.h>

#include "core/file_io.hpp"
#include "core/language.hpp"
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

// The help page belongs to the program, one page per language: found beside the executable (the
// build tree), where it is installed (<prefix>/bin/orvanta and <prefix>/share/doc/orvanta/<page>),
// and only then below the program folder, which ORVANTA_ROOT may put anywhere. The other
// language's page is never taken for it.
TEST(HelpPage, FoundInItsLanguageBesideTheProgramBeforeTheProgramFolder) {
    struct Case {
        Language language;
        const char* page;
        const char* other;
    };
    for (const Case& c : {Case{Language::english, "help.html", "hilfe.html"},
                          Case{Language::german, "hilfe.html", "help.html"}}) {
        SCOPED_TRACE(c.page);
        testing::TempProgramFolder installation;  // stands for the build tree and the install prefix
        testing::TempProgramFolder data;          // ORVANTA_ROOT: the user's data elsewhere
        ASSERT_EQ(program_root(), data.path());
        const fs::path build_dir = installation / "build";
        const fs::path bin_dir = installation / "prefix/bin";
        const fs::path page(c.page);
        const fs::path beside = build_dir / "docs" / page;
        const fs::path installed = installation / "prefix/share/doc/orvanta" / page;
        const fs::path below_root = data / "docs" / page;
        fs::create_directories(build_dir);
        fs::create_directories(bin_dir);

        EXPECT_EQ(help_page_name(c.language), c.page);
        EXPECT_EQ(help_page_candidates(c.language, bin_dir, data.path()),
                  (std::vector<fs::path>{bin_dir / "docs" / page, installed, below_root}));
        // Only the other language's pages: none found.
        for (const fs::path& place : {build_dir / "docs", installation / "prefix/share/doc/orvanta", data / "docs"}) {
            write_file_atomic(place / c.other, "<html>other language</html>");
        }
        EXPECT_EQ(find_help_page(c.language, build_dir, data.path()), std::nullopt);
        EXPECT_EQ(find_help_page(c.language, bin_dir, data.path()), std::nullopt);

        write_file_atomic(below_root, "<html>in the program folder</html>");
        EXPECT_EQ(find_help_page(c.language, bin_dir, data.path()), below_root);
        write_file_atomic(installed, "<html>installed</html>");
        EXPECT_EQ(find_help_page(c.language, bin_dir, data.path()), installed);
        write_file_atomic(beside, "<html>build</html>");
        EXPECT_EQ(find_help_page(c.language, build_dir, data.path()), beside);
        // A folder of that name is no help page.
        fs::remove(beside);
        fs::create_directories(beside);
        EXPECT_EQ(find_help_page(c.language, build_dir, data.path()), below_root);

        // The running program looks beside its own executable, in the language in use; the test
        // program has no help page there, so the one below ORVANTA_ROOT is found.
        const Language pinned = current_language();
        use_language(c.language);
        EXPECT_EQ(help_page_path(), below_root);
        use_language(pinned);
    }
    EXPECT_EQ(executable_folder(), fs::canonical("/proc/self/exe").parent_path());
}

}  // namespace
}  // namespace orvanta
