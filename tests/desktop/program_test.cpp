// The program as a user starts it: without a display, and closed in the middle of a refresh.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/program_folder.hpp"
#include "desktop/desktop_program.hpp"
#include "record_store/cache_store.hpp"
#include "tests/support/background_program.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/offline_replay.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

// Path of the built GUI program, which the tests below start as a separate process.
const std::string PROGRAM = std::string(ORVANTA_BINARY_DIR) + "/orvanta_gui";

// Sets or unsets (nullopt) an environment variable for the object's lifetime.
class EnvValue {
public:
    // Reads the old value before changing it, so the destructor can put it back or unset it. Only
    // the name pointer is stored, so the name must outlive the object, as the string literals used
    // here do.
    EnvValue(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvValue() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Copying is deleted so each saved value is restored exactly once.
    EnvValue(const EnvValue&) = delete;
    EnvValue& operator=(const EnvValue&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Each case gives HOME, XDG_DATA_HOME and the folder qt_data_home should report. A nullopt there
// means Qt's answer is not used and the core decides, as for a relative XDG path or a missing
// HOME; an empty XDG value counts as unset.
TEST(Program, QtDataFolderAgreesWithTheCoreRuleAndLeavesItTheCasesQtGetsWrong) {
    const struct {
        std::optional<std::string> home, xdg;
        std::optional<std::string> qt;
    } cases[] = {
        {"/home/ada", "/daten/xdg", "/daten/xdg"},
        {"/home/ada", std::nullopt, "/home/ada/.local/share"},
        {"/home/ada", "", "/home/ada/.local/share"},
        {"/home/ada", "relativ", std::nullopt},     // Qt would take it as it is
        {std::nullopt, std::nullopt, std::nullopt},  // Qt would put it at /.local/share
        {std::nullopt, "/daten/xdg", "/daten/xdg"},
    };
    for (const auto& c : cases) {
        // Both guards end with each iteration and restore the environment in reverse order before
        // the next case.
        EnvValue home("HOME", c.home);
        EnvValue xdg("XDG_DATA_HOME", c.xdg);
        const auto qt = qt_data_home();
        // On failure the message names the case, with "-" for an unset variable.
        EXPECT_EQ(qt ? std::optional<std::string>(qt->string()) : std::nullopt, c.qt)
            << c.home.value_or("-") << " " << c.xdg.value_or("-");
        if (!qt) continue;
        // Handed to the core, Qt's folder gives the folder the core finds by itself.
        ProgramFolderInputs inputs = program_folder_inputs();
        // With no root override and a fixed executable folder, only the data home differs between
        // the two calls below.
        inputs.orvanta_root.reset();
        inputs.executable_folder = "/usr/bin";
        inputs.desktop_data_home.reset();
        const ProgramFolder core = choose_program_folder(inputs);
        inputs.desktop_data_home = *qt;
        // The folder chosen from Qt's answer must equal the one the core finds when no desktop
        // data home is given.
        EXPECT_EQ(choose_program_folder(inputs).folder, core.folder);
    }
}

// With all three display variables empty, the program refuses to start. It writes the message to
// stderr, exits with 1 and leaves no pid file in the folder.
TEST(Program, WithoutADisplayItSaysSoAndEndsWithStatusOne) {
    testing::TempProgramFolder folder;
    testing::ScopedEnv display("DISPLAY", "");
    testing::ScopedEnv wayland("WAYLAND_DISPLAY", "");
    testing::ScopedEnv platform("QT_QPA_PLATFORM", "");
    const fs::path err = folder / "err.txt";
    // std::system runs the command through the shell, with stderr redirected into err.txt and both
    // paths single-quoted.
    const int status = std::system(("'" + PROGRAM + "' 2>'" + err.string() + "'").c_str());
    // The exit status means something only after a normal exit, so this is asserted first.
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
    // PATH points to a folder inside the temporary folder, so the program finds no external
    // programs on it.
    testing::ScopedEnv no_find_orb("PATH", (folder.path() / "no-programs").string());
    // Without a cache file the window refreshes by itself (200 MPECs: the whole replayed chain).
    testing::BackgroundProgram program({PROGRAM});
    // Polls every 10 ms for up to 60 s and returns the condition's final state.
    const auto wait_for = [](const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    };
    // The pid file shows that the program has started.
    ASSERT_TRUE(wait_for([&] { return fs::exists(folder / "orvanta_gui.pid"); }));
    // Close once the refresh has begun to load MPEC pages.
    ASSERT_TRUE(wait_for([&] { return server.request_count() > 6; }));
    const auto asked = std::chrono::steady_clock::now();
    // Closing must end with status 0 within 30 s; the measured time is stored as a test property.
    EXPECT_EQ(program.stop(std::chrono::seconds(30)), 0);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    RecordProperty("close_seconds", std::to_string(seconds));
    EXPECT_FALSE(fs::exists(folder / "orvanta_gui.pid"));
    // Closing mid-refresh may leave no cache file, but one that exists must load without throwing.
    if (fs::exists(at_root(CACHE_FILE))) {
        EXPECT_NO_THROW(load_cache_records_with_stats());
    }
}

}  // namespace
}  // namespace orvanta
