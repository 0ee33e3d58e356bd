/*
 * Tests drive PreviousDesignationClient against a FakeServer that serves the previous-designations
 * form page and answers its POST searches. ORVANTA_BASE_URL points at that server, and a temporary
 * program folder takes the cache. The fixture's form() builds the fake form from the stored page
 * fixture, a token and one canned search answer. posts() and the server's request list let each
 * test count what actually went over the wire. Together the cases pin down the cache contract: the
 * page copy under cache/raw, one JSON file per search term under cache/previous_designations, the
 * answer index of a later refresh, the log lines each path emits, and the German error texts.
 */
#include "mpc/previous_designation_client.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "core/constants.hpp"
#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/json_io.hpp"
#include "core/paths.hpp"
#include "core/settings.hpp"
#include "mpc/http_client.hpp"
#include "mpc/previous_designations.hpp"
#include "mpc/search_answer_index.hpp"
#include "tests/support/fake_previous_designations.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

using namespace orvanta::testing;

const std::string TOKEN = "Fz8mQ2kLr0c7TnWq3JvX1pYbA9sD4eHu";

// Reads a fixture from the project's mpc fixture folder, so expectations compare against the same
// bytes the fake server serves.
std::string fixture(const std::string& name) { return read_text_file(project_fixture_dir() / "mpc" / name); }

// Reduces rows to their trksub field in order, so one vector comparison checks both which rows
// came back and their order.
std::vector<std::string> trksubs(const std::vector<PreviousDesignation>& rows) {
    std::vector<std::string> out;
    for (const auto& entry : rows) out.push_back(entry.trksub);
    return out;
}

// Members initialise in declaration order: folder and server exist before base reads
// server.base_url(), so the ScopedEnv points every client built in a test at the fake server.
class PreviousDesignationClientTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    FakeServer server;
    ScopedEnv base{"ORVANTA_BASE_URL", server.base_url()};
    // Collects every line the client logs through logger(), so tests can assert a whole log
    // sequence or just its last line.
    std::vector<std::string> log;

    LogFn logger() {
        return [this](std::string_view line) { log.emplace_back(line); };
    }

    // The default fake form holds the fixture page, TOKEN as its hidden form token, and an answer
    // for "2026 KG1" only. Tests copy it and alter fields before calling
    // serve_previous_designations.
    FakePreviousDesignations form() const {
        FakePreviousDesignations setup;
        setup.page = fixture("previous_neocp_objects.html");
        setup.token = TOKEN;
        setup.answers["2026 KG1"] = fixture("previous_designations_search_2026_KG1.json");
        return setup;
    }

    // Keeps only the recorded POST requests, which are the searches; page loads are GETs and are
    // counted separately in the last test.
    std::vector<FakeRequest> posts() const {
        std::vector<FakeRequest> out;
        for (const auto& request : server.requests()) {
            if (request.method == "POST") out.push_back(request);
        }
        return out;
    }

    // URL of the form page on the fake server; searches post to this same URL and send it as their
    // referer.
    std::string page_url() const { return server.url(PREVIOUS_DESIGNATIONS_PATH); }
};

