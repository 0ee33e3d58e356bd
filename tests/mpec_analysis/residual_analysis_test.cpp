// The residual analysis of one MPEC: real circulars, WAMO over a real socket to the fake server,
// Find_Orb as the fake program.
#include "mpec_analysis/residual_analysis.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/file_io.hpp"
#include "core/regex.hpp"
#include "mpec_page/mpec_page_parser.hpp"
#include "tests/support/findorb_test_support.hpp"
#include "tests/support/fake_wamo.hpp"
#include "mpec_analysis/analysis_fit.hpp"
#include "mpec_analysis/discovery_rows.hpp"
#include "wamo/wamo_query.hpp"

namespace orvanta {
namespace {

using testing::FakeFindOrbInstall;
using testing::ScopedEnv;
using testing::wamo_entry;

const std::string SUBMISSION_A = "2024-12-19T08:05:12.250_0000A1x";
const std::string SUBMISSION_B = "2024-12-19T09:35:42.750_0000B2y";
const std::string SUBMISSION_C = "2024-12-19T13:20:05.999_0000C3z";

// The program folder with the fake Find_Orb on the search path and the fake WAMO endpoint.
struct Surroundings {
    FakeFindOrbInstall fake;
    testing::FakeServer server;
    ScopedEnv wamo_url{"ORVANTA_WAMO_API_URL", server.url("/api/wamo")};
    std::optional<ScopedEnv> no_find_orb;

