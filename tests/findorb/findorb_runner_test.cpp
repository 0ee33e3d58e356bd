/*
 * Tests for run_find_orbit and findorb_input_text, run against a fake Find_Orb install that
 * records each command line, writes outputs according to a settable mode, and exposes its working
 * folder and per-target cache folders. Each test calls run_find_orbit repeatedly and counts the
 * fake's recorded calls to tell a real run from a cache hit. The tests also read back the target
 * folder's zobs.txt, console files, output files and findorb_summary.json. The cases cover the
 * cache rules, the ephemeris request tied to a publication time, partial and failed outputs,
 * time-outs, a missing program, character conversion and parallel runs.
 */
#include "findorb/findorb_runner.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "core/file_io.hpp"
#include "core/regex.hpp"
#include "core/text.hpp"
#include "findorb/ephemeris_texts.hpp"
#include "findorb/findorb_workdir.hpp"
#include "tests/support/findorb_test_support.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::FakeFindOrbInstall;
using testing::observation_line;
using testing::observations;
using testing::ScopedEnv;

// Collects every logged line so a test can compare the exact log sequence; fn captures this, so
// the Log must outlive every call that uses the returned function.
struct Log {
    std::vector<std::string> lines;
    LogFn fn() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

// Returns the keys in the map's iteration order, so the comparisons below check both which summary
// keys exist and their order.
std::vector<std::string> keys_of(const Json& map) {
    std::vector<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Waits until the process is gone or a zombie.
bool process_gone(long pid) {
    // Polls /proc/<pid>/stat up to 500 times at 10 ms, about five seconds in all; a missing or
    // unreadable stat file means the process is already reaped.
    for (int attempt = 0; attempt < 500; ++attempt) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!stat || !std::getline(stat, line)) return true;
        // The state letter follows the closing parenthesis of the command name; Z (zombie) or X
        // (dead) counts as gone, since only the parent's wait could remove those entries.
        const auto state = line.find(") ");
        if (state != std::string::npos && (line[state + 2] == 'Z' || line[state + 2] == 'X')) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Four observation lines on two extra stations; the one marked 'X' is the one left out of the fit,
// which is why three of four count as used below.
const auto FOUR = observations(
    {observation_line(20), observation_line(21, "J95", 'X'), observation_line(22), observation_line(25, "G96")});

// Only lines of at least 80 characters are kept, and longer ones are cut to 80. The object name is
// cut to its first 12 characters and right-aligned in columns 1 to 12, replacing whatever the line
// held there.
TEST(FindOrbInput, NameColumnsAndShortLines) {
    const std::string line = observation_line(20);
    const auto records = observations({line, line.substr(0, 79), "short", line + "   extra"});
    EXPECT_EQ(findorb_input_text("2026 AB1", records),
              "    2026 AB1" + line.substr(12) + "\n    2026 AB1" + line.substr(12) + "\n");
    EXPECT_EQ(findorb_input_text("C/2026 A1-LONGNAME", records).substr(0, 13), "C/2026 A1-LO ");
    // With its only line one column short, the input is the empty string.
    EXPECT_EQ(findorb_input_text("X", observations({line.substr(0, 79)})), "");
    // Latin-1 in the line stays one byte per character; outside Latin-1 becomes "?" per character.
    const std::string latin = line.substr(0, 60) + "\xC3\xA9" + line.substr(61);
    // A tab in the name becomes a space, giving the 7-character name "?apek A" padded with 5
    // spaces. The two-byte sequence at column 60 becomes the single byte 0xE9, so that line still
    // counts as 80 characters.
    EXPECT_EQ(findorb_input_text("\xC4\x8C"
                                 "apek\tA",
                                 observations({latin})),
              "     ?apek A" + line.substr(12, 48) + "\xE9" + line.substr(61) + "\n");
}

// The input of the real runs, rebuilt from its lines with the designation written differently.
TEST(FindOrbInput, RebuildsTheInputOfRealRuns) {
    ORVANTA_REAL_FIXTURES(real);
    for (const char* run : {"D_wrapper_x_O", "K2_two_obs"}) {
        SCOPED_TRACE(run);
        const std::string stored = read_file_bytes(real / "findorb/linux-runs" / run / "zobs.txt");
        std::vector<std::string> lines;
        std::string name;
        // Splits the stored file at each newline and replaces columns 1 to 12 with a placeholder,
        // so the equality only holds if findorb_input_text writes the name columns itself.
        for (size_t begin = 0; begin < stored.size();) {
            const size_t end = stored.find('\n', begin);
            const std::string line = stored.substr(begin, end - begin);
            // Every line of a run carries the same name, so keeping the last line's trimmed name
            // is enough.
            name = std::string(trim(line.substr(0, 12)));
            lines.push_back("     XXXXXXX" + line.substr(12));
            begin = end + 1;
        }
        EXPECT_EQ(findorb_input_text(name, observations(lines)), stored);
    }
}

TEST(FindOrbRunner, RunsOnceThenReadsTheCacheUntilTheObservationsChange) {
    FakeFindOrbInstall fake;
    Log log;
    const FindOrbRun first = run_find_orbit("2026-K12", "2026 KA12", FOUR, log.fn());

    const fs::path target = fake.target("2026-K12");
    const std::string exe = fake.exe().string();
    // The status must be exactly "find_orbit <program path> exit=0 <seconds with one decimal>s";
    // comparing group(0) with the whole status rules out extra text around the match.
    static const Regex status_pattern(R"(find_orbit (\S+) exit=0 \d+\.\ds)");
    const auto status = status_pattern.search(first.status);
    ASSERT_TRUE(status && status->group(0) == first.status) << first.status;
    EXPECT_EQ(status->group(1), exe);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Cache geschrieben: cache/findorb/2026-K12/findorb_summary.json"});

    // The fake ran in the working folder with the Linux command line and the nine settings lines.
    const fs::path work = fake.work();
    ASSERT_EQ(fake.calls().size(), 1u);
    // The fake records the working folder, then the arguments, separated by tabs. The -x folder
    // carries a trailing slash and the -O folder does not.
    EXPECT_EQ(fake.calls()[0], work.string() + "\tzobs.txt\t-x\t" + work.string() + "/\t-O\t" + work.string() + "\t-c");
    // The fake's debug.txt shows which environ.dat it read, which proves the settings were written
    // into the working folder.
    EXPECT_EQ(read_file_bytes(work / "debug.txt"),
              "environ.dat from " + work.string() + "/\n" + findorb_environment_text());

    // Target folder: input, console outputs, the non-empty outputs, the summary.
    const std::string input = findorb_input_text("2026 KA12", FOUR);
    EXPECT_EQ(read_file_bytes(target / "zobs.txt"), input);
    EXPECT_EQ(read_file_bytes(target / "stdout.txt"), "Processing 1 objects\n1: 2026 KA12\nProcess 0 is done\n");
    EXPECT_EQ(read_file_bytes(target / "stderr.txt"), "");
    const Json summary = read_json_file(target / "findorb_summary.json");
    EXPECT_EQ(keys_of(summary),
              (std::vector<std::string>{"status", "returncode", "elapsed_seconds", "files", "find_orb_json"}));
    EXPECT_EQ(summary["status"], first.status);
    EXPECT_EQ(summary["returncode"], 0);
    // Only non-empty outputs are listed, in this order, and they are copied into the target folder
    // beside the input.
    EXPECT_EQ(summary["files"], (Json{"elements.txt", "mpc_fmt.txt", "covar.txt", "total.json"}));
    EXPECT_EQ(summary["find_orb_json"], findorb_result_json(first.result));
    // The file on disk is byte for byte the pretty dump of the summary it holds.
    EXPECT_EQ(read_file_bytes(target / "findorb_summary.json"), dump_pretty(summary));

    // The result: mean residual and counts of elements.txt, U of covar.txt, one X left out.
    EXPECT_DOUBLE_EQ(first.result.rms_residual.real().value_or(0), 0.44);
    EXPECT_EQ(first.result.observation_count.json(), 4);
    EXPECT_EQ(first.result.used_observation_count.json(), 3);
    EXPECT_DOUBLE_EQ(first.result.ephemeris_uncertainty.real().value_or(0), 6.6);
    EXPECT_EQ(first.result.object.json(), "2026 KA12");

    // Same observations: the cache, without a start.
    log.lines.clear();
    // Identical name and observations count as a cache hit: the call count stays at one and only
    // the cache-read log line appears.
    const FindOrbRun second = run_find_orbit("2026-K12", "2026 KA12", FOUR, log.fn());
    EXPECT_EQ(fake.calls().size(), 1u);
    EXPECT_EQ(second.status, first.status);
    EXPECT_EQ(findorb_result_json(second.result), findorb_result_json(first.result));
    EXPECT_EQ(log.lines, std::vector<std::string>{"Cache gelesen: cache/findorb/2026-K12/findorb_summary.json"});

    // One more observation: a new run.
    auto five = FOUR;
    // A changed observation list no longer matches the stored zobs.txt, so the fake runs again and
    // the target input is overwritten.
    five.push_back(observations({observation_line(26)})[0]);
    const FindOrbRun third = run_find_orbit("2026-K12", "2026 KA12", five);
    EXPECT_EQ(fake.calls().size(), 2u);
    EXPECT_EQ(third.result.observation_count.json(), 5);
    EXPECT_EQ(read_file_bytes(target / "zobs.txt"), findorb_input_text("2026 KA12", five));

    // A cache tag names another target folder.
    run_find_orbit("2026-K12", "2026 KA12", FOUR, log_noop, FINDORB_TIMEOUT, "2026-K12_wamo_block_001");
    EXPECT_EQ(fake.calls().size(), 3u);
    EXPECT_TRUE(fs::exists(fake.target("2026-K12_wamo_block_001") / "findorb_summary.json"));
}

// The run on all observations of an MPEC asks for the hourly ephemeris of the ten days from the
// publication; the fake writes it in the real shape from the arguments it was given.
TEST(FindOrbRunner, AsksForTheTenDayEphemerisFromThePublication) {
    FakeFindOrbInstall fake;
    const auto publication = parse_iso_datetime("2024-12-20T15:21:40Z");
    // Arguments after the observations are the log, the time-out, the cache tag (none here) and
    // the publication time.
    const FindOrbRun run =
        run_find_orbit("2024-Y17", "2024 YD", FOUR, log_noop, FINDORB_TIMEOUT, std::nullopt, publication);
    EXPECT_NE(run.status.find(" exit=0 "), std::string::npos) << run.status;

    const std::string work = fake.work().string();
    ASSERT_EQ(fake.calls().size(), 1u);
    // The publication time 15:21:40 is written to the minute, and 241 hourly steps cover the ten
    // days with both ends included (10 × 24 + 1).
    EXPECT_EQ(fake.calls()[0], work + "\tzobs.txt\t-x\t" + work + "/\t-O\t" + work + "\t-e\t" + work +
                                   "/ephemeri.txt\tEPHEM_START=2024 12 20 15:21\tEPHEM_STEPS=241\t"
                                   "EPHEM_STEP_SIZE=1h\t-c");

    const fs::path target = fake.target("2024-Y17");
    const Json summary = read_json_file(target / "findorb_summary.json");
    EXPECT_EQ(summary["files"], (Json{"elements.txt", "mpc_fmt.txt", "ephemeri.txt", "covar.txt", "total.json"}));
    EXPECT_EQ(summary["ephemeris_start"], "2024 12 20 15:21");
    const std::string text = read_file_bytes(target / "ephemeri.txt");
    EXPECT_TRUE(text.starts_with("#(500) Geocentric: 2024 YD\nDate (UTC) HH   RA")) << text.substr(0, 200);
    const std::vector<std::string> rows = ephemeris_rows_from_text(text);
    ASSERT_EQ(rows.size(), 241u);
    // The first row lies on the full hour, 15:00, before the minute given. The last lies 240 hours
    // later, at 2024-12-30T15:00.
    EXPECT_EQ(ephemeris_row_datetime(rows.front()), parse_iso_datetime("2024-12-20T15:00:00Z"));
    for (size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(*ephemeris_row_datetime(rows[i]) - *ephemeris_row_datetime(rows[i - 1]), std::chrono::hours(1))
            << rows[i];
    }
    EXPECT_EQ(ephemeris_row_datetime(rows.back()), parse_iso_datetime("2024-12-30T15:00:00Z"));

    // Reused from then on, with or without the publication.
    run_find_orbit("2024-Y17", "2024 YD", FOUR, log_noop, FINDORB_TIMEOUT, std::nullopt, publication);
    run_find_orbit("2024-Y17", "2024 YD", FOUR);
    EXPECT_EQ(fake.calls().size(), 1u);
}

TEST(FindOrbRunner, CachedRunWithoutEphemerisRunsOnceMoreWhenThePublicationIsKnown) {
    FakeFindOrbInstall fake;
    const auto publication = parse_iso_datetime("2026-05-25T14:03:00Z");
    // Runs the same target and observations with or without a publication time.
    const auto run = [&](const std::optional<Instant>& when) {
        return run_find_orbit("2026-K12", "2026 KA12", FOUR, log_noop, FINDORB_TIMEOUT, std::nullopt, when);
    };
    // Without a publication time: the command line and the summary as ever, no ephemeris.
    run(std::nullopt);
    const fs::path target = fake.target("2026-K12");
    ASSERT_EQ(fake.calls().size(), 1u);
    EXPECT_EQ(fake.calls()[0].find("\t-e\t"), std::string::npos) << fake.calls()[0];
    EXPECT_FALSE(fs::exists(target / "ephemeri.txt"));
    // A summary without ephemeris_start marks a run made without the ephemeris request.
    EXPECT_FALSE(read_json_file(target / "findorb_summary.json").contains("ephemeris_start"));
    run(std::nullopt);
    EXPECT_EQ(fake.calls().size(), 1u);

    // That cache, met with the publication time: one more run, then the cache again.
    Log log;
    // The cached run lacks the ephemeris a publication time asks for, so it runs again and writes
    // a fresh summary.
    const FindOrbRun again =
        run_find_orbit("2026-K12", "2026 KA12", FOUR, log.fn(), FINDORB_TIMEOUT, std::nullopt, publication);
    ASSERT_EQ(fake.calls().size(), 2u);
    EXPECT_NE(fake.calls()[1].find("\tEPHEM_START=2026 05 25 14:03\t"), std::string::npos) << fake.calls()[1];
    EXPECT_EQ(log.lines, std::vector<std::string>{"Cache geschrieben: cache/findorb/2026-K12/findorb_summary.json"});
    EXPECT_EQ(ephemeris_rows_from_text(read_file_bytes(target / "ephemeri.txt")).size(), 241u);
    const FindOrbRun cached = run(publication);
    EXPECT_EQ(fake.calls().size(), 2u);
    EXPECT_EQ(cached.status, again.status);
    EXPECT_EQ(findorb_result_json(cached.result), findorb_result_json(again.result));

    // A run that was asked for the ephemeris and wrote none is not repeated for it.
    fake.set_mode("fail");
    run_find_orbit("2026-K13", "2026 KB1", FOUR, log_noop, FINDORB_TIMEOUT, std::nullopt, publication);
    EXPECT_FALSE(fs::exists(fake.target("2026-K13") / "ephemeri.txt"));
    run_find_orbit("2026-K13", "2026 KB1", FOUR, log_noop, FINDORB_TIMEOUT, std::nullopt, publication);
    EXPECT_EQ(fake.calls().size(), 3u);
}

// A cached summary whose result has no residual is filled in again from the stored output files,
// without a new run.
TEST(FindOrbRunner, SummaryWithoutResidualIsCompletedFromTheOutputs) {
    FakeFindOrbInstall fake;
    run_find_orbit("2026-K12", "2026 KA12", FOUR);
    const fs::path summary_path = fake.target("2026-K12") / "findorb_summary.json";
    Json summary = read_json_file(summary_path);
    summary.erase("status");
    summary["find_orb_json"] = Json{{"object", "old"}, {"rms_residual", nullptr}};
    write_json_file(summary_path, summary);

    const FindOrbRun cached = run_find_orbit("2026-K12", "2026 KA12", FOUR);
    EXPECT_EQ(fake.calls().size(), 1u);
    // With status removed from the summary, a cache hit reports "find_orbit Cache: " followed by
    // the program path.
    EXPECT_EQ(cached.status, "find_orbit Cache: " + fake.exe().string());
    EXPECT_DOUBLE_EQ(cached.result.rms_residual.real().value_or(0), 0.44);
    const Json written = read_json_file(summary_path);
    // The rewritten summary keeps the other keys in their order and does not add a status key
    // back.
    EXPECT_EQ(keys_of(written), (std::vector<std::string>{"returncode", "elapsed_seconds", "files", "find_orb_json"}));
    EXPECT_EQ(written["find_orb_json"], findorb_result_json(cached.result));

    // A summary that is no JSON at all is an error, not a silent new run.
    write_file_atomic(summary_path, "{ kaputt");
    EXPECT_THROW(run_find_orbit("2026-K12", "2026 KA12", FOUR), OrvantaError);
    EXPECT_EQ(fake.calls().size(), 1u);
}

// Without total.json the residuals are absent, yet the remaining outputs make the run cacheable;
// the second call logs one line and starts nothing.
TEST(FindOrbRunner, WithoutTotalJsonTheOtherOutputsDecide) {
    FakeFindOrbInstall fake;
    fake.set_mode("no_total");
    const FindOrbRun first = run_find_orbit("2026-K12", "2026 KA12", FOUR);
    EXPECT_FALSE(first.result.residuals.present());
    Log log;
    const FindOrbRun second = run_find_orbit("2026-K12", "2026 KA12", FOUR, log.fn());
    EXPECT_EQ(fake.calls().size(), 1u);
    EXPECT_EQ(second.status, first.status);
    EXPECT_EQ(log.lines.size(), 1u);

    // A run that left nothing readable is run again on every call.
    fake.set_mode("nothing");
    run_find_orbit("2026-K13", "2026 KB1", FOUR);
    const FindOrbRun empty = run_find_orbit("2026-K13", "2026 KB1", FOUR);
    EXPECT_EQ(fake.calls().size(), 3u);
    EXPECT_TRUE(no_fields(empty.result));
    EXPECT_EQ(read_json_file(fake.target("2026-K13") / "findorb_summary.json")["files"], Json::array());
}

// A non-zero exit or a broken output file is kept in the status and the result instead of
// throwing.
TEST(FindOrbRunner, FailedAndBrokenRunsAreRecordedNotRaised) {
    FakeFindOrbInstall fake;
    run_find_orbit("2026-K12", "2026 KA12", FOUR);

    // Exit 3 with only elements.txt: the older covar.txt and total.json stay and are read along.
    fake.set_mode("fail");
    auto other = observations({observation_line(1), observation_line(2)});
    const FindOrbRun failed = run_find_orbit("2026-K12", "2026 KA12", other);
    EXPECT_NE(failed.status.find(" exit=3 "), std::string::npos) << failed.status;
    const fs::path target = fake.target("2026-K12");
    EXPECT_EQ(read_file_bytes(target / "stderr.txt"), "fake_find_orb: orbit determination failed\n");
    const Json summary = read_json_file(target / "findorb_summary.json");
    EXPECT_EQ(summary["returncode"], 3);
    EXPECT_EQ(summary["files"], Json{"elements.txt"});
    EXPECT_EQ(failed.result.observation_count.json(), 2);       // the new elements.txt
    EXPECT_EQ(failed.result.used_observation_count.json(), 3);  // the old total.json
    EXPECT_TRUE(failed.result.sigma_summary.present());         // the old covar.txt

    // A cut-off total.json is a parse error in the result; read again at the next call.
    fake.set_mode("cut_json");
    const FindOrbRun cut = run_find_orbit("2026-K14", "2026 KC1", FOUR);
    EXPECT_EQ(keys_of(findorb_result_json(cut.result)), std::vector<std::string>{"parse_error"});
    EXPECT_NE(cut.status.find(" exit=0 "), std::string::npos);
    run_find_orbit("2026-K14", "2026 KC1", FOUR);
    EXPECT_EQ(fake.calls().size(), 3u);
}

TEST(FindOrbRunner, TimeOutKillsFindOrbAndKeepsTheTargetFolder) {
    FakeFindOrbInstall fake;
    run_find_orbit("2026-K12", "2026 KA12", FOUR);
    const fs::path target = fake.target("2026-K12");
    const std::string summary_before = read_file_bytes(target / "findorb_summary.json");
    const std::string input_before = read_file_bytes(target / "zobs.txt");
    const std::string total_before = read_file_bytes(target / "total.json");

    fake.set_mode("sleep");
    // The fake writes its own PID and its child's PID to this file, which lets the test check that
    // both were ended.
    ScopedEnv pid_file("FAKE_FIND_ORB_PID_FILE", (fake.root() / "pids.txt").string());
    const auto changed = observations({observation_line(1), observation_line(2), observation_line(3)});
    // With a 2000 ms limit the sleeping fake times out, and run_find_orbit throws
    // FindOrbTimeoutError instead of recording a status.
    EXPECT_THROW(run_find_orbit("2026-K12", "2026 KA12", changed, log_noop, std::chrono::milliseconds(2000)),
                 FindOrbTimeoutError);

    // The earlier summary, input and total.json are left as they were, so outputs reach the target
    // folder only after a finished run.
    EXPECT_EQ(read_file_bytes(target / "findorb_summary.json"), summary_before);
    EXPECT_EQ(read_file_bytes(target / "zobs.txt"), input_before);
    EXPECT_EQ(read_file_bytes(target / "total.json"), total_before);
    std::ifstream pids(fake.root() / "pids.txt");
    long parent = 0;
    long child = 0;
    ASSERT_TRUE(pids >> parent >> child);
    // Both the parent and the child must be gone or zombies, so the kill reaches the child process
    // too.
    EXPECT_TRUE(process_gone(parent));
    EXPECT_TRUE(process_gone(child));

    // The next call runs again.
    fake.set_mode("");
    // No summary was written for the changed input, so the next call runs again: three calls in
    // all.
    const FindOrbRun again = run_find_orbit("2026-K12", "2026 KA12", changed);
    EXPECT_EQ(again.result.observation_count.json(), 3);
    EXPECT_EQ(fake.calls().size(), 3u);
}

// The first case uses its own fake in a block; the PATH case below uses a fresh one.
TEST(FindOrbRunner, NotFoundAndNoUsableLines) {
    {
        FakeFindOrbInstall fake;
        const FindOrbRun short_lines =
            run_find_orbit("2026-K12", "2026 KA12", observations({observation_line(20).substr(0, 79)}));
        EXPECT_EQ(short_lines.status,
                  "find_orbit gefunden: " + fake.exe().string() + "; keine gueltigen MPC-80-Beobachtungen.");
        EXPECT_TRUE(no_fields(short_lines.result));
        EXPECT_TRUE(fake.calls().empty());
    }
    FakeFindOrbInstall fake;
    // With PATH pointing at a folder that does not exist, the program is not found; the status
    // says so and no cache folder is created.
    ScopedEnv path("PATH", (fake.root() / "nothing-here").string());
    const FindOrbRun missing = run_find_orbit("2026-K12", "2026 KA12", FOUR);
    EXPECT_EQ(missing.status, "find_orbit nicht gefunden; Anzeige nutzt publizierte MPEC-Residuals.");
    EXPECT_TRUE(no_fields(missing.result));
    EXPECT_FALSE(fs::exists(fake.root() / "cache"));
}

TEST(FindOrbRunner, Latin1ObservationsAndForeignNamesRoundTrip) {
    FakeFindOrbInstall fake;
    std::string line = observation_line(20);
    // The two-byte sequence replaces one blank column, so the stored line gets the single byte
    // 0xE9 at offset 58.
    line = line.substr(0, 58) + "\xC3\xA9" + line.substr(59);  // an é in the blank columns
    const auto records = observations({line, observation_line(21)});
    const std::string name =
        "\xC4\x8C"
        "apek \xC3\xBC";  // Č is no Latin-1 character, ü is
    run_find_orbit("2026-K12", name, records);
    const std::string stored = read_file_bytes(fake.target("2026-K12") / "zobs.txt");
    // The character outside Latin-1 becomes "?" and the Latin-1 one becomes byte 0xFC,
    // right-aligned to 12 columns.
    EXPECT_EQ(stored.substr(0, 12), "     ?apek \xFC");
    EXPECT_EQ(stored[58], '\xE9');
    // The second call is a cache hit, so the converted input on disk matches the one rebuilt from
    // the same records.
    run_find_orbit("2026-K12", name, records);
    EXPECT_EQ(fake.calls().size(), 1u);
}

TEST(FindOrbRunner, FindOrbDataFromTheHomeConfiguration) {
    // A program with no data beside it takes its data files from the home configuration, copied
    // into the working folder. The home environ.dat stays as it was, and debug.txt shows the
    // working folder's copy was read.
    FakeFindOrbInstall fake(/*with_data=*/false, /*with_home_config=*/true);
    const FindOrbRun run = run_find_orbit("2026-K12", "2026 KA12", FOUR);
    EXPECT_NE(run.status.find(" exit=0 "), std::string::npos) << run.status;
    EXPECT_TRUE(fs::exists(fake.work() / "cospar.txt"));
    EXPECT_EQ(read_file_bytes(fake.home() / ".find_orb" / "environ.dat"), "USER_SETTING=1\n");
    EXPECT_EQ(read_file_bytes(fake.work() / "debug.txt"),
              "environ.dat from " + fake.work().string() + "/\n" + findorb_environment_text());

    // Without any configuration Find_Orb aborts; that is recorded like any exit status.
    FakeFindOrbInstall bare(/*with_data=*/false, /*with_home_config=*/false);
    const FindOrbRun aborted = run_find_orbit("2026-K12", "2026 KA12", FOUR);
    EXPECT_NE(aborted.status.find(" exit=134 "), std::string::npos) << aborted.status;
    EXPECT_TRUE(no_fields(aborted.result));
}

// Four threads run different names, each into its own cache tag, through the single working
// folder. Each target's total.json must carry its own name as the first id, which shows no run
// read another's zobs.txt or outputs.
TEST(FindOrbRunner, ParallelRunsShareTheWorkingFolderOneAtATime) {
    FakeFindOrbInstall fake;
    const std::vector<std::string> names = {"2026 KA1", "2026 KB2", "2026 KC3", "2026 KD4"};
    std::vector<FindOrbRun> runs(names.size());
    std::vector<std::string> errors(names.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < names.size(); ++i) {
        threads.emplace_back([&, i] {
            try {
                runs[i] = run_find_orbit("2026-K12", names[i], FOUR, log_noop, FINDORB_TIMEOUT,
                                         "target_" + std::to_string(i));
            } catch (const std::exception& error) {
                errors[i] = error.what();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(fake.calls().size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(errors[i], "");
        EXPECT_EQ(runs[i].result.object.json(), names[i]);
        const Json total = read_json_file(fake.target("target_" + std::to_string(i)) / "total.json");
        EXPECT_EQ(total["ids"][0], names[i]);
    }
}

}  // namespace
}  // namespace orvanta
