// The program as a user starts it: without a display, and closed in the middle of a refresh.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "record_store/cache_store.hpp"
#include "tests/support/background_program.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/offline_replay.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

const std::string PROGRAM = std::string(ORVANTA_BINARY_DIR) + "/orvanta_gui";

TEST(Program, WithoutADisplayItSaysSoAndEndsWithStatusOne) {
    testing::TempProgramFolder folder;
    testing::ScopedEnv display("DISPLAY", "");
    testing::ScopedEnv wayland("WAYLAND_DISPLAY", "");
    testing::ScopedEnv platform("QT_QPA_PLATFORM", "");
    const fs::path err = folder / "err.txt";
    const int status = std::system(("'" + PROGRAM + "' 2>'" + err.string() + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_file_bytes(err).rfind("Keine Anzeige gefunden: DISPLAY, WAYLAND_DISPLAY und QT_QPA_PLATFORM sind "
                                         "nicht gesetzt.",
                                         0),
              0u);
    EXPECT_FALSE(fs::exists(folder / "orvanta_gui.pid"));
}

TEST(Program, ClosingDuringARefreshEndsPromptlyWithAWholeCacheFile) {
    testing::FakeServer server;
    testing::install_offline_replay(server);
    testing::TempProgramFolder folder;
    testing::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    testing::ScopedEnv base("ORVANTA_BASE_URL", server.base_url());
    testing::ScopedEnv wamo("ORVANTA_WAMO_API_URL", server.url(testing::REPLAY_WAMO_PATH));
    testing::ScopedEnv no_find_orb("PATH", (folder.path() / "no-programs").string());
    // Without a cache file the window refreshes by itself (200 MPECs: the whole replayed chain).
    testing::BackgroundProgram program({PROGRAM});
    const auto wait_for = [](const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    };
    ASSERT_TRUE(wait_for([&] { return fs::exists(folder / "orvanta_gui.pid"); }));
    // Close once the refresh has begun to load MPEC pages.
    ASSERT_TRUE(wait_for([&] { return server.request_count() > 6; }));
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(program.stop(std::chrono::seconds(30)), 0);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    RecordProperty("close_seconds", std::to_string(seconds));
    EXPECT_FALSE(fs::exists(folder / "orvanta_gui.pid"));
    if (fs::exists(at_root(CACHE_FILE))) {
        EXPECT_NO_THROW(load_cache_records_with_stats());
    }
}

}  // namespace
}  // namespace orvanta
