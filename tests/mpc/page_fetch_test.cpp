#include <gtest/gtest.h>

#include <chrono>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "mpc/http_client.hpp"
#include "mpc/page_fetch.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

using testing::FakeResponse;
using testing::FakeServer;
using namespace std::chrono;

double seconds_between(steady_clock::time_point a, steady_clock::time_point b) {
    return duration<double>(b - a).count();
}

TEST(FetchText, RetriesTwiceWithGrowingWaitsThenReturnsThePage) {
    FakeServer server;
    server.page("/p.html", "<html>Seite</html>");
    server.fail_next("/p.html", 2, 503, "Service Unavailable");
    EXPECT_EQ(fetch_text(server.url("/p.html")), "<html>Seite</html>");
    const auto times = server.request_times("/p.html");
    ASSERT_EQ(times.size(), 3u);
    EXPECT_GE(seconds_between(times[0], times[1]), 0.8);
    EXPECT_GE(seconds_between(times[1], times[2]), 1.5);
}

TEST(FetchText, GivesUpAfterTheLastAttemptWithTheGermanMessage) {
    struct Case {
        int status;
        std::string reason;
        int retries;
        int attempts;
    };
    for (const Case& c : std::vector<Case>{{503, "Service Unavailable", 2, 3}, {404, "Not Found", 1, 2}}) {
        FakeServer server;
        server.fail_next("/missing.html", 100, c.status, c.reason);
        const std::string url = server.url("/missing.html");
        try {
            fetch_text(url, 5.0, c.retries);
            ADD_FAILURE() << "no error";
        } catch (const OrvantaError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Konnte URL nicht laden: " + url + " (HTTP " + std::to_string(c.status) + " " + c.reason + ")");
        }
        EXPECT_EQ(server.request_count("/missing.html"), c.attempts);
        if (c.retries == 1) {
            const auto times = server.request_times("/missing.html");
            EXPECT_GE(seconds_between(times[0], times[1]), 0.8);
            EXPECT_LT(seconds_between(times[0], times[1]), 1.5);
        }
    }
}

TEST(FetchText, TimeOutAndRefusedConnectionAreFailures) {
    FakeServer server;
    server.route("/slow.html", [](const testing::FakeRequest&) {
        FakeResponse response = FakeResponse::html("spaet");
        response.delay = milliseconds(3000);
        return response;
    });
    try {
        fetch_text(server.url("/slow.html"), 0.3, 0);
        ADD_FAILURE() << "no error";
    } catch (const OrvantaError& error) {
        EXPECT_NE(std::string(error.what()).find("Konnte URL nicht laden"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("Timeout"), std::string::npos) << error.what();
    }
    // A port nobody listens on (the server is gone).
    std::string dead_url;
    {
        FakeServer gone;
        dead_url = gone.url("/x.html");
    }
    EXPECT_THROW(fetch_text(dead_url, 2.0, 0), OrvantaError);
}

TEST(FetchText, DecodesByTheAnswersCharsetAndFollowsRedirects) {
    FakeServer server;
    server.page("/latin1.html", "M\xE4rz", "text/html");  // no charset: ISO-8859-1
    server.page("/utf8.html", "M\xC3\xA4rz", "text/html; charset=UTF-8");
    server.page("/broken.html", "M\xE4rz", "text/html; charset=utf-8");
    server.page("/unknown.html", "M\xE4rz", "text/html; charset=x-unheard-of");
    server.page("/none.html", "M\xE4rz", "");  // no Content-Type header at all
    server.route("/old.html", [](const testing::FakeRequest&) { return FakeResponse::redirect("/utf8.html"); });
    EXPECT_EQ(fetch_text(server.url("/latin1.html")), "M\xC3\xA4rz");
    EXPECT_EQ(fetch_text(server.url("/utf8.html")), "M\xC3\xA4rz");
    EXPECT_EQ(fetch_text(server.url("/broken.html")), "M\xEF\xBF\xBDrz");
    EXPECT_EQ(fetch_text(server.url("/unknown.html")), "M\xC3\xA4rz");
    EXPECT_EQ(fetch_text(server.url("/none.html")), "M\xC3\xA4rz");
    EXPECT_EQ(fetch_text(server.url("/old.html")), "M\xC3\xA4rz");
}

TEST(FetchText, OnlyWebAddressesAreFetched) {
    EXPECT_THROW(fetch_text("file:///etc/hostname", 2.0, 0), OrvantaError);
    FakeServer server;
    server.route("/to-file", [](const testing::FakeRequest&) { return FakeResponse::redirect("file:///etc/hostname"); });
    EXPECT_THROW(fetch_text(server.url("/to-file"), 2.0, 0), OrvantaError);
}

TEST(FetchText, SendsTheFixedHeaders) {
    FakeServer server;
    server.page("/p.html", "x");
    fetch_text(server.url("/p.html"));
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("user-agent"), "Orvanta/0.1 (+local cache; contact: local user)");
    EXPECT_EQ(request.header("accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
}

TEST(FetchTextCached, ImmutablePagesComeFromTheCacheWithoutARequest) {
    testing::TempProgramFolder folder;
    FakeServer server;
    server.page("/mpec/K26/K26K12.html", "Seite \xC3\xA4", "text/html; charset=utf-8");
    const auto path = mpec_cache_path("2026-K12");
    std::vector<std::string> lines;
    const LogFn log = [&](std::string_view line) { lines.emplace_back(line); };

    EXPECT_EQ(fetch_text_cached(server.url("/mpec/K26/K26K12.html"), path, true, log), "Seite \xC3\xA4");
    EXPECT_EQ(fetch_text_cached(server.url("/mpec/K26/K26K12.html"), path, true, log), "Seite \xC3\xA4");
    EXPECT_EQ(server.request_count(), 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"Cache geschrieben: cache/mpec_html/2026_K12.html",
                                               "Cache gelesen: cache/mpec_html/2026_K12.html"}));
}