    void without_find_orb() { no_find_orb.emplace("PATH", (fake.root() / "leer").string()); }
    int wamo_requests() const { return server.request_count("/api/wamo"); }
};

struct RealPage {
    std::string html;
    std::vector<ObservationRecord> observations;
};

RealPage k24y17(const std::filesystem::path& real) {
    RealPage page;
    page.html = read_text_file(real / "mpec/K24Y17.html");
    page.observations = parse_observations(page.html);
    return page;
}

// The discovery block of 2024-Y17 is its four G96 lines. WAMO knows the first in two submissions,
// the second in the first, the third in the second, the fourth without any identifier; an I52
// line of a later submission makes the last submission of the whole MPEC.
testing::FakeWamoData scripted_wamo(const std::vector<ObservationRecord>& observations) {
    const std::string& l1 = observations[0].line;
    const std::string& l2 = observations[1].line;
    const std::string& l3 = observations[2].line;
    const std::string& l4 = observations[3].line;
    const std::string& i52 = observations[4].line;
    testing::FakeWamoData data;
    data.entries_by_line[l1] = Json::array(
        {wamo_entry(l1, SUBMISSION_A, SUBMISSION_A + "_01"), wamo_entry(l1, SUBMISSION_B, SUBMISSION_B + "_01")});
    data.entries_by_line[l2] = Json::array({wamo_entry(l2, SUBMISSION_A, SUBMISSION_A + "_01")});
    data.entries_by_line[l3] = Json::array({wamo_entry(l3, SUBMISSION_B, SUBMISSION_B + "_01")});
    data.entries_by_line[l4] = Json::array({wamo_entry(l4, "", "")});
    data.entries_by_line[i52] = Json::array({wamo_entry(i52, SUBMISSION_C, SUBMISSION_C + "_01")});
    return data;
}

Json observation_json(const ObservationRecord& observation, const std::string& observed_at, double residual) {
    return Json{{"obs80", observation.line},
                {"station", "G96"},
                {"observed_at", observed_at},
                {"residual", residual},
                {"status", observation.line + " has status P."}};
}

// The rows with the fits' status texts taken out (they carry the run time), checked separately.
Json rows_without_fit_status(Json rows, const std::string& expected_status_pattern) {
    const Regex status(expected_status_pattern);
    for (Json& row : rows) {
        EXPECT_TRUE(status.full_match(row["find_orbit_status"].get<std::string>())) << row["find_orbit_status"];
        row["find_orbit_status"] = "";
    }
    return rows;
}

Json expected_rows(const std::vector<ObservationRecord>& obs, const Json& counts, const Json& rms) {
    const Json l1 = observation_json(obs[0], "2024-12-19T07:51:44Z", 0.2);
    const Json l2 = observation_json(obs[1], "2024-12-19T07:58:55Z", std::sqrt(0.1 * 0.1 + 0.5 * 0.5));
    const Json l3 = observation_json(obs[2], "2024-12-19T08:06:07Z", std::sqrt(0.4 * 0.4 + 0.1 * 0.1));
    const Json l4 = observation_json(obs[3], "2024-12-19T08:13:21Z", 0.1);
    Json rows = Json::array();
    rows.push_back({{"submitted_at", nullptr},
                    {"hours_since_first_submission", nullptr},
                    {"submission_id", "unbekannt"},
                    {"submission_block_id", ""},
                    {"observation_count", counts[0]},
                    {"residual_rms", rms[0]},
                    {"find_orbit_status", ""},
                    {"observations", Json::array({l4})}});
    rows.push_back({{"submitted_at", "2024-12-19T08:05:12Z"},
                    {"hours_since_first_submission", 0.0},
                    {"submission_id", SUBMISSION_A},
                    {"submission_block_id", SUBMISSION_A + "_01"},
                    {"observation_count", counts[1]},
                    {"residual_rms", rms[1]},
                    {"find_orbit_status", ""},
                    {"observations", Json::array({l1, l2})}});
    rows.push_back({{"submitted_at", "2024-12-19T09:35:42Z"},
                    {"hours_since_first_submission", 1.508},
                    {"submission_id", SUBMISSION_B},
                    {"submission_block_id", SUBMISSION_B + "_01"},
                    {"observation_count", counts[2]},
                    {"residual_rms", rms[2]},
                    {"find_orbit_status", ""},
                    {"observations", Json::array({l1, l3})}});
    return rows;
}

const char* const LAST_FROM_ALL = "WAMO alle MPEC-Beobachtungen: letzte Einsendung bestimmt.";

TEST(ResidualAnalysis, RealCircularWithFindOrbAndScriptedWamo) {
    ORVANTA_REAL_FIXTURES(real);
    Surroundings around;
    const RealPage page = k24y17(real);
    around.server.route("/api/wamo", testing::fake_wamo(scripted_wamo(page.observations)));

    const ResidualAnalysis analysis = analyze_residuals(page.html, "2024-Y17", "2024 YD");

    const std::string run = "find_orbit " + around.fake.exe().string() + R"( exit=0 \d+\.\ds)";
    // Find_Orb's fit of all 53 lines replaces the published 0.652 of 52 residuals.
    EXPECT_EQ(analysis.residual_rms, 0.44);
    EXPECT_EQ(analysis.residual_count, 53);
    // The first submission's fit replaces the published RMS of the block.
    EXPECT_EQ(analysis.initial_residual_rms, 0.44);
    // The cumulative fits: row 2 adds two lines to row 1's, row 3 one more (its other line, already
    // in, is not sent twice).
    EXPECT_EQ(rows_without_fit_status(analysis.discovery_residual_table, run),
              expected_rows(page.observations, {1, 3, 4}, {0.44, 0.44, 0.44}));
    EXPECT_TRUE(Regex(run).full_match(analysis.find_orbit_status)) << analysis.find_orbit_status;
    EXPECT_EQ(analysis.wamo_status, std::string("WAMO: 8 Obs in 3 Block(s); ") + LAST_FROM_ALL);
    EXPECT_EQ(analysis.last_submission_datetime, "2024-12-19T13:20:05Z");
    EXPECT_FALSE(analysis.last_submission_is_fallback);

    // Every fit has its own target folder, named by the row number.
    const auto zobs = [&](const std::string& target) {
        return read_text_file(around.fake.target(target) / "zobs.txt");
    };
    EXPECT_EQ(zobs("2024-Y17_wamo_block_001"), "     2024 YD" + page.observations[3].line.substr(12) + "\n");
    EXPECT_EQ(zobs("2024-Y17_wamo_block_003").size(), 4 * 81u);

    // The same MPEC again costs neither a WAMO request nor a Find_Orb run.
    const int requests = around.wamo_requests();
    const size_t runs = around.fake.calls().size();
    EXPECT_EQ(runs, 4u);
    EXPECT_EQ(analyze_residuals(page.html, "2024-Y17", "2024 YD"), analysis);
    EXPECT_EQ(around.wamo_requests(), requests);
    EXPECT_EQ(around.fake.calls().size(), runs);
}

// Without Find_Orb, and with a Find_Orb that passes its time limit, every value comes from the
// residuals published in the circular and the analysis is complete.
TEST(ResidualAnalysis, PublishedResidualsWithoutFindOrbOrPastItsTimeLimit) {
    ORVANTA_REAL_FIXTURES(real);
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "time-out" : "no Find_Orb");
        Surroundings around;
        const RealPage page = k24y17(real);
        around.server.route("/api/wamo", testing::fake_wamo(scripted_wamo(page.observations)));
        if (slow) {
            around.fake.set_mode("sleep");
        } else {
            around.without_find_orb();
        }
        std::vector<std::string> log;
        const ResidualAnalysis analysis = analyze_residuals(
            page.html, "2024-Y17", "2024 YD", [&](std::string_view line) { log.emplace_back(line); },
            std::chrono::milliseconds(300));