TEST_F(PreviousDesignationClientTest, SearchCarriesCookieAndTokenAndIsStoredForGood) {
    serve_previous_designations(server, form());
    PreviousDesignationClient client(logger());
    // Constructing the client already loads the page: the token is read from it, the raw copy is
    // written with one log line, and eight rows are parsed.
    EXPECT_EQ(client.form_token(), TOKEN);
    EXPECT_EQ(read_text_file(folder / "cache/raw/previous_neocp_objects.html"), fixture("previous_neocp_objects.html"));
    EXPECT_EQ(log, std::vector<std::string>{"Cache geschrieben: cache/raw/previous_neocp_objects.html"});
    EXPECT_EQ(client.initial_rows().size(), 8u);

    // The form refuses a search that does not bring the session's cookie back.
    HttpRequest stranger;
    stranger.method = "POST";
    stranger.url = page_url();
    stranger.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    stranger.body = form_encode({{"csrfmiddlewaretoken", TOKEN}, {"desig", "2026 KG1"}});
    try {
        // http_request is called directly, without the client, so the request lacks the session
        // cookie; the expected outcome is an HttpError with status 403.
        http_request(stranger);
        ADD_FAILURE() << "a search without the cookie was answered";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.status(), 403);
    }

    const auto rows = client.search("2026 KG1");
    // The canned KG1 answer holds three rows, and they come back in the answer's order.
    EXPECT_EQ(trksubs(rows), (std::vector<std::string>{"A11xZ9q", "A11xZ9r", "C4KX2P2"}));
    EXPECT_EQ(rows[1].status, "Designated \u2013 see MPEC");
    // The reference link comes back absolute under the base URL, which here is the fake server.
    EXPECT_EQ(rows[0].reference_link, server.url("/mpec/K26/K26K20.html"));

    const auto sent = posts();
    // There are two POSTs: the hand-made stranger request and the client's one search, so sent[1]
    // is the client's.
    ASSERT_EQ(sent.size(), 2u);
    const FakeRequest& search = sent[1];
    // form_encode puts the token first and turns the space into '+', giving "2026+KG1".
    EXPECT_EQ(search.body, "csrfmiddlewaretoken=" + TOKEN + "&desig=2026+KG1");
    EXPECT_EQ(search.header("referer"), page_url());
    EXPECT_EQ(search.header("content-type"), "application/x-www-form-urlencoded");
    // The search must look like the page's own background call: the page as referer, a form
    // content type, the XMLHttpRequest marker and the program's user agent.
    EXPECT_EQ(search.header("x-requested-with"), "XMLHttpRequest");
    EXPECT_EQ(search.header("user-agent"), user_agent());

    const auto stored_file = folder / "cache/previous_designations/2026_KG1.json";
    const std::string stored = read_text_file(stored_file);
    // The file holds the answer re-serialised by dump_pretty rather than the received bytes, so
    // the comparison goes through parse_json and dump_pretty of the fixture.
    EXPECT_EQ(stored, dump_pretty(parse_json(fixture("previous_designations_search_2026_KG1.json"))));
    EXPECT_NE(stored.find("Designated \u2013 see MPEC"), std::string::npos) << "non-ASCII is written as it is";
    EXPECT_EQ(log.back(), "Cache geschrieben: cache/previous_designations/2026_KG1.json");

    // The same term again, on this client and on the client of a later refresh: no request.
    EXPECT_EQ(client.search("2026 KG1"), rows);
    EXPECT_EQ(log.back(), "Cache gelesen: cache/previous_designations/2026_KG1.json");
    PreviousDesignationClient later(logger());
    EXPECT_EQ(later.search("2026 KG1"), rows);
    EXPECT_EQ(log.back(), "Cache gelesen: cache/previous_designations/2026_KG1.json");
    // Still two POSTs: both repeats, including the one from a fresh client, were served from the
    // file.
    EXPECT_EQ(posts().size(), 2u);

    // A search may bring rows of another MPEC; the known one is not added twice.
    PreviousByMpec grouped = group_previous_by_mpec(client.initial_rows());
    // Of the three rows, C4KX2P2 already sits under 2026-K12 from the page, so merging adds only
    // the two 2026-K20 rows and returns 2; 2026-K12 keeps its two rows.
    EXPECT_EQ(merge_previous_rows(grouped, rows), 2u);
    EXPECT_EQ(trksubs(grouped["2026-K20"]), (std::vector<std::string>{"A11xZ9q", "A11xZ9r"}));
    EXPECT_EQ(grouped["2026-K12"].size(), 2u);
}

