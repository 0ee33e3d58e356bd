// WAMO queries over real sockets to the fake server, with the cache in a temporary program folder.
#include "wamo/wamo_query.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "core/constants.hpp"
#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "tests/support/fake_wamo.hpp"
#include "tests/support/test_env.hpp"
#include "tests/wamo/notebook_answers.hpp"
#include "wamo/submission_times.hpp"
#include "wamo/wamo_answer.hpp"

namespace orvanta {
namespace {

using testing::FakeResponse;
using testing::FakeServer;
using testing::ScopedEnv;
using testing::TempProgramFolder;

// The path the fake server routes. The fixture points ORVANTA_WAMO_API_URL at it.
const std::string WAMO_PATH = "/api/wamo";

// The station is the last three bytes of the line. The observation time is fixed at 2026-05-24
// 03:00 UTC for every record.
ObservationRecord observation(std::string line) {
    ObservationRecord record;
    record.line = std::move(line);
    record.observed_at = *make_utc(2026, 5, 24, 3, 0, 0);
    record.station = record.line.substr(record.line.size() - 3);
    return record;
}

// Two lines from F51. The third ends in a station field with a non-ASCII character, so the request
// body must carry UTF-8.
const std::vector<ObservationRecord> OBSERVATIONS = {
    observation("     K26K12A* C2026 05 24.12500 12 34 56.78 +12 34 56.7          19.2 GVEK12F51"),
    observation("     K26K12A  C2026 05 24.13900 12 34 55.01 +12 34 50.2          19.4 GVEK12F51"),
    observation("     K26K12A  C2026 05 24.90000 12 33 01.00 +12 30 00.0          19.5 GVEK12Ü07"),
};

struct Logged {
    std::vector<std::string> lines;
    // The returned function captures this, so the Logged object must outlive every call to it.
    LogFn fn() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

// Each test gets its own program folder, which is where the cache lives, and its own fake server.
// The server is declared before wamo_url, so it is constructed first and server.url is ready when
// the environment variable is set. The variable is restored when the test ends.
class WamoQuery : public ::testing::Test {
protected:
    TempProgramFolder folder;
    FakeServer server;
    ScopedEnv wamo_url{"ORVANTA_WAMO_API_URL", server.url(WAMO_PATH)};

    // The first line gets an entry with a submission id. The third gets one with an empty
    // submission id and only a block id. The second gets nothing, which is why the answers below
    // have two found groups and one not_found.
    void serve_known_lines() {
        testing::FakeWamoData data;
        data.entries_by_line[OBSERVATIONS[0].line] = Json::array({testing::wamo_entry(
            OBSERVATIONS[0].line, "2026-05-24T04:10:11.250_0000Ab", "2026-05-24T04:10:11.250_0000Ab_01")});
        data.entries_by_line[OBSERVATIONS[2].line] = Json::array(
            {testing::wamo_entry(OBSERVATIONS[2].line, "", "2026-05-25T01:02:03.001_0000Cd_01", "P", "MPEC 2026-K12")});
        server.route(WAMO_PATH, testing::fake_wamo(data));
    }
};

TEST_F(WamoQuery, SendsAGetCarryingTheLinesAsJsonWithTheThreeHeaders) {
    serve_known_lines();
    // No logger and no scope are given here, so the defaults are used.
    const Json answer = query_wamo("2026-K12", OBSERVATIONS);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, WAMO_PATH);
    // The lines travel in the body of a GET, not in the query string.
    EXPECT_EQ(request.query, "");
    EXPECT_EQ(request.header("user-agent"), fmt::format("Orvanta/{} (+local cache; contact: local user)", APP_VERSION));
    EXPECT_EQ(request.header("accept"), "application/json");
    EXPECT_EQ(request.header("content-type"), "application/json");
    // The lines in order, as UTF-8 (the umlaut travels as its two bytes, not escaped).
    const Json sent = Json::parse(request.body);
    ASSERT_TRUE(sent.is_array());
    ASSERT_EQ(sent.size(), OBSERVATIONS.size());
    for (size_t i = 0; i < OBSERVATIONS.size(); ++i) EXPECT_EQ(sent[i], OBSERVATIONS[i].line);
    EXPECT_NE(request.body.find("\xC3\x9C"), std::string::npos);

