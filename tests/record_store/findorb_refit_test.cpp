// Bringing a record's Find_Orb result up to date from its cached page, with the fake Find_Orb:
// every early stop with its log line, a run that fills the record, and a time-out.
#include "record_store/findorb_refit.hpp"

#include <gtest/gtest.h>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "tests/support/findorb_test_support.hpp"
#include "tests/support/synthetic_mpec_page.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::FakeFindOrbInstall;

// Gives every Find_Orb field a known value (rms 0.9, count 7, status "alt"). Each test can then
// tell whether ensure_find_orbit_fields overwrote the record or left it alone.
CacheRecord record_with_values() {
    CacheRecord record;
    record.mpec = "2026-K12";
    record.object_name = "2026 KA1";
    record.residual_rms = 0.9;
    record.residual_count = 7;
    record.find_orbit_status = "alt";
    return record;
}

struct Logged {
    std::vector<std::string> lines;
    // The returned lambda captures this, so the Logged object must outlive every call that logs
    // through it.
    LogFn fn() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

TEST(EnsureFindOrbitFields, EachEarlyStopLogsItsLineAndLeavesTheRecord) {
    FakeFindOrbInstall findorb;
    const fs::path page = mpec_cache_path("2026-K12");
    struct Case {
        std::function<void()> prepare;
        std::string line;
    };
    // The cases run in order against one page path: no file at all, then a folder where the file
    // should be so reading fails, then a real file with no MPC-80 lines. The second line is
    // checked only as a prefix because the read error adds its own text after it.
    const std::vector<Case> cases = {
        {[] {}, "Kein gecachtes MPEC für Find_Orb gefunden: 2026-K12"},
        {[&] { fs::create_directories(page); }, "MPEC konnte nicht für Find_Orb gelesen werden: "},
        {[&] {
             // The folder left by the previous case has to go before a file can be written at the
             // same path.
             fs::remove_all(page);
             write_file_atomic(page, "<html><pre>Keine Beobachtungen</pre></html>");
         },
         "Keine MPC-80-Beobachtungen für Find_Orb gefunden: 2026-K12"},
    };
    for (const Case& c : cases) {
        c.prepare();
        CacheRecord record = record_with_values();
        Logged logged;
        EXPECT_FALSE(ensure_find_orbit_fields(record, logged.fn()));
        ASSERT_EQ(logged.lines.size(), 1u);
        // rfind with start position 0 matches only at the beginning, so this is a starts-with
        // check.
        EXPECT_EQ(logged.lines[0].rfind(c.line, 0), 0u) << logged.lines[0];
        EXPECT_EQ(record.residual_rms, 0.9);
        EXPECT_EQ(record.find_orbit_status, "alt");
    }
    // The fake records each start of Find_Orb. An empty list shows that none of the early stops
    // got as far as running it.
    EXPECT_TRUE(findorb.calls().empty());
}

TEST(EnsureFindOrbitFields, RunFillsStatusRmsCountAndTheDerivedFields) {
    FakeFindOrbInstall findorb;
    const auto page = testing::synthetic_mpec_page(3000);
    write_file_atomic(mpec_cache_path("2026-K12"), page.html);
    CacheRecord record = record_with_values();
    Logged logged;
    ASSERT_TRUE(ensure_find_orbit_fields(record, logged.fn()));
    // The first log line is written before the run, so it is checked with front() and not as the
    // only line.
    EXPECT_EQ(logged.lines.front(), "Berechne/lese lokales Find_Orb-Pseudo-MPEC für 2026-K12 ...");
    EXPECT_EQ(record.residual_rms, 0.44);  // 0.43993 to 3 decimals
    EXPECT_EQ(record.residual_count, static_cast<long>(page.observations));
    EXPECT_NE(record.find_orbit_status, "alt");
    ASSERT_TRUE(record.ephemeris_uncertainty.has_value());
    EXPECT_NEAR(*record.ephemeris_uncertainty, 6.6, 1e-9);
    // Exactly one start, which the second call below relies on to show it reused the cached
    // outputs.
    EXPECT_EQ(findorb.calls().size(), 1u);

    // A second time the cached outputs serve; Find_Orb is not started again.
    CacheRecord again = record_with_values();
    // The log function is left at its default here.
    ASSERT_TRUE(ensure_find_orbit_fields(again));
    EXPECT_EQ(again.residual_rms, 0.44);
    EXPECT_EQ(findorb.calls().size(), 1u);
}

TEST(EnsureFindOrbitFields, TimeOutReachesTheCallerWithTheRecordUnchanged) {
    FakeFindOrbInstall findorb;
    findorb.set_mode("sleep");
    write_file_atomic(mpec_cache_path("2026-K12"), testing::synthetic_mpec_page(3000).html);
    CacheRecord record = record_with_values();
    // In "sleep" mode the fake outlasts the 300 ms limit. The time-out comes out as
    // FindOrbTimeoutError and not as a false return, and the checks below show nothing was written
    // to the record before the throw.
    EXPECT_THROW(ensure_find_orbit_fields(record, log_noop, std::chrono::milliseconds(300)), FindOrbTimeoutError);
    EXPECT_EQ(record.residual_rms, 0.9);
    EXPECT_EQ(record.residual_count, 7);
    EXPECT_EQ(record.find_orbit_status, "alt");
}

}  // namespace
}  // namespace orvanta