TEST_F(PreviousDesignationClientTest, StoredAnswersAreUsedForGoodWhateverTheyHold) {
    serve_previous_designations(server, form());
    PreviousDesignationClient client(logger());

    // An answer without rows is stored and never asked for again.
    EXPECT_TRUE(client.search("2026 ZZ9").empty());
    EXPECT_TRUE(client.search("2026 ZZ9").empty());
    EXPECT_EQ(posts().size(), 1u);
    EXPECT_EQ(log.back(), "Cache gelesen: cache/previous_designations/2026_ZZ9.json");

    // Each case writes a stored answer by hand and then searches. Only a string under
    // neocp_prev_des holding a five-cell row yields a row. Every other shape gives zero rows, yet
    // it is still logged as a cache read, not treated as damaged, and sends no request.
    struct Case {
        const char* content;
        size_t rows;
    };
    const Case cases[] = {
        {R"({"neocp_prev_des": "<tr><td>A</td><td>B</td><td>C</td><td>MPEC 2026-K30</td><td>D</td></tr>"})", 1},
        {R"({"neocp_prev_des": ""})", 0},
        {R"({"neocp_prev_des": 5})", 0},
        {R"({"neocp_prev_des": null})", 0},
        {R"({"other": "<tr><td>A</td><td>B</td><td>C</td><td>D</td><td>E</td></tr>"})", 0},
        {R"([1, 2])", 0},
    };
    for (const auto& c : cases) {
        // "C/2026 A1" maps to C_2026_A1.json, with the slash and the space turned into
        // underscores, as the log line below shows.
        write_file_atomic(previous_search_cache_path("C/2026 A1"), c.content);
        EXPECT_EQ(client.search("C/2026 A1").size(), c.rows) << c.content;
        EXPECT_EQ(log.back(), "Cache gelesen: cache/previous_designations/C_2026_A1.json");
    }
    // The only POST is still the one for "2026 ZZ9".
    EXPECT_EQ(posts().size(), 1u);
}

// A later refresh takes the stored answers from their index (mpc/search_answer_index): the same
// rows and log lines as from the files, and no request.
TEST_F(PreviousDesignationClientTest, StoredAnswersOfALaterRefreshComeFromTheirIndex) {
    serve_previous_designations(server, form());
    std::vector<PreviousDesignation> rows;
    {
        PreviousDesignationClient client(logger());
        rows = client.search("2026 KG1");
        EXPECT_TRUE(client.search("2026 ZZ9").empty());
        // The index is written beside the answer files before this client goes out of scope, so
        // the later client finds it.
        EXPECT_TRUE(client.save_answer_index());
    }
    const auto index = SearchAnswerIndex::index_path(folder / "cache/previous_designations");
    ASSERT_TRUE(std::filesystem::exists(index));
    // The answers are older than the index (not written in its own instant).
    std::filesystem::last_write_time(index, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(2));
    // Looking up the KG1 answer by file name must find an entry whose rows_value is set, or the
    // later client could not serve from the index.
    ASSERT_TRUE(SearchAnswerIndex(folder / "cache/previous_designations").look_up("2026_KG1.json").rows_value);

    log.clear();
    PreviousDesignationClient later(logger());
    EXPECT_EQ(later.search("2026 KG1"), rows);
    EXPECT_TRUE(later.search("2026 ZZ9").empty());
    // last_search_sent_request is false, and the log holds only the page copy plus two cache
    // reads, matching what the files would give.
    EXPECT_FALSE(later.last_search_sent_request());
    EXPECT_EQ(log, (std::vector<std::string>{"Cache geschrieben: cache/raw/previous_neocp_objects.html",
                                             "Cache gelesen: cache/previous_designations/2026_KG1.json",
                                             "Cache gelesen: cache/previous_designations/2026_ZZ9.json"}));
    // Both POSTs come from the first client; the later client sent none.
    EXPECT_EQ(posts().size(), 2u);
}

