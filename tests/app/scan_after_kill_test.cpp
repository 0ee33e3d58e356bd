// The program killed (SIGKILL) in the middle of the MPEC scan of a --fetch-once: the next scan
// continues from the last step the killed one completed and reaches the same entries as a scan
// that was never interrupted, asking the server for no page twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/json_io.hpp"
#include "mpc/recent_mpec_scan.hpp"
#include "mpc/recent_mpecs.hpp"
#include "mpc/scan_resume.hpp"
#include "tests/support/background_program.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/synthetic_mpec_chain.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

constexpr size_t CHAIN = 200;
constexpr size_t INDEX = 100;

TEST(ScanAfterKill, ContinuesFromTheLastCompletedStepToTheSameEntries) {
    const auto chain = testing::synthetic_mpec_chain(CHAIN + 20);
    RecentMpecScanOptions options;
    options.limit = static_cast<long>(CHAIN);
    options.keep_page = [](const RecentMpec&) { return false; };

    testing::FakeServer server;
    testing::ScopedEnv base("ORVANTA_BASE_URL", server.base_url());
    testing::ScopedEnv wamo("ORVANTA_WAMO_API_URL", server.url("/api/wamo"));
    testing::serve_mpec_chain(server, chain, INDEX);
    for (const char* list : {"/iau/NEO/toconfirm_tabular.html", "/iau/NEO/pccp_tabular.html"})
        server.page(list, "<table><tr><th>Temp Desig</th><th>NObs</th></tr></table>");

    // The scan that was never interrupted, in a program folder of its own: it asks for every page
    // from the last index entry on once.
    std::vector<RecentMpec> uninterrupted;
    {
        testing::TempProgramFolder folder;
        uninterrupted = load_recent_mpecs(options).entries;
        ASSERT_EQ(uninterrupted.size(), CHAIN);
    }

    testing::TempProgramFolder folder;
    size_t pages_written = 0;
    {
        testing::BackgroundProgram program({std::string(ORVANTA_BINARY_DIR) + "/orvanta_gui", "--fetch-once",
                                            "--mpec-count", std::to_string(CHAIN)});
        while (pages_written < 50) {
            const auto line = program.read_line();
            ASSERT_TRUE(line) << "the program ended early";
            if (line->starts_with("Cache geschrieben: cache/mpec_html/")) ++pages_written;
        }
        EXPECT_EQ(program.kill(), 128 + 9);
    }
    // Every page written had its step completed, except perhaps the last one's.
    const std::optional<Json> state = read_scan_resume();
    ASSERT_TRUE(state);
    const size_t kept = (*state)["recent_mpecs"].size();
    EXPECT_GE(kept, INDEX + pages_written - 2);
    EXPECT_LT(kept, CHAIN);
    EXPECT_EQ((*state)["loaded_count"], kept);
    for (size_t i = 0; i < kept; ++i) {
        ASSERT_EQ((*state)["recent_mpecs"][i], recent_mpec_to_json(uninterrupted[i])) << i;
    }

    std::vector<std::string> log;
    options.log = [&](std::string_view line) { log.emplace_back(line); };
    const RecentMpecScan resumed = load_recent_mpecs(options);
    EXPECT_EQ(resumed.entries, uninterrupted);
    EXPECT_EQ(log.front(), "Cache geschrieben: cache/raw/RecentMPECs.html");
    EXPECT_EQ(log.at(1), "Resume-Scanstand geladen: " + std::to_string(kept) + " MPECs aus cache/scan_resume.json.");
    // No page was asked for twice, but the one the kill may have cut short.
    size_t twice = 0;
    for (size_t i = 0; i < CHAIN; ++i) {
        const int requests = server.request_count(testing::chain_mpec_path(chain[i].mpec)) - (i + 1 >= INDEX ? 1 : 0);
        EXPECT_EQ(requests > 0, i + 1 >= INDEX) << chain[i].mpec;
        EXPECT_LE(requests, 2) << chain[i].mpec;
        twice += requests == 2 ? 1 : 0;
    }
    EXPECT_LE(twice, 1u);
    EXPECT_FALSE(std::filesystem::exists(folder / "cache/scan_resume.journal"));
}

}  // namespace
}  // namespace orvanta
