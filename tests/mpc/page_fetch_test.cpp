/*
 * Exercises the HTTP layer against a local fake server. fetch_text is tested for retries and
 * growing waits, timeouts, Retry-After, charset decoding, redirects, the fixed request headers,
 * compression and the size limit on the unpacked body. fetch_text_cached reads an existing cache
 * file for immutable pages instead of asking. For list pages it always asks, sends conditional
 * requests from stored validators, and keeps the old copy when a request fails. HttpSession
 * carries cookies from one request to the next. Tests that touch the cache run in a
 * TempProgramFolder, so at_root paths land in a fresh folder.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>

#include "core/constants.hpp"
#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/json_io.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "mpc/http_client.hpp"
#include "mpc/page_fetch.hpp"
#include "mpc/raw_copy_validators.hpp"
#include "mpc/retry_after.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

using testing::FakeResponse;
using testing::FakeServer;
using namespace std::chrono;
namespace fs = std::filesystem;

// Seconds from a to b as a double; the timing checks apply it to the request times the fake server
// records.
double seconds_between(steady_clock::time_point a, steady_clock::time_point b) {
    return duration<double>(b - a).count();
}

TEST(FetchText, RetriesTwiceWithGrowingWaitsThenReturnsThePage) {
    FakeServer server;
    server.page("/p.html", "<html>Seite</html>");
    // The first two requests fail with 503, so only the third attempt of the default retries
    // succeeds. Gaps of at least 0.8 s and then 1.5 s show the wait growing between attempts.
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
    // Retries count the extra attempts, so 2 retries make 3 requests and 1 retry makes 2. The 100
    // prepared failures outlast every attempt.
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
        // With one retry, the single wait must stay below 1.5 s, the second wait of the other
        // case. Only the first wait step is used.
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
        // The answer is held back 3 s, far beyond the 0.3 s timeout, and retries are 0, so the
        // message must name the timeout.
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
    // With no charset, an unknown charset or no Content-Type at all, the body is read as
    // ISO-8859-1 and returned as UTF-8. A declared UTF-8 body with a bad byte gets that byte
    // replaced instead of raising an error.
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
    // The redirect is followed to /utf8.html, and that answer's charset applies.
    EXPECT_EQ(fetch_text(server.url("/old.html")), "M\xC3\xA4rz");
}

TEST(FetchText, OnlyWebAddressesAreFetched) {
    // A non-http scheme is refused, both as the first address and as a redirect target.
    EXPECT_THROW(fetch_text("file:///etc/hostname", 2.0, 0), OrvantaError);
    FakeServer server;
    server.route("/to-file", [](const testing::FakeRequest&) { return FakeResponse::redirect("file:///etc/hostname"); });
    EXPECT_THROW(fetch_text(server.url("/to-file"), 2.0, 0), OrvantaError);
}

TEST(FetchText, SendsTheFixedHeadersWithTheVersionAndTheUsersContact) {
    FakeServer server;
    server.page("/p.html", "x");
    fetch_text(server.url("/p.html"));
    {
        // A contact holding CR LF must appear on the User-Agent line with the break turned into
        // one blank. The fake server must not see a header of its own for it.
        testing::ScopedEnv contact("ORVANTA_CONTACT", "ada@example.org\r\nX-Injected: 1");
        fetch_text(server.url("/p.html"));
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    // Without ORVANTA_CONTACT, the User-Agent names the local user.
    EXPECT_EQ(requests[0].header("user-agent"),
              fmt::format("Orvanta/{} (+local cache; contact: local user)", APP_VERSION));
    EXPECT_EQ(requests[0].header("accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    // Only that gzip appears in Accept-Encoding is checked, not the whole list.
    EXPECT_NE(requests[0].header("accept-encoding").find("gzip"), std::string::npos);
    EXPECT_EQ(requests[1].header("user-agent"),
              fmt::format("Orvanta/{} (+local cache; contact: ada@example.org X-Injected: 1)", APP_VERSION));
    EXPECT_EQ(requests[1].headers.count("x-injected"), 0u);
}

TEST(FetchText, CompressedAnswersArriveDecompressedAndDecoded) {
    FakeServer server;
    server.set_gzip(true);
    std::string page = "<html>";
    // 2000 nearly identical lines compress well, so fewer than a tenth of the page's bytes may
    // cross the wire. The Latin-1 bytes in them must come out as UTF-8 after unpacking.
    for (int line = 0; line < 2000; ++line) page += fmt::format("<tr><td>K26K{:02d}</td><td>M\xE4rz</td></tr>\n", line % 100);
    page += "</html>";
    server.page("/list.html", page, "text/html; charset=iso-8859-1");
    const std::string text = fetch_text(server.url("/list.html"));
    EXPECT_EQ(text, latin1_to_utf8(page));
    EXPECT_LT(server.bytes_sent(), static_cast<long long>(page.size() / 10)) << "the answer went compressed";
}

TEST(FetchText, RetryAfterIsHonouredWithinTheAttemptsUpToItsCap) {
    struct Case {
        const char* name;
        int status;
        std::string retry_after;
        double least_wait;  // between the two attempts
        int requests;
        std::string message_end;  // of the error when no attempt succeeds
    };
    // Builds an HTTP date in GMT the given number of seconds from now, for the case where
    // Retry-After is written as a date. gmtime_r fills a local struct rather than shared storage.
    const auto in_seconds = [](int seconds) {
        const std::time_t when = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + seconds;
        std::tm utc{};
        gmtime_r(&when, &utc);
        char text[64];
        std::strftime(text, sizeof(text), "%a, %d %b %Y %H:%M:%S GMT", &utc);
        return std::string(text);
    };
    // Retry-After in seconds or as a date, on 503 or 429, lengthens the wait before the single
    // retry. Zero or an unreadable value keeps the usual wait of at least 0.8 s. 3600 is beyond
    // the cap, so no retry is made, and the message says how long the server asked for.
    const Case cases[] = {
        {"seconds on 503", 503, "2", 2.0, 2, ""},
        {"seconds on 429", 429, "2", 2.0, 2, ""},
        {"HTTP date", 503, "in 3 s", 1.9, 2, ""},  // written when the case runs
        {"shorter than the usual wait", 503, "0", 0.8, 2, ""},
        {"unreadable", 503, "bald", 0.8, 2, ""},
        {"beyond the cap: no further attempt", 503, "3600", 0.0, 1,
         "(HTTP 503 Service Unavailable; der Server bittet, es erst in 3600 s wieder zu versuchen)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        server.page("/busy.html", "endlich");
        // A case expecting one request prepares five failures, so no attempt could succeed; the
        // others fail just once and then get the page.
        server.fail_next("/busy.html", c.requests == 1 ? 5 : 1, c.status,
                         c.status == 429 ? "Too Many Requests" : "Service Unavailable",
                         c.retry_after == "in 3 s" ? in_seconds(3) : c.retry_after);
        if (c.message_end.empty()) {
            EXPECT_EQ(fetch_text(server.url("/busy.html"), 5.0, 1), "endlich");
        } else {
            try {
                fetch_text(server.url("/busy.html"), 5.0, 1);
                ADD_FAILURE() << "no error";
            } catch (const OrvantaError& error) {
                EXPECT_TRUE(std::string(error.what()).ends_with(c.message_end)) << error.what();
            }
        }
        const auto times = server.request_times("/busy.html");
        ASSERT_EQ(times.size(), static_cast<size_t>(c.requests));
        if (c.requests == 2) {
            EXPECT_GE(seconds_between(times[0], times[1]), c.least_wait);
            // The wait may exceed the least one by at most 1.5 s.
            EXPECT_LT(seconds_between(times[0], times[1]), c.least_wait + 1.5);
        }
    }
}

TEST(FetchText, AnswersThatLieOrExplodeAreRefusedWithAClearMessage) {
    FakeServer server;
    server.route("/liar.html", [](const testing::FakeRequest&) {
        FakeResponse response = FakeResponse::html("<html>gar nicht komprimiert</html>");
        response.headers.emplace_back("Content-Encoding", "gzip");
        return response;
    });
    server.route("/deflate-liar.html", [](const testing::FakeRequest&) {
        FakeResponse response = FakeResponse::html("<html>auch nicht</html>");
        response.headers.emplace_back("Content-Encoding", "deflate");
        return response;
    });
    // A plain page that claims gzip or deflate must fail with a message naming the claimed
    // encoding, instead of returning the unreadable bytes.
    for (const auto& [path, encoding] : {std::pair{"/liar.html", "gzip"}, std::pair{"/deflate-liar.html", "deflate"}}) {
        try {
            fetch_text(server.url(path), 5.0, 0);
            ADD_FAILURE() << "no error for " << path;
        } catch (const OrvantaError& error) {
            EXPECT_NE(std::string(error.what())
                          .find(fmt::format("(Antwort nicht lesbar: laut Content-Encoding \"{}\" komprimiert, lässt "
                                            "sich aber nicht entpacken",
                                            encoding)),
                      std::string::npos)
                << error.what();
        }
    }

    // A gzip bomb: 1 GiB of zeros in about a MiB. Refused at 64 MiB, while it arrives.
    static const std::string bomb = testing::gzip_of_zeros(size_t{1} << 30);
    // Being static, the bomb is built only once, and the route lambda can use it without a
    // capture.
    server.route("/bomb.html", [](const testing::FakeRequest&) {
        FakeResponse response = FakeResponse::html(bomb);
        response.headers.emplace_back("Content-Encoding", "gzip");
        return response;
    });
    testing::TempProgramFolder folder;
    const auto copy = at_root(RAW_CACHE_DIR) / "neocp_current.html";
    // A copy exists before the request, so the test can show that a refused answer leaves it
    // untouched.
    write_file_atomic(copy, "alte Liste");
    try {
        // After the path come false for a list page, the no-op log, a 30 s timeout and no retry.
        fetch_text_cached(server.url("/bomb.html"), copy, false, log_noop, 30.0, 0);
        ADD_FAILURE() << "the bomb was taken";
    } catch (const OrvantaError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Konnte URL nicht laden: " + server.url("/bomb.html") +
                      " (Antwort zu groß: mehr als 64 MiB (entpackt); Übertragung abgebrochen)");
    }
    EXPECT_EQ(read_text_file(copy), "alte Liste");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so this is the peak in megabytes of the whole test
    // process. Staying under 400, far below the 1024 MB the bomb unpacks to, shows the limit acts
    // while the body streams in.
    EXPECT_LT(usage.ru_maxrss / 1024, 400) << "peak MB; the bomb unpacks to 1024 MB";

    // The limit counts plain answers too.
    server.page("/big.html", std::string(5000, 'x'));
    HttpRequest small;
    small.url = server.url("/big.html");
    // A 4096-byte limit on a 5000-byte plain body shows the check applies without compression too.
    // http_request raises HttpError with the bare message, without the URL prefix that fetch_text
    // adds.
    small.max_body_bytes = 4096;
    try {
        http_request(small);
        ADD_FAILURE() << "no error";
    } catch (const HttpError& error) {
        EXPECT_EQ(std::string(error.what()), "Antwort zu groß: mehr als 4096 Bytes (entpackt); Übertragung abgebrochen");
    }
}

TEST(FetchTextCached, ImmutablePagesComeFromTheCacheWithoutARequest) {
    testing::TempProgramFolder folder;
    FakeServer server;
    server.page("/mpec/K26/K26K12.html", "Seite \xC3\xA4", "text/html; charset=utf-8");
    // mpec_cache_path maps 2026-K12 to cache/mpec_html/2026_K12.html, as the log lines show. With
    // true, the second call reads that file and sends nothing.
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
    // Each request gets a new version number, so getting Liste 1 and then Liste 2 proves list
    // pages are fetched on every call.
    server.route("/mpec/RecentMPECs.html", [&](const testing::FakeRequest&) {
        return FakeResponse::html("Liste " + std::to_string(++version), "text/html");
    });
    const auto path = at_root(RAW_CACHE_DIR) / "RecentMPECs.html";
    const std::string url = server.url("/mpec/RecentMPECs.html");
    EXPECT_EQ(fetch_text_cached(url, path), "Liste 1");
    EXPECT_EQ(fetch_text_cached(url, path), "Liste 2");
    EXPECT_EQ(read_text_file(path), "Liste 2");

    server.fail_next("/mpec/RecentMPECs.html", 10);
    // A failed fetch with no retry must raise and leave the previous copy in place.
    EXPECT_THROW(fetch_text_cached(url, path, false, log_noop, 5.0, 0), OrvantaError);
    EXPECT_EQ(read_text_file(path), "Liste 2");
}

TEST(FetchTextCached, UnchangedListPagesComeFromTheCopyAfterA304) {
    testing::TempProgramFolder folder;
    FakeServer server;
    server.set_gzip(true);
    server.set_conditional(true);
    std::string served = "Liste M\xE4rz";
    server.route("/mpec/RecentMPECs.html",
                 [&](const testing::FakeRequest&) { return FakeResponse::html(served, "text/html"); });
    const auto path = at_root(RAW_CACHE_DIR) / "RecentMPECs.html";
    const std::string url = server.url("/mpec/RecentMPECs.html");
    std::vector<std::string> lines;
    const LogFn log = [&](std::string_view line) { lines.emplace_back(line); };

    EXPECT_EQ(fetch_text_cached(url, path, false, log), "Liste M\xC3\xA4rz");
    const long long first_bytes = server.bytes_sent();
    // The validators are kept next to the copy as a JSON file named after it, and the second
    // request carries If-None-Match from them.
    const auto validators = folder / "cache/raw/RecentMPECs.html.validators.json";
    ASSERT_TRUE(fs::exists(validators));
    EXPECT_EQ(fetch_text_cached(url, path, false, log), "Liste M\xC3\xA4rz");
    EXPECT_EQ(read_text_file(path), "Liste M\xC3\xA4rz");
    // The answer to the conditional request is also logged as a cache write, so the two calls give
    // two identical lines.
    EXPECT_EQ(lines, std::vector<std::string>(2, "Cache geschrieben: cache/raw/RecentMPECs.html"));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("if-none-match"), "");
    EXPECT_NE(requests[1].header("if-none-match"), "");
    // The second answer costs fewer bytes than the first, which carried the compressed page.
    EXPECT_LT(server.bytes_sent() - first_bytes, first_bytes) << "the 304 carries no page";

    // A changed page comes whole and replaces the copy.
    served = "Liste April";
    EXPECT_EQ(fetch_text_cached(url, path, false, log), "Liste April");
    EXPECT_EQ(read_text_file(path), "Liste April");
    EXPECT_EQ(fetch_text_cached(url, path, false, log), "Liste April");
    // After the change, the third call gets the whole new page and the fourth gets a 304, four
    // requests in all.
    EXPECT_EQ(server.request_count(), 4);
}

TEST(FetchTextCached, A304ServerThatSendsOnlyLastModified) {
    testing::TempProgramFolder folder;
    FakeServer server;
    const std::string stamp = "Wed, 20 May 2026 14:03:00 GMT";
    // The route answers 304 only when If-Modified-Since repeats the first answer's Last-Modified
    // stamp exactly. No ETag is sent, so If-None-Match must stay empty.
    server.route("/iau/NEO/pccp_tabular.html", [&](const testing::FakeRequest& request) {
        if (request.header("if-modified-since") == stamp) {
            FakeResponse unchanged;
            unchanged.status = 304;
            unchanged.reason = "Not Modified";
            return unchanged;
        }
        FakeResponse response = FakeResponse::html("PCCP leer");
        response.headers.emplace_back("Last-Modified", stamp);
        return response;
    });
    const auto path = at_root(RAW_CACHE_DIR) / "pccp_current.html";
    const std::string url = server.url("/iau/NEO/pccp_tabular.html");
    EXPECT_EQ(fetch_text_cached(url, path), "PCCP leer");
    EXPECT_EQ(fetch_text_cached(url, path), "PCCP leer");
    EXPECT_EQ(server.requests().back().header("if-modified-since"), stamp);
    EXPECT_EQ(server.requests().back().header("if-none-match"), "");
}

TEST(FetchTextCached, WithoutACopyThatMatchesItsValidatorsThePageIsAskedForWithoutCondition) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& copy, const fs::path& validators)> damage;
    };
    // Each damage leaves no validators that fit this copy: the copy is gone or altered, or the
    // validators are unreadable, belong to another address or are a folder. In every case the next
    // request must go out without If-None-Match, and the copy is written again.
    const Case cases[] = {
        {"copy deleted", [](const fs::path& copy, const fs::path&) { fs::remove(copy); }},
        {"copy changed", [](const fs::path& copy, const fs::path&) { write_file_atomic(copy, "von Hand"); }},
        {"validators damaged", [](const fs::path&, const fs::path& v) { write_file_atomic(v, "{\"url\": "); }},
        {"validators of another address",
         [](const fs::path&, const fs::path& v) {
             Json file = parse_json(read_text_file(v));
             file["url"] = "https://minorplanetcenter.net/mpec/RecentMPECs.html";
             write_json_file(v, file);
         }},
        {"validators a folder",
         [](const fs::path&, const fs::path& v) {
             fs::remove(v);
             fs::create_directories(v);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempProgramFolder folder;
        FakeServer server;
        server.set_conditional(true);
        server.page("/mpec/RecentMPECs.html", "Liste");
        const auto path = at_root(RAW_CACHE_DIR) / "RecentMPECs.html";
        const std::string url = server.url("/mpec/RecentMPECs.html");
        fetch_text_cached(url, path);
        c.damage(path, validators_path(path));
        EXPECT_EQ(fetch_text_cached(url, path), "Liste");
        EXPECT_EQ(read_text_file(path), "Liste");
        EXPECT_EQ(server.requests().back().header("if-none-match"), "");
    }

    // The copy goes while the server answers 304: the page is asked for again, without condition.
    testing::TempProgramFolder folder;
    FakeServer server;
    const auto path = at_root(RAW_CACHE_DIR) / "neocp_current.html";
    server.route("/iau/NEO/toconfirm_tabular.html", [&](const testing::FakeRequest& request) {
        if (request.header("if-none-match").empty()) {
            FakeResponse response = FakeResponse::html("NEOCP");
            response.headers.emplace_back("ETag", "\"v1\"");
            return response;
        }
        // The route deletes the copy while answering 304, so the client has nothing to return and
        // must send a third request without condition.
        fs::remove(path);
        FakeResponse unchanged;
        unchanged.status = 304;
        unchanged.reason = "Not Modified";
        return unchanged;
    });
    const std::string url = server.url("/iau/NEO/toconfirm_tabular.html");
    EXPECT_EQ(fetch_text_cached(url, path), "NEOCP");
    EXPECT_EQ(fetch_text_cached(url, path), "NEOCP");
    EXPECT_EQ(read_text_file(path), "NEOCP");
    EXPECT_EQ(server.request_count(), 3);

    // A server that answers 304 to a request without condition has failed.
    server.route("/odd.html", [](const testing::FakeRequest&) {
        FakeResponse unchanged;
        unchanged.status = 304;
        unchanged.reason = "Not Modified";
        return unchanged;
    });
    try {
        // A 304 to a request without validators is a failure, and no copy file may be created for
        // it.
        fetch_text_cached(server.url("/odd.html"), at_root(RAW_CACHE_DIR) / "odd.html", false, log_noop, 5.0, 0);
        ADD_FAILURE() << "no error";
    } catch (const OrvantaError& error) {
        EXPECT_EQ(std::string(error.what()), "Konnte URL nicht laden: " + server.url("/odd.html") +
                                                 " (HTTP 304 Not Modified ohne bedingte Anfrage)");
    }
    EXPECT_FALSE(fs::exists(at_root(RAW_CACHE_DIR) / "odd.html"));
}

TEST(FetchTextCached, StoresTheDecodedTextInUtf8) {
    testing::TempProgramFolder folder;
    FakeServer server;
    server.page("/iau/NEO/toconfirm_tabular.html", "K\xF6ln", "text/html; charset=iso-8859-1");
    const auto path = at_root(RAW_CACHE_DIR) / "neocp_current.html";
    fetch_text_cached(server.url("/iau/NEO/toconfirm_tabular.html"), path);
    // The file holds the decoded UTF-8 bytes, not the Latin-1 bytes the server sent.
    EXPECT_EQ(read_file_bytes(path), "K\xC3\xB6ln");
}

TEST(FetchTextCached, AnUnwritableCacheFileRaisesTheSystemError) {
    testing::TempProgramFolder folder;
    FakeServer server;
    server.page("/p.html", "x");
    // The cache folders exist first, so the failure comes from the folder sitting at the file's
    // path, not from a missing parent. The filesystem_error passes through without being wrapped.
    ensure_cache_dirs();
    const auto blocked = at_root(RAW_CACHE_DIR) / "blocked";
    std::filesystem::create_directories(blocked);  // a folder where the file should go
    EXPECT_THROW(fetch_text_cached(server.url("/p.html"), blocked), std::filesystem::filesystem_error);
}

TEST(HttpSession, GetWithBodyAndCookiesTravel) {
    FakeServer server;
    // The login answer sets a cookie that the session must send on the next request; /api echoes
    // it back in its body.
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
    // A GET with a JSON body. The checks below show the method, the body and the Content-Type
    // arrive as given.
    HttpRequest query{"GET", server.url("/api"), {{"Content-Type", "application/json"}}, "[\"line\"]",
                      milliseconds(5000)};
    const HttpResponse response = session.perform(query);
    EXPECT_EQ(response.body, "{\"cookie\": \"sessionid=abc123\"}");
    const auto request = server.requests().back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.body, "[\"line\"]");
    EXPECT_EQ(request.header("content-type"), "application/json");
    // form_encode turns blanks into plus signs, percent-encodes ampersand and slash, and joins the
    // pairs with ampersands in their given order.
    EXPECT_EQ(form_encode({{"csrfmiddlewaretoken", "a b&c"}, {"desig", "C/2026 A1"}}),
              "csrfmiddlewaretoken=a+b%26c&desig=C%2F2026+A1");
}

}  // namespace
}  // namespace orvanta
