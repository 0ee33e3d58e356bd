// The offline replay program over real sockets: it serves what the refresh asks for, in shapes the
// program's own parsers read, and its committed set holds the matches it is made to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/child_process.hpp"
#include "core/file_io.hpp"
#include "core/settings.hpp"
#include "mpc/mpec_identifiers.hpp"
#include "mpc/page_fetch.hpp"
#include "mpc/previous_designation_client.hpp"
#include "mpc/previous_designations.hpp"
#include "mpc/recent_mpecs.hpp"
#include "mpec_page/mpec_page_parser.hpp"
#include "tests/support/background_program.hpp"
#include "tests/support/test_env.hpp"
#include "wamo/submission_times.hpp"
#include "wamo/wamo_query.hpp"

namespace orvanta {
namespace {

using namespace orvanta::testing;

// Path of the replay program in the test program folder; every test starts it from here, with or
// without extra options.
const std::string REPLAY = (test_program_dir() / "offline_replay").string();

// The replay on a free port, with the program's settings pointing at it.
struct RunningReplay {
    // Declared first, so it is destroyed last: the two environment overrides below are released
    // before the replay program object goes.
    std::unique_ptr<BackgroundProgram> program;
    std::string url;
    // Held by pointer because the override can only be built once the URL has been read from the
    // running replay.
    std::unique_ptr<ScopedEnv> base;
    std::unique_ptr<ScopedEnv> wamo;