TEST_F(PreviousDesignationClientTest, AnswerThatIsNotJsonIsReadAsRowsAndNotStored) {
    auto setup = form();
    setup.answer_content_type = "text/html; charset=utf-8";
    // The canned answer becomes the bare HTML of its neocp_prev_des field, served as text/html, so
    // the client gets rows without a JSON wrapper.
    setup.answers["2026 KG1"] = parse_json(setup.answers["2026 KG1"])["neocp_prev_des"].get<std::string>();
    serve_previous_designations(server, setup);
    PreviousDesignationClient client(logger());

    const auto rows = client.search("2026 KG1");
    EXPECT_EQ(trksubs(rows), (std::vector<std::string>{"A11xZ9q", "A11xZ9r", "C4KX2P2"}));
    // Such an answer yields rows but leaves no file, which is why the repeat search posts again.
    EXPECT_FALSE(std::filesystem::exists(previous_search_cache_path("2026 KG1")));
    EXPECT_EQ(client.search("2026 KG1"), rows);
    EXPECT_EQ(posts().size(), 2u) << "an answer that was not stored is asked for again";
}

TEST_F(PreviousDesignationClientTest, PageWithoutTokenSendsNoSearch) {
    auto setup = form();
    // Removes the first hidden input from its opening text through its '>', so the token can no
    // longer be found; the table still parses to eight rows.
    const size_t field = setup.page.find("<input type=\"hidden\"");
    setup.page.erase(field, setup.page.find('>', field) + 1 - field);
    serve_previous_designations(server, setup);
    PreviousDesignationClient client(logger());

    EXPECT_EQ(client.form_token(), "");
    EXPECT_EQ(client.initial_rows().size(), 8u);
    // Without a token the client sends no search, returns no rows and stores nothing.
    EXPECT_TRUE(client.search("2026 KG1").empty());
    EXPECT_TRUE(posts().empty());
    EXPECT_FALSE(std::filesystem::exists(previous_search_cache_path("2026 KG1")));
}

TEST_F(PreviousDesignationClientTest, AnswersWithoutCharsetAreReadAsUtf8) {
    auto setup = form();
    // Empty content types carry no charset. The extra page row and the answer row hold non-ASCII
    // letters that must come back unchanged as UTF-8.
    setup.page_content_type = "";
    setup.answer_content_type = "";
    setup.page += "<table><tr><td>M\u00fcl1</td><td>2026 KM</td><td>\u00dcberpr\u00fcft</td>"
                  "<td>MPEC 2026-K31</td><td>2026-05-28 01:00:00</td></tr></table>";
    setup.answers["2026 KM"] = "<tr><td>M\u00fcl2</td><td>2026 KM</td><td>Designated</td><td>MPEC 2026-K31</td><td>x</td></tr>";
    serve_previous_designations(server, setup);
    PreviousDesignationClient client(logger());

    EXPECT_EQ(client.initial_rows().back().status, "\u00dcberpr\u00fcft");
    EXPECT_EQ(trksubs(client.search("2026 KM")), std::vector<std::string>{"M\u00fcl2"});
}

TEST_F(PreviousDesignationClientTest, DamagedStoredAnswerIsAskedForAnew) {
    serve_previous_designations(server, form());
    PreviousDesignationClient client(logger());
    const auto stored_file = previous_search_cache_path("2026 KG1");
    // A truncated JSON string cannot be parsed, so the client logs the unreadable-cache line,
    // posts anew, and overwrites the file with a valid answer that read_json_file then reads.
    write_file_atomic(stored_file, R"({"neocp_prev_des": "<tr><td>A11)");

    EXPECT_EQ(client.search("2026 KG1").size(), 3u);
    EXPECT_EQ(posts().size(), 1u);
    EXPECT_NO_THROW(read_json_file(stored_file));
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "Cache-Datei unlesbar, frage neu: cache/previous_designations/2026_KG1.json");
    EXPECT_EQ(log.back(), "Cache geschrieben: cache/previous_designations/2026_KG1.json");
}