    EXPECT_EQ(answer_list_size(answer, "found"), 2u);
    EXPECT_EQ(answer_list_size(answer, "not_found"), 1u);
    // The request built for the lines has a default timeout of 45 s.
    EXPECT_EQ(wamo_request(OBSERVATIONS).timeout, std::chrono::seconds(45));
}

TEST_F(WamoQuery, KeepsEachAnswerPerMpecAndScopeAndReusesIt) {
    serve_known_lines();
    // The file name replaces "-" and "/" with "_" and keeps dots: "2026-K12" gives 2026_K12,
    // "../../x/y" gives .._.._x_y, and a scope adds "_all". So the name cannot leave cache/wamo.
    EXPECT_EQ(wamo_cache_path("2026-K12"), folder / "cache/wamo/2026_K12.json");
    EXPECT_EQ(wamo_cache_path("2026-K12", "all"), folder / "cache/wamo/2026_K12_all.json");
    EXPECT_EQ(wamo_cache_path("../../x/y"), folder / "cache/wamo/.._.._x_y.json");

    Logged log;
    const Json first = query_wamo("2026-K12", OBSERVATIONS, log.fn());
    const Json all = query_wamo("2026-K12", OBSERVATIONS, log.fn(), "all");
    // Default scope and "all" are separate cache entries, so two requests are made.
    EXPECT_EQ(server.request_count(WAMO_PATH), 2);
    // The cache file is the pretty dump of the answer, with non-ASCII text kept unescaped.
    EXPECT_EQ(read_text_file(folder / "cache/wamo/2026_K12.json"), dump_pretty(first));
    EXPECT_TRUE(std::filesystem::exists(folder / "cache/wamo/2026_K12_all.json"));
    EXPECT_NE(read_text_file(folder / "cache/wamo/2026_K12.json").find("GVEK12Ü07"), std::string::npos);

    const Json again = query_wamo("2026-K12", OBSERVATIONS, log.fn());
    const Json all_again = query_wamo("2026-K12", OBSERVATIONS, log.fn(), "all");
    // The repeated calls are served from the cache files, and the request count stays at 2.
    EXPECT_EQ(server.request_count(WAMO_PATH), 2);
    EXPECT_EQ(again, first);
    EXPECT_EQ(all_again, all);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Cache geschrieben: cache/wamo/2026_K12.json",
                             "Cache geschrieben: cache/wamo/2026_K12_all.json",
                             "Cache gelesen: cache/wamo/2026_K12.json",
                             "Cache gelesen: cache/wamo/2026_K12_all.json",
                         }));
    const auto latest = latest_submission_from_wamo_payload(again);
    ASSERT_TRUE(latest.has_value());
    // The latest time is the third line's block id, 01:02:03 on the 25th, because its submission
    // id is empty. It is later than the first line's 04:10:11 on the 24th.
    EXPECT_EQ(iso_text(*latest), "2026-05-25T01:02:03Z");
}

TEST_F(WamoQuery, NoObservationsNeedNoRequestAndNoFile) {
    serve_known_lines();
    // With no lines, the answer is the fixed empty object with all three lists. No request is made
    // and no file is written.
    const Json answer = query_wamo("2026-K12", {});
    EXPECT_EQ(answer.dump(), R"({"found":[],"malformed":[],"not_found":[]})");
    EXPECT_EQ(server.request_count(), 0);
    EXPECT_FALSE(std::filesystem::exists(wamo_cache_path("2026-K12")));
}