        const std::string status = slow ? "find_orbit " + around.fake.exe().string() + " Zeitlimit 0.3 s ueberschritten"
                                        : std::string(FINDORB_NOT_FOUND_STATUS);
        EXPECT_EQ(analysis.residual_rms, 0.652);
        EXPECT_EQ(analysis.residual_count, 52);
        // The earliest row holds the fourth line alone, with its published residual of 0.1.
        EXPECT_EQ(analysis.initial_residual_rms, 0.1);
        EXPECT_EQ(rows_without_fit_status(analysis.discovery_residual_table, "\\Q" + status + "\\E"),
                  expected_rows(page.observations, {1, 2, 2}, {0.1, 0.387, 0.324}));
        EXPECT_EQ(analysis.find_orbit_status, status);
        EXPECT_EQ(analysis.wamo_status, std::string("WAMO: 5 Obs in 3 Block(s); ") + LAST_FROM_ALL);
        EXPECT_EQ(analysis.last_submission_datetime, "2024-12-19T13:20:05Z");
        if (slow) {
            // One time-out per run, each logged (in the catalogue's spelling); nothing of a run that
            // was cut off stays behind.
            const std::string logged = "find_orbit " + around.fake.exe().string() + " Zeitlimit 0.3 s überschritten";
            EXPECT_EQ(std::count(log.begin(), log.end(), logged), 4);
            EXPECT_FALSE(std::filesystem::exists(around.fake.target("2024-Y17") / "findorb_summary.json"));
        }
    }
}

TEST(ResidualAnalysis, TimeOutStatusNamesExecutableAndLimit) {
    const FindOrbTimeoutError error("abgebrochen", "C:\\find_orbit\\fo.exe", FINDORB_TIMEOUT);
    EXPECT_EQ(findorb_timeout_status(error), "find_orbit C:\\find_orbit\\fo.exe Zeitlimit 60 s ueberschritten");
}