    // Port 0 lets the replay choose a free port. Its first output line is taken as its base URL;
    // if it prints none, the URL stays empty and the first test's loopback check fails.
    explicit RunningReplay(std::vector<std::string> options = {}) {
        std::vector<std::string> arguments{REPLAY, "--port", "0"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        program = std::make_unique<BackgroundProgram>(arguments);
        url = program->read_line().value_or("");
        base = std::make_unique<ScopedEnv>("ORVANTA_BASE_URL", url);
        // The WAMO API is served by the same replay under /api/wamo, so one process answers every
        // request of a refresh.
        wamo = std::make_unique<ScopedEnv>("ORVANTA_WAMO_API_URL", url + "/api/wamo");
    }
};

// Every request in these tests goes through the program's own fetch_text with the same arguments.
std::string fetch(const std::string& url) {
    return fetch_text(url, 15.0, 0);
}

// Residuals are parsed from the same page and attached to the observation lines. The tests below
// expect every observation to come back with a residual norm.
std::vector<ObservationRecord> observations_with_residuals(const std::string& page) {
    auto observations = parse_observations(page);
    assign_residuals(observations, parse_residual_entries(page));
    return observations;
}

TEST(OfflineReplay, ServesIndexCircularsPreviousDesignationsAndWamo) {
    TempProgramFolder folder;
    RunningReplay replay;
    ASSERT_TRUE(replay.url.starts_with("http://127.0.0.1:")) << replay.url;

    // The index lists 25 circulars, with 2026-K20 first and 2026-J08 last; the chain test below
    // walks back from that last entry.
    const auto index = parse_recent_mpecs(fetch(recent_mpecs_url()));
    ASSERT_EQ(index.size(), 25u);
    EXPECT_EQ(index.front().mpec, "2026-K20");
    EXPECT_EQ(index.back().mpec, "2026-J08");
    EXPECT_EQ(count_current_confirmation_objects(fetch(current_neocp_url())), 8);
    EXPECT_EQ(count_current_confirmation_objects(fetch(current_pccp_url())), 2);

    const std::string page = fetch(index.front().link);
    const auto observations = observations_with_residuals(page);
    ASSERT_FALSE(observations.empty());
    EXPECT_TRUE(std::all_of(observations.begin(), observations.end(),
                            [](const ObservationRecord& o) { return o.residual_norm.has_value(); }));
    // value_or turns a missing previous link into an empty entry, so the comparison fails instead
    // of throwing.
    EXPECT_EQ(parse_previous_mpec_link(page).value_or(RecentMpec{}).mpec, "2026-K19");

    // The form: the GET sets cookie and token, the search POST needs both.
    PreviousDesignationClient client;
    // The GET's rows alone hold K20 but neither K06 nor K05; only the search below brings those
    // two in.
    auto grouped = group_previous_by_mpec(client.initial_rows());
    EXPECT_TRUE(grouped.count("2026-K20"));
    EXPECT_FALSE(grouped.count("2026-K06"));
    EXPECT_FALSE(grouped.count("2026-K05"));
    merge_previous_rows(grouped, client.search("2026 KE"));
    EXPECT_TRUE(grouped.count("2026-K06"));
    EXPECT_TRUE(grouped.count("2026-K05"));  // the answer names a second circular
    // A search the replay has no rows for yields an empty result rather than an error.
    EXPECT_TRUE(client.search("2026 KR").empty());

    // WAMO knows every line; its submissions lie between the observations and the publication.
    const Json answer = query_wamo("2026-K20", observations, log_noop, WAMO_SCOPE_ALL);
    EXPECT_EQ(answer["found"].size(), observations.size());
    const auto latest = latest_submission_from_wamo_payload(answer);
    ASSERT_TRUE(latest.has_value());
    // The latest submission must fall after the last observation line and before the circular's
    // publication time.
    EXPECT_GT(*latest, observations.back().observed_at);
    EXPECT_LT(*latest, parse_publication_datetime(page).value());

    // The replay ends with status 0 when it is stopped.
    EXPECT_EQ(replay.program->stop(), 0);
}

// The set as a refresh sees it: the walk back from the index reaches the oldest circular, and the
// circulars announcing former NEOCP/PCCP objects are those it was made with, each readable.
TEST(OfflineReplay, CommittedSetHoldsItsMatchesAlongTheWholeChain) {
    TempProgramFolder folder;
    RunningReplay replay;

    auto entries = parse_recent_mpecs(fetch(recent_mpecs_url()));
    std::map<std::string, std::string> pages;
    std::vector<std::string> computed;
    // The walk starts at the oldest index entry and follows previous links. Each previous page is
    // fetched, summarised and appended to entries, so the list grows past the 25 index entries.
    for (RecentMpec cursor = entries.back();;) {
        const std::string page = fetch(cursor.link);
        pages[cursor.mpec] = page;
        auto previous = parse_previous_mpec_link(page);
        if (!previous) {
            // A page without a previous link gets one computed from the cursor's own entry. Only
            // when that also fails does the walk end; each computed step is recorded.
            previous = fallback_previous_mpec_link(cursor);
            if (!previous) break;
            computed.push_back(cursor.mpec);
        }
        const std::string previous_page = fetch(previous->link);
        entries.push_back(parse_mpec_summary_from_page(previous_page, previous->link, previous->mpec));
        cursor = entries.back();
    }
    // 25 index entries plus the 7 circulars from 2026-J07 back to 2026-J01 give 32.
    ASSERT_EQ(entries.size(), 32u);
    EXPECT_EQ(entries.back().mpec, "2026-J01");
    // Of all pages on the walk, only 2026-J05 lacked a link, so 2026-J04 was reached through the
    // computed one.
    EXPECT_EQ(computed, std::vector<std::string>{"2026-J05"});

    PreviousDesignationClient client;
    auto grouped = group_previous_by_mpec(client.initial_rows());
    std::set<std::string> matches;
    for (const auto& entry : entries) {
        // Only entries the rows do not yet cover trigger a search by the designation in their
        // title. Merged rows can also cover later entries, which then need no search of their own.
        if (!grouped.count(entry.mpec)) {
            if (const auto term = designation_search_term(entry.title))
                merge_previous_rows(grouped, client.search(*term));
        }
        if (grouped.count(entry.mpec)) matches.insert(entry.mpec);
    }
    const std::set<std::string> expected{"2026-J01", "2026-J02", "2026-J04", "2026-J06", "2026-J07",
                                         "2026-J10", "2026-J12", "2026-K02", "2026-K03", "2026-K05",
                                         "2026-K06", "2026-K08", "2026-K09", "2026-K11", "2026-K13",
                                         "2026-K15", "2026-K16", "2026-K18", "2026-K20"};
    EXPECT_EQ(matches, expected);

    for (const auto& mpec : matches) {
        SCOPED_TRACE(mpec);
        const auto entry =
            std::find_if(entries.begin(), entries.end(), [&](const RecentMpec& e) { return e.mpec == mpec; });
        // pages holds only what the walk fetched as cursor pages (2026-J08 back to 2026-J01);
        // every other match is fetched here.
        const std::string page = pages.count(mpec) ? pages[mpec] : fetch(entry->link);
        const auto observations = observations_with_residuals(page);
        ASSERT_GE(observations.size(), 6u);
        EXPECT_FALSE(discovery_block(observations).empty());
        EXPECT_GT(parse_publication_datetime(page).value(), observations.back().observed_at);
        // Comet circulars are checked through their mean-residual count. Other circulars need one
        // residual entry per observation, an RMS built from at least all but one of them, and an
        // uncertainty.
        if (entry->title.starts_with("COMET")) {
            EXPECT_EQ(parse_comet_mean_residual(page).count, static_cast<long>(observations.size()));
        } else {
            EXPECT_EQ(parse_residual_entries(page).size(), observations.size());
            EXPECT_GE(residual_rms(observations).count, static_cast<long>(observations.size()) - 1);
            EXPECT_TRUE(parse_mpec_uncertainty(page).has_value());
        }
    }
}

TEST(OfflineReplay, AddsTheRealCircularsWhenAsked) {
    ORVANTA_REAL_FIXTURES(real_dir);
    TempProgramFolder folder;
    // The option makes the replay add the real circulars to what it serves; the index must then
    // list 2024-Y17.
    RunningReplay replay({"--with-real-fixtures"});

    const auto index = parse_recent_mpecs(fetch(recent_mpecs_url()));
    const auto y17 = std::find_if(index.begin(), index.end(), [](const RecentMpec& e) { return e.mpec == "2024-Y17"; });
    ASSERT_NE(y17, index.end());
    const std::string page = fetch(y17->link);
    // The replay serves the real page byte for byte as the fixture file holds it.
    EXPECT_EQ(page, read_file_bytes(real_dir / "mpec" / "K24Y17.html"));

    PreviousDesignationClient client;
    auto grouped = group_previous_by_mpec(client.initial_rows());
    merge_previous_rows(grouped, client.search(designation_search_term(y17->title).value_or("")));
    EXPECT_TRUE(grouped.count("2024-Y17"));

    const auto observations = parse_observations(page);
    const Json answer = query_wamo("2024-Y17", observations, log_noop, WAMO_SCOPE_ALL);
    EXPECT_EQ(answer["found"].size(), observations.size());
    // value() throws if either time is missing, which fails the test.
    EXPECT_LT(latest_submission_from_wamo_payload(answer).value(), parse_publication_datetime(page).value());
}

TEST(OfflineReplay, RefusesBadCommandLinesWithGermanMessages) {
    TempProgramFolder folder;
    RunningReplay running;
    // The running replay still holds this port, so a second replay asking for it must fail with
    // status 1.
    const std::string busy_port = running.url.substr(running.url.rfind(':') + 1);
    struct Case {
        std::vector<std::string> options;
        int status;
        std::string message;
    };
    // Status 2 marks a command line that cannot be parsed; status 1 marks a missing or incomplete
    // data folder and a busy port.
    const std::vector<Case> cases = {
        {{"--port", "abc"}, 2, "Ungueltiger Port: abc"},
        {{"--port", "70000"}, 2, "Ungueltiger Port: 70000"},
        {{"--port"}, 2, "Option --port braucht einen Wert."},
        {{"--verbose"}, 2, "Unbekannte Option: --verbose"},
        {{"--port", "0", "--data", (folder / "fehlt").string()}, 1, "Datenordner der Wiedergabe nicht gefunden"},
        {{"--port", "0", "--data", folder.path().string()}, 1, "fehlt mpec/RecentMPECs.html"},
        {{"--port", busy_port}, 1, "Port " + busy_port + " auf 127.0.0.1 ist nicht verfuegbar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ChildProcessRequest request;
        request.arguments = {REPLAY};
        request.arguments.insert(request.arguments.end(), c.options.begin(), c.options.end());
        request.working_dir = folder.path();
        request.stdout_path = folder / "out.txt";
        request.stderr_path = folder / "err.txt";
        // A replay that started serving instead of refusing would hang here; the timeout ends it
        // and timed_out reports it.
        request.timeout = std::chrono::seconds(30);
        const auto result = run_child_process(request);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_code, c.status);
        EXPECT_NE(read_file_bytes(folder / "err.txt").find(c.message), std::string::npos)
            << read_file_bytes(folder / "err.txt");
        // Standard output stays empty: a refused start prints no URL line.
        EXPECT_EQ(read_file_bytes(folder / "out.txt"), "");
    }
}

}  // namespace
}  // namespace orvanta