TEST_F(PreviousDesignationClientTest, FailedRequestsRaiseGermanErrorsWithoutRetry) {
    serve_previous_designations(server, form());
    // The first page GET fails with 503. The constructor throws the German load error with status
    // and reason, makes exactly one request and writes no raw copy.
    server.fail_next(PREVIOUS_DESIGNATIONS_PATH, 1, 503, "Service Unavailable");
    try {
        PreviousDesignationClient client(logger());
        ADD_FAILURE() << "the failed page was taken";
    } catch (const OrvantaError& error) {
        EXPECT_EQ(std::string(error.what()), "Konnte URL nicht laden: " + page_url() + " (HTTP 503 Service Unavailable)");
    }
    EXPECT_EQ(server.request_count(PREVIOUS_DESIGNATIONS_PATH), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "cache/raw/previous_neocp_objects.html"));

    PreviousDesignationClient client(logger());
    // The next request, the search POST, gets 500. The error names the term, nothing is stored,
    // and a repeat search then goes out and returns three rows.
    server.fail_next(PREVIOUS_DESIGNATIONS_PATH, 1, 500, "Internal Server Error");
    try {
        client.search("2026 KG1");
        ADD_FAILURE() << "the failed search gave rows";
    } catch (const OrvantaError& error) {
        EXPECT_EQ(std::string(error.what()), "Konnte frühere Bezeichnungen für 2026 KG1 nicht abfragen: " + page_url() +
                                                 " (HTTP 500 Internal Server Error)");
    }
    EXPECT_EQ(posts().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(previous_search_cache_path("2026 KG1")));
    EXPECT_EQ(client.search("2026 KG1").size(), 3u);
}

TEST_F(PreviousDesignationClientTest, AnUnchangedPageComesFromItsCopyAndASearchFetchesTheFormFirst) {
    // With gzip and conditional requests on, the second client's page GET carries if-none-match
    // and gets 304. It then rebuilds the page, rows and token from the raw copy, and form_is_fresh
    // is false.
    server.set_gzip(true);
    server.set_conditional(true);
    serve_previous_designations(server, form());
    const auto gets = [&] {
        int count = 0;
        for (const auto& request : server.requests()) count += request.method == "GET" ? 1 : 0;
        return count;
    };
    const PreviousDesignationClient first(logger());
    const auto copy = folder / "cache/raw/previous_neocp_objects.html";
    const std::string page = read_text_file(copy);
    EXPECT_TRUE(first.form_is_fresh());

    log.clear();
    PreviousDesignationClient later(logger());
    EXPECT_NE(server.requests().back().header("if-none-match"), "");
    EXPECT_FALSE(later.form_is_fresh()) << "answered 304";
    EXPECT_EQ(later.page_text(), first.page_text());
    EXPECT_EQ(later.initial_rows(), first.initial_rows());
    EXPECT_EQ(later.form_token(), TOKEN);
    EXPECT_EQ(read_text_file(copy), page);
    EXPECT_EQ(log, std::vector<std::string>{"Cache geschrieben: cache/raw/previous_neocp_objects.html"});
    EXPECT_EQ(gets(), 2);

    // The first search that goes to the server takes the form (cookies, token) from it first.
    const auto rows = later.search("2026 KG1");
    EXPECT_EQ(trksubs(rows), (std::vector<std::string>{"A11xZ9q", "A11xZ9r", "C4KX2P2"}));
    EXPECT_TRUE(later.form_is_fresh());
    // The stale form is refetched by a third, unconditional GET before the search POST; afterwards
    // form_is_fresh is true.
    EXPECT_EQ(gets(), 3);
    EXPECT_EQ(server.requests()[2].header("if-none-match"), "");
    EXPECT_EQ(later.initial_rows(), first.initial_rows());
    // A second uncached search reuses the now fresh form, so the GET count stays at three.
    later.search("2026 XX1");
    EXPECT_EQ(gets(), 3);
}

}  // namespace
}  // namespace orvanta