// A circular without a starred observation, an empty page, and a comet circular without a
// residual block.
TEST(ResidualAnalysis, PagesWithoutDiscoveryBlockOrResidualBlock) {
    ORVANTA_REAL_FIXTURES(real);
    std::string unstarred = read_text_file(real / "mpec/K24Y17.html");
    unstarred.replace(unstarred.find("K24Y00D*"), 8, "K24Y00D ");
    struct Case {
        const char* name;
        std::string page;
        std::optional<double> rms;
        long count;
        std::string wamo_status;
    };
    const Case cases[] = {
        {"no star", unstarred, 0.652, 52, std::string(NO_DISCOVERY_OBSERVATIONS_STATUS) + "; " + LAST_FROM_ALL},
        // The two starred-night lines of 704 carry no residual: the block has no RMS either.
        {"no circular at all", "", std::nullopt, 0, std::string(NO_DISCOVERY_OBSERVATIONS_STATUS)},
        {"comet mean residual",
         read_text_file(testing::project_fixture_dir() / "mpec_page/comet_mean_residual_plain.html"), 0.52, 45,
         "WAMO: 0 Obs in 0 Block(s), 2 nicht gefunden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surroundings around;
        around.without_find_orb();
        const RealPage page = k24y17(real);
        around.server.route("/api/wamo", testing::fake_wamo(scripted_wamo(page.observations)));

        const ResidualAnalysis analysis = analyze_residuals(c.page, "2026-K21", "C/2026 K1");
        EXPECT_EQ(analysis.residual_rms, c.rms);
        EXPECT_EQ(analysis.residual_count, c.count);
        EXPECT_EQ(analysis.initial_residual_rms, std::nullopt);
        EXPECT_EQ(analysis.discovery_residual_table, Json::array());
        EXPECT_EQ(analysis.wamo_status, c.wamo_status);
    }
}

TEST(WamoResidualTable, QueryOutcomes) {
    ORVANTA_REAL_FIXTURES(real);
    enum class Answer { none, fails, nothing_found };
    struct Case {
        const char* name;
        Answer answer;
        bool with_block;
        const char* status;
        int requests;
    };
    const Case cases[] = {
        {"empty block", Answer::fails, false, "Keine Entdeckungsbeobachtungen mit Sternchen gefunden.", 0},
        {"query fails", Answer::fails, true, "WAMO-Abfrage fehlgeschlagen: HTTP 503 Service Unavailable", 1},
        {"nothing found", Answer::nothing_found, true, "WAMO: 0 Obs in 0 Block(s), 4 nicht gefunden", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surroundings around;
        around.without_find_orb();
        around.server.route("/api/wamo", testing::fake_wamo({}));
        if (c.answer == Answer::fails) around.server.fail_next("/api/wamo", 1);
        const RealPage page = k24y17(real);
        const auto block = c.with_block ? discovery_block(page.observations) : std::vector<ObservationRecord>{};

        const WamoResidualTable table = build_wamo_residual_table("2024-Y17", "2024 YD", block);
        EXPECT_EQ(table.status, c.status);
        EXPECT_EQ(table.rows, Json::array());
        EXPECT_EQ(around.wamo_requests(), c.requests);
        // A failed query leaves no cache file, so the next refresh asks again.
        EXPECT_EQ(std::filesystem::exists(wamo_cache_path("2024-Y17")), c.answer == Answer::nothing_found);
    }
}

// Grouping reads only what it should: map groups, lines of the block, map entries; identifiers
// fall back from the submission to its block to "unbekannt", and rows without a time sort first.
TEST(WamoResidualTable, GroupsAndSortsSubmissions) {
    auto block = testing::observations({testing::observation_line(24), testing::observation_line(25)});
    block[0].observed_at = Instant{std::chrono::seconds{1779600000}};
    block[0].residual_norm = 0.5;
    block[1].observed_at = Instant{std::chrono::seconds{1779686400}};
    const std::string& a = block[0].line;
    const std::string& b = block[1].line;
    const Json answer = {
        {"found",
         Json::array({
             "no map",
             {{a, Json::array({{{"submission_id", "2026-05-25T10:00:00.000_late"}, {"status", "A"}}, 7})}},
             {{"     K26K12A  C2026 05 26.00000 elsewhere", Json::array({{{"submission_id", "2026-05-20T00:00:00"}}})}},
             {{b, Json::array({{{"submission_block_id", "2026-05-25T08:30:00_blk"}, {"status_decoded", "ok"}}})}},
             {{b, Json::array({{{"submission_block_id", "0000FzZw_01"}}, {{"submission_id", ""}}})}},
             {{a, "no list"}},
         })},
        {"not_found", Json::array()}};

    Json rows = group_wamo_submissions(answer, block);
    sort_discovery_rows(rows);

    std::vector<std::string> ids;
    for (const Json& row : rows) ids.push_back(row["submission_id"].get<std::string>());
    EXPECT_EQ(ids, (std::vector<std::string>{"0000FzZw_01", "unbekannt", "2026-05-25T08:30:00_blk",
                                             "2026-05-25T10:00:00.000_late"}));
    EXPECT_EQ(rows[0]["submitted_at"], nullptr);
    EXPECT_EQ(rows[0]["hours_since_first_submission"], nullptr);
    EXPECT_EQ(rows[0]["submission_block_id"], "0000FzZw_01");
    EXPECT_EQ(rows[1]["submission_block_id"], "");
    EXPECT_EQ(rows[2]["submitted_at"], "2026-05-25T08:30:00Z");
    EXPECT_EQ(rows[2]["hours_since_first_submission"], 0.0);
    EXPECT_EQ(rows[3]["hours_since_first_submission"], 1.5);
    EXPECT_EQ(rows[3]["observations"], Json::array({{{"obs80", a},
                                                     {"station", "X05"},
                                                     {"observed_at", "2026-05-24T05:20:00Z"},
                                                     {"residual", 0.5},
                                                     {"status", "A"}}}));
    EXPECT_EQ(rows[2]["observations"][0]["residual"], nullptr);
    EXPECT_EQ(rows[2]["observations"][0]["status"], "ok");
    EXPECT_EQ(published_row_rms(rows[3]), 0.5);
    EXPECT_EQ(published_row_rms(rows[2]), nullptr);
}

}  // namespace
}  // namespace orvanta
