// Loading MPEC pages through the immutable page cache, over real sockets to the fake server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "mpc/recent_mpecs.hpp"
#include "mpec_page/mpec_page_parser.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

// Each test gets its own program folder, under which the relative cache paths below are checked,
// and a local fake server. log() gathers the logged lines so a test can compare them.
class LoadMpecPage : public ::testing::Test {
protected:
    testing::TempProgramFolder folder_;
    testing::FakeServer server_;
    std::vector<std::string> log_;
    LogFn log() {
        // The lambda captures this, so it must not outlive the fixture.
        return [this](std::string_view line) { log_.emplace_back(line); };
    }
};

TEST_F(LoadMpecPage, FetchedOnceThenReadFromTheCache) {
    const std::string page =
        read_file_bytes(testing::project_fixture_dir() / "mpec_page" / "comet_mean_residual_mark.html");
    server_.page("/mpec/K26/K26K21.html", page, "text/html; charset=iso-8859-1");
    // The fields are designation, title, link and listed date. The cache file name comes from the
    // designation with the dash turned into an underscore: 2026-K21 becomes 2026_K21.html.
    const RecentMpec entry{"2026-K21", "COMET C/2026 K1 (PANSTARRS)", server_.url("/mpec/K26/K26K21.html"), ""};

    EXPECT_EQ(load_mpec_page(entry, log()), page);
    EXPECT_EQ(server_.request_count("/mpec/K26/K26K21.html"), 1);
    const auto cached = folder_ / "cache/mpec_html/2026_K21.html";
    ASSERT_TRUE(std::filesystem::exists(cached));
    EXPECT_EQ(read_file_bytes(cached), page);

    const std::string again = load_mpec_page(entry, log());
    EXPECT_EQ(again, page);
    // Still one request, because the second load read the cache; the log then shows one write
    // followed by one read.
    EXPECT_EQ(server_.request_count("/mpec/K26/K26K21.html"), 1);
    EXPECT_EQ(log_, (std::vector<std::string>{"Cache geschrieben: cache/mpec_html/2026_K21.html",
                                              "Cache gelesen: cache/mpec_html/2026_K21.html"}));
    EXPECT_EQ(parse_comet_mean_residual(again), (ResidualSummary{0.4, 6}));
}

TEST_F(LoadMpecPage, UnreachablePageRaisesAfterOneRetryAndCachesNothing) {
    server_.route("/mpec/K26/K26K22.html", [](const testing::FakeRequest&) {
        return testing::FakeResponse::error(503, "Service Unavailable");
    });
    const std::string url = server_.url("/mpec/K26/K26K22.html");
    try {
        load_mpec_page(RecentMpec{"2026-K22", "", url, ""}, log());
        ADD_FAILURE() << "no error";
    } catch (const OrvantaError& error) {
        EXPECT_EQ(std::string(error.what()), "Konnte URL nicht laden: " + url + " (HTTP 503 Service Unavailable)");
    }
    // Two requests mean exactly one retry. The failure writes no cache file and logs nothing.
    EXPECT_EQ(server_.request_count("/mpec/K26/K26K22.html"), 2);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "cache/mpec_html/2026_K22.html"));
    EXPECT_TRUE(log_.empty());
}

TEST_F(LoadMpecPage, EntriesThatWouldLeaveTheCacheOrTheWebAreRefused) {
    server_.page("/p.html", "page");
    // A designation that climbs out of the cache folder or is empty must be refused before any
    // request or write. So must a link that is not an http address, whether a file URL or a bare
    // path.
    const RecentMpec entries[] = {
        {"../../escaped", "", server_.url("/p.html"), ""},
        {"2026-K12/../../x", "", server_.url("/p.html"), ""},
        {"", "", server_.url("/p.html"), ""},
        {"2026-K12", "", "file:///etc/passwd", ""},
        {"2026-K12", "", "/mpec/K26/K26K12.html", ""},
    };
    for (const RecentMpec& entry : entries) {
        SCOPED_TRACE(entry.mpec + " " + entry.link);
        EXPECT_THROW(load_mpec_page(entry, log()), OrvantaError);
    }
    // The count without a path covers every route, so not a single request may have been sent.
    EXPECT_EQ(server_.request_count(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder_.path().parent_path() / "escaped.html"));
    // The cache folder may not exist at all; if it does exist, it must be empty.
    EXPECT_TRUE(!std::filesystem::exists(folder_ / "cache/mpec_html") ||
                std::filesystem::is_empty(folder_ / "cache/mpec_html"));
}

TEST_F(LoadMpecPage, RealPageSentAsLatin1ParsesAfterCaching) {
    ORVANTA_REAL_FIXTURES(real_dir);
    // The saved real pages are served with a Latin-1 content type. The second load then shows that
    // the copy read back from the cache still parses to 53 observations and the right issue time.
    server_.serve_folder("/mpec/K24/", real_dir / "mpec", "text/html; charset=ISO-8859-1");
    const RecentMpec entry{"2024-Y17", "2024 YD", server_.url("/mpec/K24/K24Y17.html"), "2024 Dec. 20"};
    load_mpec_page(entry, log());
    const std::string cached = load_mpec_page(entry, log());  // from the cache file
    EXPECT_EQ(server_.request_count(), 1);
    EXPECT_EQ(parse_observations(cached).size(), 53u);
    EXPECT_EQ(iso_or_none(parse_publication_datetime(cached)), "2024-12-20T15:21:00Z");
}

}  // namespace
}  // namespace orvanta