TEST_F(WamoQuery, FailuresReachTheCallerAndWriteNothing) {
    struct Case {
        const char* name;
        testing::Handler handler;
        const char* message_part;
    };
    // Error positions count from one. In the NUL case the answer `{"found": []}` is 13 characters
    // long, so the NUL is character 14.
    const Case cases[] = {
        {"HTTP error", [](const testing::FakeRequest&) { return FakeResponse::error(500, "Internal Server Error"); },
         "HTTP 500"},
        {"HTML page", [](const testing::FakeRequest&) { return FakeResponse::html("<html>Wartung</html>"); },
         "Die WAMO-Antwort ist kein gültiges JSON"},
        {"empty body", [](const testing::FakeRequest&) { return FakeResponse::json(""); },
         "Die WAMO-Antwort ist kein gültiges JSON"},
        {"cut off", [](const testing::FakeRequest&) { return FakeResponse::json(R"({"found": [)"); },
         "Die WAMO-Antwort ist kein gültiges JSON"},
        {"nested too deep",
         [](const testing::FakeRequest&) {
             return FakeResponse::json(R"({"found": [], "x": )" + std::string(100000, '[') + std::string(100000, ']') +
                                       R"(, "not_found": []})");
         },
         "Die WAMO-Antwort ist kein gültiges JSON (Fehler bei Zeichen 531)."},
        {"NUL after the answer",
         [](const testing::FakeRequest&) { return FakeResponse::json(std::string("{\"found\": []}\0", 15)); },
         "Die WAMO-Antwort ist kein gültiges JSON (Fehler bei Zeichen 14)."},
        {"no object", [](const testing::FakeRequest&) { return FakeResponse::json("[]"); },
         "Die WAMO-Antwort ist kein JSON-Objekt."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route(WAMO_PATH, c.handler);
        // The count is taken before each case, so only this case's requests are counted.
        const int before = server.request_count(WAMO_PATH);
        try {
            query_wamo("2026-K12", OBSERVATIONS, log_noop, "all");
            ADD_FAILURE() << "no error";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << error.what();
        }
        EXPECT_EQ(server.request_count(WAMO_PATH), before + 1);  // no retry
        EXPECT_FALSE(std::filesystem::exists(wamo_cache_path("2026-K12", "all")));
        // A failure must not leave even an empty file behind. The folder may be absent or empty.
        EXPECT_TRUE(!std::filesystem::exists(folder / "cache/wamo") ||
                    std::filesystem::is_empty(folder / "cache/wamo"));
    }
    // The next call asks again and keeps the answer.
    serve_known_lines();
    query_wamo("2026-K12", OBSERVATIONS, log_noop, "all");
    EXPECT_TRUE(std::filesystem::exists(wamo_cache_path("2026-K12", "all")));
}

TEST_F(WamoQuery, NetworkErrorAndTimeOutRaise) {
    {
        // Port 1 on loopback has no server, so the connection fails. The inner block restores the
        // fake server's URL afterwards.
        ScopedEnv gone{"ORVANTA_WAMO_API_URL", "http://127.0.0.1:1/api/wamo"};
        EXPECT_THROW(query_wamo("2026-K12", OBSERVATIONS), HttpError);
        EXPECT_FALSE(std::filesystem::exists(wamo_cache_path("2026-K12")));
    }
    server.route(WAMO_PATH, [](const testing::FakeRequest&) {
        FakeResponse slow = FakeResponse::json("{}");
        slow.delay = std::chrono::milliseconds(3000);
        return slow;
    });
    HttpRequest request = wamo_request(OBSERVATIONS);
    // A 200 ms timeout against a 3000 ms server delay. fetch_wamo_answer goes to the network
    // without the cache.
    request.timeout = std::chrono::milliseconds(200);
    EXPECT_THROW(fetch_wamo_answer(request), HttpError);
}

// The charset named in Content-Type decides the decoding, and without one the body is read as
// UTF-8. The Latin-1 body and the two UTF-8 bodies must all give the same note.
TEST_F(WamoQuery, AnswerIsDecodedByTheCharsetItNames) {
    struct Case {
        const char* content_type;
        std::string body;
    };
    const Case cases[] = {
        {"application/json; charset=iso-8859-1", "{\"found\": [], \"note\": \"Gr\xFC\xDF\x65\"}"},
        {"application/json", "{\"found\": [], \"note\": \"Gr\xC3\xBC\xC3\x9F\x65\"}"},
        {"application/json; charset=utf-8", "{\"found\": [], \"note\": \"Gr\xC3\xBC\xC3\x9F\x65\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content_type);
        server.route(WAMO_PATH, [&c](const testing::FakeRequest&) {
            FakeResponse response = FakeResponse::json(c.body);
            response.content_type = c.content_type;
            return response;
        });
        EXPECT_EQ(fetch_wamo_answer(wamo_request(OBSERVATIONS))["note"], "Grüße");
    }
    // Undecodable bytes in a UTF-8 answer are replaced, not fatal.
    server.route(WAMO_PATH, [](const testing::FakeRequest&) { return FakeResponse::json("{\"note\": \"a\xFF\"}"); });
    // The undecodable byte becomes the three UTF-8 bytes of the replacement character.
    EXPECT_EQ(fetch_wamo_answer(wamo_request(OBSERVATIONS))["note"], "a\xEF\xBF\xBD");
}

TEST_F(WamoQuery, CacheFileThatIsNoJsonIsAnErrorWithoutARequest) {
    serve_known_lines();
    // A cut-off cache file. The cache is read before any request, so the broken file is reported
    // and the server is never asked.
    write_file_atomic(wamo_cache_path("2026-K12", "all"), "{\"found\": [");
    try {
        query_wamo("2026-K12", OBSERVATIONS, log_noop, "all");
        ADD_FAILURE() << "no error";
    } catch (const OrvantaError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Die WAMO-Cache-Datei cache/wamo/2026_K12_all.json ist kein gültiges JSON (Fehler bei Zeichen 12).");
    }
    EXPECT_EQ(server.request_count(), 0);
}

TEST_F(WamoQuery, RealAnswersPassThroughAndAreKeptAsRead) {
    ORVANTA_REAL_FIXTURES(real);
    const auto answers = testing::read_notebook_answers(real / "wamo" / "wamo-tutorial-with-real-answers.ipynb");
    ASSERT_FALSE(answers.whole_answers.empty());
    ASSERT_FALSE(answers.groups.empty());

    // The service's own answers, as it sent them, for the lines it was asked about.
    testing::FakeWamoData data;
    std::vector<ObservationRecord> asked;
    // Each real sent text becomes an observation, and the fake server answers it with the entries
    // the service printed for it.
    for (const auto& [sent, entries] : answers.groups) {
        data.entries_by_line[sent] = entries;
        asked.push_back(observation(sent));
    }
    server.route(WAMO_PATH, testing::fake_wamo(data));
    const Json answer = query_wamo("2005-T01", asked, log_noop, "all");
    EXPECT_EQ(answer_list_size(answer, "found"), answers.groups.size());
    size_t entries = 0;
    for_each_found_entry(answer, [&](const std::string& line, const Json& entry) {
        ++entries;
        EXPECT_EQ(entry_submission_identifier(entry), "2005-10-10T11:25:48.001_0000566w") << line;
        EXPECT_EQ(entry_text(entry, "obssubid"), "");  // null in the real answers
    });
    // A line may carry several entries, so there are at least as many entries as lines.
    EXPECT_GE(entries, asked.size());
    EXPECT_EQ(read_json_file(wamo_cache_path("2005-T01", "all")), answer);

    // A whole real answer, sent back as it came, is kept unchanged.
    const Json& whole = answers.whole_answers.front();
    server.route(WAMO_PATH, [&whole](const testing::FakeRequest&) { return FakeResponse::json(whole.dump()); });
    // Default scope and a new MPEC, so this answer is fetched rather than read from the "all"
    // cache. It must come back equal to what was sent.
    EXPECT_EQ(query_wamo("2005-T02", asked), whole);
    EXPECT_EQ(read_text_file(wamo_cache_path("2005-T02")), dump_pretty(whole));
}

}  // namespace
}  // namespace orvanta
