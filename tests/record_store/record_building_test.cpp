/*
 * Checks build_record, which turns a recent-MPEC list entry, its designation rows and the page
 * HTML into one CacheRecord. Each test uses a temporary program folder, a fake server whose WAMO
 * route knows no lines, and a PATH pointing at a folder without programs, so neither a real
 * service nor Find_Orb can change the result. The first test traces a full page into times, day
 * differences, names and the residual RMS. The second shows which values stay absent when the page
 * has none of its parts.
 */
#include "record_store/record_building.hpp"

#include <gtest/gtest.h>

#include "core/paths.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/fake_wamo.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

using testing::ScopedEnv;

// Builds one observation line; mark goes right after the packed designation, and the first
// observation gets '*'.
std::string line(const std::string& date, char mark = ' ') {
    return std::string("     K26K12A") + mark + " C" + date + " 12 34 56.78 +12 34 56.7          19.5 V      G96";
}

// Issued 2026 May 25 12:00 UT, with observations at May 20.5, 21.0 and 23.0, uncertainty U 6, and
// three residual pairs in two columns.
const std::string PAGE = "<html><body><pre>\n<b>M.P.E.C. 2026-K12</b>                        Issued 2026 May 25, 12:00 UT\n\n"
                         "Observations:\n" +
                         line("2026 05 20.50000", '*') + "\n" + line("2026 05 21.00000") + "\n" +
                         line("2026 05 23.00000") +
                         "\n\nObserver details:\nG96 Mt. Lemmon Survey.\n\nOrbital elements:\n2026 KA1\n"
                         "P   1.06           H   27.37          G   0.15           U   6\n\n"
                         "Residuals in seconds of arc\n"
                         "260520 G96  0.3+  0.4-    260523 G96  0.1-  0.1+\n"
                         "260521 G96  0.2+  0.2+\n\nEphemeris:\n</pre></body></html>\n";

TEST(BuildRecord, FillsTimesDelaysNamesAndResidualsFromThePage) {
    testing::TempProgramFolder folder;
    testing::FakeServer server;
    server.route("/api/wamo", testing::fake_wamo({}));  // WAMO knows none of the lines
    ScopedEnv wamo("ORVANTA_WAMO_API_URL", server.url("/api/wamo"));
    ScopedEnv no_find_orb("PATH", (folder.path() / "no-programs").string());

    const RecentMpec entry{"2026-K12", "2026 KA1", "https://minorplanetcenter.net/mpec/K26/K26K12.html", "2026 May 25"};
    PreviousDesignation first, second;
    first.trksub = "X1";
    first.iau_desig = "NA";
    second.trksub = "A2";
    second.iau_desig = "2026 KA1";
    // Row first is passed twice. previous_designations keeps all three rows, while
    // temp_designations is deduplicated and sorted. The name comes from the second row because
    // "NA" is not taken as a designation.
    const CacheRecord record = build_record(entry, {first, second, first}, PAGE);

    EXPECT_EQ(record.object_name, "2026 KA1");
    EXPECT_EQ(record.source, "NEOCP");
    EXPECT_FALSE(record.is_comet);
    EXPECT_EQ(record.temp_designations, (std::vector<std::string>{"A2", "X1"}));
    // A fraction of .50000 days becomes 12:00:00.
    EXPECT_EQ(record.first_observation, "2026-05-20T12:00:00Z");
    EXPECT_EQ(record.last_observation, "2026-05-23T00:00:00Z");
    EXPECT_EQ(record.observation_count, 3);
    EXPECT_EQ(record.publication_datetime, "2026-05-25T12:00:00Z");
    // Publication May 25 12:00 minus the first observation on May 20 12:00 gives 5.0 days; minus
    // the last on May 23 00:00 gives 2.5.
    EXPECT_EQ(record.days_pub_minus_first, 5.0);
    EXPECT_EQ(record.days_pub_minus_last, 2.5);
    // Taken from the "U 6" field of the elements block.
    EXPECT_EQ(record.mpec_uncertainty, 6.0);
    EXPECT_EQ(record.residual_count, 3);
    ASSERT_TRUE(record.residual_rms);
    // Each residual pair gives a norm: sqrt(0.3²+0.4²)=0.5, sqrt(0.08)=0.283, sqrt(0.02)=0.141.
    // The RMS is sqrt((0.25+0.08+0.02)/3)=0.3416, stored as 0.342.
    EXPECT_EQ(*record.residual_rms, 0.342);  // norms 0.5, 0.283, 0.141
    EXPECT_FALSE(record.wamo_status.empty());
    EXPECT_EQ(record.previous_designations.size(), 3u);
    EXPECT_EQ(record.cached_html, "cache/mpec_html/2026_K12.html");
    EXPECT_EQ(record.listed_date, "2026 May 25");
}

TEST(BuildRecord, APageWithoutPartsGivesAbsentValues) {
    testing::TempProgramFolder folder;
    testing::FakeServer server;
    server.route("/api/wamo", testing::fake_wamo({}));
    ScopedEnv wamo("ORVANTA_WAMO_API_URL", server.url("/api/wamo"));
    ScopedEnv no_find_orb("PATH", (folder.path() / "no-programs").string());
    // The title's COMET word is dropped to form the name, and the comet designation makes the
    // source PCCP.
    const CacheRecord record = build_record({"2026-K13", "COMET C/2026 A1", "", ""}, {}, "<html>leer</html>");
    EXPECT_EQ(record.object_name, "C/2026 A1");
    EXPECT_EQ(record.source, "PCCP");
    EXPECT_EQ(record.observation_count, 0);
    EXPECT_FALSE(record.first_observation);
    EXPECT_FALSE(record.publication_datetime);
    EXPECT_FALSE(record.days_pub_minus_first);
    EXPECT_FALSE(record.residual_rms);
}

}  // namespace
}  // namespace orvanta
