// The last submission of an MPEC: from WAMO's answer about all lines, else from the discovery rows.
#include "mpec_analysis/last_submission.hpp"

#include <gtest/gtest.h>

#include "core/paths.hpp"
#include "tests/support/fake_wamo.hpp"
#include "tests/support/test_env.hpp"
#include "wamo/wamo_query.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {
namespace {

using testing::FakeResponse;

// Builds an observation with only its line and the station F51 set; every other field keeps its
// default.
ObservationRecord observation(std::string line) {
    ObservationRecord record;
    record.line = std::move(line);
    record.station = "F51";
    return record;
}

// LINE_A and LINE_B are the two observation lines sent to the query, and also the keys the fake
// WAMO data files its entries under.
const std::string LINE_A = "     K26K12A* C2026 05 24.12500 12 34 56.78 +12 34 56.7          19.2 GVEK12F51";
const std::string LINE_B = "     K26K12A  C2026 05 24.90000 12 33 01.00 +12 30 00.0          19.5 GVEK12F51";

// Only the first row carries a usable submission time, 04:10:11Z, which is the time every fallback
// case expects; the second row's null time and id add nothing.
const Json ROWS = Json::parse(R"([
  {"submitted_at": "2026-05-24T04:10:11Z", "submission_id": "2026-05-24T04:10:11.250_0000Ab"},
  {"submitted_at": null, "submission_id": "unbekannt"}
])");

// How the fake WAMO server answers: entries whose ids carry times, entries whose ids carry none,
// or failure.
enum class Wamo { times, no_times, fails };

struct Case {
    const char* name;
    bool with_rows;
    bool with_observations;
    Wamo wamo;
    std::optional<std::string> datetime;
    const char* status;
    bool is_fallback;
    WamoStatusKind kind;
};

TEST(LastSubmission, CombinesRowsAndTheFullQuery) {
    const Case cases[] = {
        {"answer names a time", true, true, Wamo::times, "2026-05-24T02:00:00Z",
         "WAMO alle MPEC-Beobachtungen: letzte Einsendung bestimmt.", false, WamoStatusKind::complete},
        {"answer without rows", false, true, Wamo::times, "2026-05-24T02:00:00Z",
         "WAMO alle MPEC-Beobachtungen: letzte Einsendung bestimmt.", false, WamoStatusKind::complete},
        {"answer names no time", true, true, Wamo::no_times, "2026-05-24T04:10:11Z",
         "Letzte Einsendung aus WAMO-Entdeckungsblock abgeleitet.", true, WamoStatusKind::partial},
        {"nothing anywhere", false, true, Wamo::no_times, std::nullopt, "", false, WamoStatusKind::partial},
        {"full query fails", true, true, Wamo::fails, "2026-05-24T04:10:11Z",
         "Letzte Einsendung aus WAMO-Entdeckungsblock abgeleitet. Vollabfrage fehlgeschlagen: HTTP 503 Service "
         "Unavailable",
         true, WamoStatusKind::error},
        {"full query fails without rows", false, true, Wamo::fails, std::nullopt,
         "WAMO-Vollabfrage fehlgeschlagen: HTTP 503 Service Unavailable", false, WamoStatusKind::error},
        {"no observations", true, false, Wamo::fails, "2026-05-24T04:10:11Z",
         "Letzte Einsendung aus WAMO-Entdeckungsblock abgeleitet.", true, WamoStatusKind::partial},
        {"no observations, no rows", false, false, Wamo::fails, std::nullopt, "", false, WamoStatusKind::missing},
    };
    // Each case gets its own program folder and fake server, and the WAMO URL variable points the
    // query at that server for the length of the case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempProgramFolder folder;
        testing::FakeServer server;
        testing::ScopedEnv url{"ORVANTA_WAMO_API_URL", server.url("/api/wamo")};
        testing::FakeWamoData data;
        // LINE_A's entry gives 01:00:00 and LINE_B's block id gives 02:00:00.999 despite an empty
        // submission id; the latest wins and its fraction is dropped, so 02:00:00Z is expected
        // over the rows' 04:10:11Z.
        if (c.wamo == Wamo::times) {
            // The full answer's time wins even where it lies before the rows' estimate.
            data.entries_by_line[LINE_A] =
                Json::array({testing::wamo_entry(LINE_A, "2026-05-24T01:00:00.000_x", "2026-05-24T01:00:00.000_x_01")});
            data.entries_by_line[LINE_B] =
                Json::array({testing::wamo_entry(LINE_B, "", "2026-05-24T02:00:00.999_y_01")});
        } else if (c.wamo == Wamo::no_times) {
            // Ids without a time leave the full answer with nothing to offer, so the result falls
            // back to the rows, or stays empty when there are none.
            data.entries_by_line[LINE_A] = Json::array({testing::wamo_entry(LINE_A, "0000FzZw", "0000FzZw_01")});
        }
        server.route("/api/wamo", testing::fake_wamo(data));
        // The expected statuses of the failing cases carry HTTP 503 Service Unavailable.
        if (c.wamo == Wamo::fails) server.fail_next("/api/wamo", 5);

        std::vector<ObservationRecord> observations;
        if (c.with_observations) observations = {observation(LINE_A), observation(LINE_B)};
        const auto result =
            determine_last_submission("2026-K12", observations, c.with_rows ? ROWS : Json::array(), log_noop);
        EXPECT_EQ(result.datetime, c.datetime);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.is_fallback, c.is_fallback);
        // The full query is sent only when there are observations, so in the two cases without
        // them the failing server is never asked.
        EXPECT_EQ(server.request_count(), c.with_observations ? 1 : 0);

        // What record building makes of it.
        CacheRecord record;
        record.mpec = "2026-K12";
        record.last_submission_datetime = result.datetime;
        record.last_submission_is_fallback = result.is_fallback;
        record.wamo_status = result.status;
        if (c.with_rows) record.discovery_residual_table = ROWS;
        // "nothing anywhere" and "no observations, no rows" fill the same record fields here, yet
        // expect partial and missing; the only difference between them is the query made in the
        // first.
        EXPECT_EQ(wamo_status_kind_for_record(record), c.kind);
    }
}

}  // namespace
}  // namespace orvanta
