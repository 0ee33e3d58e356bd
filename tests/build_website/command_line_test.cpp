// The builder's command line, run as its own program in a temporary program folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "build_website/public_snapshot.hpp"
#include "record_store/cache_store.hpp"
#include "tests/build_website/website_test_support.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/test_env.hpp"

// Declared so posix_spawn can hand the builder the test's current environment, including the
// values ScopedEnv set.
extern char** environ;

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::file_text;
using testing::TempProgramFolder;
using testing::web_record;

// status stays -1 when the builder could not be started or did not exit normally.
struct BuilderRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the builder with the arguments in the current environment (ORVANTA_ROOT included).
BuilderRun run_builder(const TempProgramFolder& folder, std::vector<std::string> arguments) {
    // Both streams go to files that each run truncates, so one run's output never mixes with the
    // next.
    const fs::path out = folder / "lauf.out", err = folder / "lauf.err";
    arguments.insert(arguments.begin(), ORVANTA_BUILD_WEBSITE_PROGRAM);
    std::vector<char*> argv;
    // argv points into the strings of `arguments`, which is taken by value and lives until the
    // spawn has copied them.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File descriptors 1 and 2 of the child are opened on the two files before the builder runs.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    BuilderRun run;
    // posix_spawn, not posix_spawnp: the program is found by its exact path, without a PATH
    // search.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "build_website startet nicht";
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A builder ended by a signal reports -1 rather than an exit code.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = file_text(out);
    run.err = file_text(err);
    return run;
}

TEST(BuildWebsiteCommandLine, RejectedArgumentsEndWithStatusTwo) {
    TempProgramFolder folder;
    // Each refused line must end with status 2 and a message, and must leave no website folder: a
    // missing value, a value that is not a number, an unknown option, a stray argument and a value
    // given to a plain flag.
    const std::vector<std::string> rejected[] = {
        {"--public-mpec-count"}, {"--public-mpec-count", "zwei"}, {"--unbekannt"}, {"extra"},
        {"--use-public-snapshot=ja"},
    };
    for (const auto& arguments : rejected) {
        const BuilderRun run = run_builder(folder, arguments);
        EXPECT_EQ(run.status, 2) << arguments.front();
        EXPECT_FALSE(run.err.empty()) << arguments.front();
        EXPECT_FALSE(fs::exists(folder / "website")) << arguments.front();
    }
    // Help is the one case that succeeds without building; it prints to standard output.
    const BuilderRun help = run_builder(folder, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Orvanta-Website bauen"), std::string::npos);
    EXPECT_NE(help.out.find("öffentlichen Datensatz einmalig aus den letzten N MPECs berechnen"), std::string::npos);
    EXPECT_NE(help.out.find("vorhandene website/data/orvanta.json als öffentlichen Datensatz wiederverwenden"),
              std::string::npos);
}

TEST(BuildWebsiteCommandLine, PublishesTheCacheOrTheSnapshot) {
    TempProgramFolder folder;
    write_cache({web_record("2026-K10")}, RunStatistics{});

    // Without arguments the builder publishes the cache. Standard output names the six outputs in
    // order, and the page count of 1 matches the one cached record.
    const BuilderRun plain = run_builder(folder, {});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "Website gebaut: " + (folder / "website/index.html").string() + "\nGrafiken gebaut: " +
                             (folder / "website/grafiken.html").string() + "\nDatenstand gebaut: " +
                             (folder / "website/datenstand.html").string() + "\nStationen gebaut: " +
                             (folder / "website/stationen.html").string() + "\nMPEC-Seiten gebaut: 1 in " +
                             (folder / "website/mpec").string() + "\nFeed gebaut: " +
                             (folder / "website/feed.xml").string() + "\n");
    EXPECT_NE(file_text(folder / "website/index.html").find(">2026-K10<"), std::string::npos);

    // The snapshot holds only 2026-S01 and a requested limit of 5. With --use-public-snapshot it
    // is published instead of the cache, so K10 disappears and the index names the 5.
    write_json_file(folder / "website/data/orvanta.json",
                    website_data({web_record("2026-S01")}, read_run_statistics(Json{{"requested_mpec_limit", 5}})));
    const BuilderRun from_snapshot = run_builder(folder, {"--use-public-snapshot"});
    ASSERT_EQ(from_snapshot.status, 0) << from_snapshot.err;
    const std::string index = file_text(folder / "website/index.html");
    EXPECT_NE(index.find(">2026-S01<"), std::string::npos);
    EXPECT_EQ(index.find(">2026-K10<"), std::string::npos);
    EXPECT_NE(index.find("aus den letzten 5 MPECs berechnet"), std::string::npos);
}