TEST(FetchTextCached, ListPagesAreFetchedEveryTimeAndAFailureKeepsTheCopy) {
    testing::TempProgramFolder folder;
    FakeServer server;
    int version = 0;
    server.route("/mpec/RecentMPECs.html", [&](const testing::FakeRequest&) {
        return FakeResponse::html("Liste " + std::to_string(++version), "text/html");
    });
    const auto path = at_root(RAW_CACHE_DIR) / "RecentMPECs.html";
    const std::string url = server.url("/mpec/RecentMPECs.html");
    EXPECT_EQ(fetch_text_cached(url, path), "Liste 1");
    EXPECT_EQ(fetch_text_cached(url, path), "Liste 2");
    EXPECT_EQ(read_text_file(path), "Liste 2");

    server.fail_next("/mpec/RecentMPECs.html", 10);
    EXPECT_THROW(fetch_text_cached(url, path, false, log_noop, 5.0, 0), OrvantaError);
    EXPECT_EQ(read_text_file(path), "Liste 2");
}

TEST(FetchTextCached, StoresTheDecodedTextInUtf8) {
    testing::TempProgramFolder folder;
    FakeServer server;
    server.page("/iau/NEO/toconfirm_tabular.html", "K\xF6ln", "text/html; charset=iso-8859-1");
    const auto path = at_root(RAW_CACHE_DIR) / "neocp_current.html";
    fetch_text_cached(server.url("/iau/NEO/toconfirm_tabular.html"), path);
    EXPECT_EQ(read_file_bytes(path), "K\xC3\xB6ln");
}

TEST(FetchTextCached, AnUnwritableCacheFileRaisesTheSystemError) {
    testing::TempProgramFolder folder;
    FakeServer server;
    server.page("/p.html", "x");
    ensure_cache_dirs();
    const auto blocked = at_root(RAW_CACHE_DIR) / "blocked";
    std::filesystem::create_directories(blocked);  // a folder where the file should go
    EXPECT_THROW(fetch_text_cached(server.url("/p.html"), blocked), std::filesystem::filesystem_error);
}

TEST(HttpSession, GetWithBodyAndCookiesTravel) {
    FakeServer server;
    server.route("/login", [](const testing::FakeRequest&) {
        FakeResponse response = FakeResponse::html("ok");
        response.headers.emplace_back("Set-Cookie", "sessionid=abc123; Path=/");
        return response;
    });
    server.route("/api", [](const testing::FakeRequest& request) {
        return FakeResponse::json("{\"cookie\": \"" + request.header("cookie") + "\"}");
    });
    HttpSession session;
    session.perform({"GET", server.url("/login"), {}, "", milliseconds(5000)});
    HttpRequest query{"GET", server.url("/api"), {{"Content-Type", "application/json"}}, "[\"line\"]",
                      milliseconds(5000)};
    const HttpResponse response = session.perform(query);
    EXPECT_EQ(response.body, "{\"cookie\": \"sessionid=abc123\"}");
    const auto request = server.requests().back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.body, "[\"line\"]");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(form_encode({{"csrfmiddlewaretoken", "a b&c"}, {"desig", "C/2026 A1"}}),
              "csrfmiddlewaretoken=a+b%26c&desig=C%2F2026+A1");
}

}  // namespace
}  // namespace orvanta
