// "--station-report" of the program: the report over the cache without a window, exit status 0,
// and 1 with the error on the error output when the cache file cannot be read.
#include "app/cli_station_report.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "record_store/cache_store.hpp"
#include "tests/support/own_station_fixture.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempProgramFolder;

// The exit status and everything the program wrote to stdout and stderr.
struct ProgramRun {
    int status;
    std::string out, err;
};

// Runs the built binary through the shell with both streams redirected into files in `scratch`,
// then reads them back. A file that is missing reads as "". `arguments` is inserted unquoted, so
// the shell splits it into separate options.
ProgramRun run_program(const std::string& arguments, const fs::path& scratch) {
    const fs::path out = scratch / "out.txt";
    const fs::path err = scratch / "err.txt";
    const std::string command =
        fmt::format("'{}/orvanta_gui' {} >'{}' 2>'{}'", ORVANTA_BINARY_DIR, arguments, out.string(), err.string());
    const int status = std::system(command.c_str());
    // WEXITSTATUS decodes the wait status that std::system returns.
    return {WEXITSTATUS(status), read_text_file_if_exists(out).value_or(""),
            read_text_file_if_exists(err).value_or("")};
}

// A minimal record holding only these fields. Its residual table has one observation from
// `station`.
CacheRecord matched(const std::string& mpec, const std::string& station) {
    CacheRecord record;
    record.mpec = mpec;
    record.source = "NEOCP";
    record.publication_datetime = "2026-05-20T12:00:00Z";
    record.days_pub_minus_last_submission = 0.5;
    record.discovery_residual_table = Json::parse(R"([{"observations": [{"station": ")" + station + R"("}]}])");
    return record;
}

TEST(StationReportCommandLine, WritesBothFilesWithoutAWindow) {
    TempProgramFolder folder;
    // PATH starts with a folder inside the temporary program folder and keeps only /usr/bin and
    // /bin. HOME also points there, so the run does not see the test machine's home folder.
    ScopedEnv path("PATH", (folder / "keine-programme").string() + ":/usr/bin:/bin");
    ScopedEnv home("HOME", (folder / "home").string());
    const fs::path scratch = folder / "scratch";
    fs::create_directories(scratch);

    // No cache yet: a report that says so.
    ProgramRun run = run_program("--station-report", scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Stationsbericht geschrieben: " + (folder / "reports/stationen.html").string() +
                           "\nStationsbericht (Text) geschrieben: " + (folder / "reports/stationen.txt").string() +
                           "\n");
    EXPECT_NE(read_file_bytes(folder / "reports/stationen.txt").find("Keine Daten"), std::string::npos);

    // Three records, two from G96 and one from F51, hence "Datensätze: 3" and both station codes
    // in the report.
    write_cache({matched("2026-K10", "G96"), matched("2026-K11", "G96"), matched("2026-K12", "F51")}, RunStatistics{});
    run = run_program("--station-report", scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string text = read_file_bytes(folder / "reports/stationen.txt");
    EXPECT_NE(text.find("\nDatensätze: 3\n"), std::string::npos);
    EXPECT_NE(text.find("\nG96  "), std::string::npos);
    EXPECT_NE(read_file_bytes(folder / "reports/stationen.html").find("<td>F51</td>"), std::string::npos);
    // The report run writes no "website" folder.
    EXPECT_FALSE(fs::exists(folder / "website"));

    // The help names the option.
    run = run_program("--help", scratch);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--station-report"), std::string::npos);

    // Unreadable JSON in the cache file makes the run end with status 1 and an error on stderr.
    write_file_atomic(folder / "cache/mpec_cache.json", "{kaputt");
    run = run_program("--station-report", scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("kann nicht gelesen werden"), std::string::npos) << run.err;
}

// The same command called in-process: it prints the paths into the given stream and returns 0,
// even without a cache.
TEST(StationReportCommandLine, FunctionPrintsThePaths) {
    TempProgramFolder folder;
    std::ostringstream out;
    EXPECT_EQ(cli_station_report(out), 0);
    EXPECT_NE(out.str().find((folder / "reports/stationen.txt").string()), std::string::npos);
}

}  // namespace
}  // namespace orvanta

namespace orvanta {
namespace {

TEST(StationReportCommandLine, OwnStationsFromTheSettingWithAWarningForBadCodes) {
    TempProgramFolder folder;
    ScopedEnv path("PATH", (folder / "keine-programme").string() + ":/usr/bin:/bin");
    ScopedEnv home("HOME", (folder / "home").string());
    // Codes separated by a comma and by a space. G9 is rejected, and only it is named in the
    // warning on stderr.
    ScopedEnv stations("ORVANTA_STATIONS", "703,G96 G9");
    const fs::path scratch = folder / "scratch";
    fs::create_directories(scratch);
    // The fixture record joins one F51 record. The expected statistics line counts one MPEC with
    // five own observations.
    write_cache({testing::install_own_station_fixture(), matched("2026-K12", "F51")}, RunStatistics{});

    const ProgramRun run = run_program("--station-report", scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Warnung: ORVANTA_STATIONS enthält ungültige Stationscodes, sie werden ignoriert: G9\n");
    EXPECT_EQ(run.out, "Stationsbericht geschrieben: " + (folder / "reports/stationen.html").string() +
                           "\nStationsbericht (Text) geschrieben: " + (folder / "reports/stationen.txt").string() +
                           "\nEigene Stationen: 703, G96 - 1 MPECs mit 5 eigenen Beobachtungen; Publikation minus "
                           "eigene letzte Einsendung: Median 22:55 (P25 22:55, P75 22:55), bis 24 h 100 % (1/1)\n");
    const std::string text = read_file_bytes(folder / "reports/stationen.txt");
    EXPECT_NE(text.find("\nEigene Stationen\n----------------\n"), std::string::npos);
    // The fixture's row: MPEC, designation and the count of own observations.
    EXPECT_NE(text.find("\n2026-K31  2026 KZ7  5  "), std::string::npos);
}

}  // namespace
}  // namespace orvanta