TEST(BuildWebsiteCommandLine, EnglishMessagesAndPagesWithTheEnglishLanguage) {
    TempProgramFolder folder;
    const testing::ScopedEnv language("ORVANTA_LANGUAGE", "en");
    write_cache({web_record("2026-K10"), web_record("2026-K11")}, RunStatistics{});

    const BuilderRun run = run_builder(folder, {});
    ASSERT_EQ(run.status, 0) << run.err;
    // In English the same six lines appear in the same order; the count of 2 matches the two
    // cached records.
    EXPECT_EQ(run.out, "Website built: " + (folder / "website/index.html").string() +
                           "\nPlots built: " + (folder / "website/grafiken.html").string() +
                           "\nData status built: " + (folder / "website/datenstand.html").string() +
                           "\nStations built: " + (folder / "website/stationen.html").string() +
                           "\nMPEC pages built: 2 in " + (folder / "website/mpec").string() +
                           "\nFeed built: " + (folder / "website/feed.xml").string() + "\n");
    EXPECT_TRUE(file_text(folder / "website/index.html").starts_with("<!doctype html><html lang=\"en\">"));
    EXPECT_NE(file_text(folder / "website/feed.xml").find("xml:lang=\"en\""), std::string::npos);

    // A failed build says so in English.
    fs::remove_all(folder / "website");
    // A file standing where the website folder belongs makes the build fail with status 1.
    write_file_atomic(folder / "website", "a file where the folder belongs");
    const BuilderRun failed = run_builder(folder, {});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.err.starts_with("Website build failed: ")) << failed.err;
}

TEST(BuildWebsiteCommandLine, PublicDatasetLeavesTheCacheFileAsItWas) {
    TempProgramFolder folder;
    // With a server that knows no page, the public refresh can find nothing, so either outcome
    // below is accepted.
    testing::FakeServer mpc;  // knows no page
    const testing::ScopedEnv base("ORVANTA_BASE_URL", mpc.base_url());
    const testing::ScopedEnv wamo("ORVANTA_WAMO_API_URL", mpc.url("/api/wamo"));
    write_cache({web_record("2026-K10")}, RunStatistics{});
    // The cache file's bytes before the run; the run must leave them unchanged.
    const std::string before = file_text(folder / "cache/mpec_cache.json");
    write_json_file(folder / "website/data/orvanta.json", website_data({web_record("2026-S01")}, RunStatistics{}));

    // The count wins over the snapshot; whether the refresh fails or finds nothing, the cache file
    // stays as it was and the snapshot's records are not published.
    const BuilderRun run = run_builder(folder, {"--public-mpec-count", "5", "--use-public-snapshot"});
    EXPECT_EQ(file_text(folder / "cache/mpec_cache.json"), before);
    if (run.status == 0) {
        EXPECT_EQ(file_text(folder / "website/index.html").find(">2026-S01<"), std::string::npos);
    } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(run.err.empty());
        EXPECT_FALSE(fs::exists(folder / "website/index.html"));
    }

    // Without a cache file before, there is none afterwards either.
    fs::remove(folder / "cache/mpec_cache.json");
    // The exit status is not checked here; only the absence of the cache file afterwards counts.
    run_builder(folder, {"--public-mpec-count", "5"});
    EXPECT_FALSE(fs::exists(folder / "cache/mpec_cache.json"));
}

}  // namespace
}  // namespace orvanta
