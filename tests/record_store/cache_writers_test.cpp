// Several writers of one cache file: threads of this process, other processes, background runs
// that change a few fields of records they copied earlier, and writers killed half-way.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/storage_stats.hpp"
#include "record_store/cache_clearing.hpp"
#include "record_store/cache_lock.hpp"
#include "record_store/cache_store.hpp"
#include "tests/support/test_env.hpp"
#include "tests/support/record_builder.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

// Every record gets a listing, a page link and a publication time.
CacheRecord record(const std::string& mpec, const std::string& published) {
    return testing::RecordBuilder(mpec).with_listing().with_page_link().published(published);
}

// Throws when the identifier is missing, so a lost record fails the test with its name rather than
// reading past the end.
const CacheRecord& find_record(const std::vector<CacheRecord>& records, const std::string& mpec) {
    for (const auto& r : records) {
        if (r.mpec == mpec) return r;
    }
    throw std::runtime_error("no record " + mpec);
}

// Returns 0 for a missing file, since reading an unopened stream ends at once.
size_t line_count(const fs::path& file) {
    std::ifstream in(file);
    size_t count = 0;
    for (std::string line; std::getline(in, line);) ++count;
    return count;
}

// A child process that runs `body` and ends with its result as exit status (0 = all well),
// never returning into the test.
template <typename Body>
pid_t fork_child(Body body) {
    // Any exception in the child becomes exit status 2, and _exit keeps the child from returning
    // into the test framework.
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 1;
        try {
            status = body();
        } catch (...) {
            status = 2;
        }
        ::_exit(status);
    }
    return child;
}

// Returns 100 when the child did not exit normally, for example when a signal killed it.
int wait_for_exit(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// 50 writes of own records, each checked: the file parses and holds every record this writer
// wrote so far. 0 when all held.
int write_rounds(char letter, int read_end) {
    // Blocks until the parent writes a start byte, so both writers begin together; a failed read
    // returns 3.
    char go = 0;
    if (::read(read_end, &go, 1) != 1) return 3;
    for (int round = 0; round < 50; ++round) {
        // Each round writes one new record; its day cycles through 1 to 28, and its requested
        // limit is the round number.
        const std::string mpec = fmt::format("2026-{}{:03d}", letter, round);
        const auto merged = write_cache({record(mpec, fmt::format("2026-05-{:02d}T00:00:00Z", 1 + round % 28))},
                                        read_run_statistics(Json{{"requested_mpec_limit", round}}));
        std::set<std::string> stored;
        const Json file = parse_json(read_file_bytes(at_root(CACHE_FILE)));
        for (const auto& item : file.at("records")) {
            stored.insert(item["mpec"].get<std::string>());
        }
        for (int earlier = 0; earlier <= round; ++earlier) {
            // Returns 4 if any record this writer wrote earlier is missing from the file, that is,
            // if a concurrent write overwrote it.
            if (!stored.contains(fmt::format("2026-{}{:03d}", letter, earlier))) return 4;
        }
        // The merged result holds at least this writer's records, plus whatever the other writer
        // has added, hence a lower bound only.
        if (merged.records.size() < static_cast<size_t>(round + 1)) return 5;
    }
    return 0;
}

TEST(CacheWriters, TwoProcessesWritingAtOnceLoseNoRecord) {
    testing::TempProgramFolder folder;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    // Both children read from the same pipe; each takes one of the two bytes written below.
    const pid_t first = fork_child([&] { return write_rounds('A', start[0]); });
    const pid_t second = fork_child([&] { return write_rounds('B', start[0]); });
    ASSERT_EQ(::write(start[1], "gg", 2), 2);  // both start at once
    ::close(start[0]);
    ::close(start[1]);
    EXPECT_EQ(wait_for_exit(first), 0);
    EXPECT_EQ(wait_for_exit(second), 0);

    const auto loaded = load_cache_records_with_stats();
    std::set<std::string> ids;
    for (const auto& r : loaded.records) ids.insert(r.mpec);
    // 50 records from each writer, all distinct, with one history line per write.
    EXPECT_EQ(ids.size(), 100u);
    EXPECT_EQ(loaded.records.size(), 100u);
    EXPECT_TRUE(ids.contains("2026-A049") && ids.contains("2026-B049"));
    EXPECT_EQ(line_count(at_root(RUN_HISTORY_FILE)), 100u);
    // Both writers end with round 49, and the counter keeps the largest value, so 49.
    EXPECT_EQ(loaded.stats.requested_mpec_limit.json(), 49);
}

TEST(CacheWriters, AWriterWaitsForAnotherProcessAndSaysSo) {
    testing::TempProgramFolder folder;
    write_cache({record("2026-K01", "2026-05-01T00:00:00Z")}, RunStatistics{});
    int held[2];
    int release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    // The child holds the cache lock, signals through held, and keeps the lock until the parent
    // writes to release.
    const pid_t child = fork_child([&] {
        const CacheWriteLock lock;
        if (::write(held[1], "h", 1) != 1) return 3;
        char go = 0;
        return ::read(release[0], &go, 1) == 1 ? 0 : 4;
    });
    char ready = 0;
    ASSERT_EQ(::read(held[0], &ready, 1), 1);

    // While the other process holds the lock a writer with a short limit gives up with a message.
    std::vector<std::string> lines;
    const LogFn log = [&](std::string_view line) { lines.emplace_back(line); };
    try {
        // A 300 ms limit is announced as "0 s" because the wait is given in whole seconds; the
        // lock is then refused with an OrvantaError.
        const CacheWriteLock lock(log, std::chrono::milliseconds(300));
        ADD_FAILURE() << "the lock was taken twice";
    } catch (const OrvantaError& error) {
        // The seconds are those waited, whole: 0 unless the machine held this thread up.
        const std::string text = error.what();
        EXPECT_TRUE(text.starts_with("Cache-Datei nicht geschrieben: cache/mpec_cache.lock ist seit ") &&
                    text.ends_with(" s von einem anderen Prozess gesperrt."))
            << text;
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Cache-Datei wird von einem anderen Prozess geschrieben; warte bis zu 0 s ...");

    // Clearing the cache is a write too: it deletes nothing while the other process holds the lock.
    const CacheClearResult refused = clear_cache_paths({at_root(CACHE_FILE)}, std::chrono::milliseconds(300));
    ASSERT_EQ(refused.refusals.size(), 1u);
    EXPECT_NE(refused.refusals[0].find("von einem anderen Prozess gesperrt"), std::string::npos);
    EXPECT_EQ(refused.removal.removed, 0);
    EXPECT_TRUE(fs::exists(at_root(CACHE_FILE)));

    // A write waits (logging it) until the other process lets go, then merges.
    std::promise<std::string> first_line;
    // The logger may be called more than once, and a promise can be set only once, so only the
    // first line is passed on.
    std::atomic<bool> said{false};
    auto writing = std::async(std::launch::async, [&] {
        return write_cache({record("2026-K02", "2026-05-02T00:00:00Z")}, RunStatistics{}, [&](std::string_view line) {
            if (!said.exchange(true)) first_line.set_value(std::string(line));
        });
    });
    // With no limit given, the write announces a wait of up to 120 s and then blocks.
    EXPECT_EQ(first_line.get_future().get(),
              "Cache-Datei wird von einem anderen Prozess geschrieben; warte bis zu 120 s ...");
    ASSERT_EQ(::write(release[1], "r", 1), 1);
    // Once the child lets go, the write merges its record with the stored K01.
    EXPECT_EQ(writing.get().records.size(), 2u);
    EXPECT_EQ(wait_for_exit(child), 0);
    for (int fd : {held[0], held[1], release[0], release[1]}) ::close(fd);
}

// A background run copies a record, and a newer analysis rewrites that record before the
// background run stores one field of its copy.
TEST(CacheWriters, AFieldUpdateFromAnOldCopyKeepsTheNewerFields) {
    testing::TempProgramFolder folder;
    CacheRecord first = record("2026-K10", "2026-05-10T00:00:00Z");
    first.residual_rms = 1.0;
    first.find_orbit_status = "alt";
    first.wamo_status = "WAMO: alt";
    write_cache({first}, read_run_statistics(Json{{"requested_mpec_limit", 50}}));
    // old_copy is taken before the newer analysis is written.
    const CacheRecord old_copy = load_cache_records().at(0);

    // A newer analysis of the same MPEC and another record the background run never saw.
    CacheRecord newer = first;
    newer.residual_rms = 2.0;
    newer.find_orbit_status = "neu";
    newer.title = "neu";
    write_cache({newer, record("2026-K20", "2026-05-20T00:00:00Z")}, RunStatistics{});
    const size_t backups_before = static_cast<size_t>(count_files(at_root(CACHE_BACKUP_DIR)));

    CacheRecord reported = old_copy;
    reported.wamo_status = "WAMO: Bericht geschrieben";
    reported.title = "vom alten Stand";  // changed on the copy but not listed: must not be written
    CacheRecord unknown = record("2026-K05", "2026-05-05T00:00:00Z");
    unknown.wamo_status = "WAMO: neu";
    // Only the listed fields are taken from each update onto the current stored record; a record
    // the file does not yet hold is added whole.
    const auto result = update_cache_fields({{reported, {"wamo_status"}}, {unknown, {"wamo_status"}}},
                                            read_run_statistics(Json{{"wamo_background_generated", 1}}));

    const auto loaded = load_cache_records_with_stats();
    for (const auto* records : {&result.records, &loaded.records}) {
        ASSERT_EQ(records->size(), 3u);
        EXPECT_EQ((*records)[0].mpec, "2026-K20");
        const CacheRecord& updated = find_record(*records, "2026-K10");
        EXPECT_EQ(updated.wamo_status, "WAMO: Bericht geschrieben");
        // The newer residual, status and title survive, because only wamo_status was listed.
        EXPECT_EQ(updated.residual_rms, 2.0);
        EXPECT_EQ(updated.find_orbit_status, "neu");
        EXPECT_EQ(updated.title, "neu");
        EXPECT_EQ(find_record(*records, "2026-K05").wamo_status, "WAMO: neu");
    }
    EXPECT_EQ(loaded.stats.wamo_background_generated.json(), 1);
    // The update's statistics add the background count and keep the stored requested limit of 50.
    EXPECT_EQ(loaded.stats.requested_mpec_limit.json(), 50);
    EXPECT_EQ(count_files(at_root(CACHE_BACKUP_DIR)), static_cast<long>(backups_before + 1));
    // Two writes and one field update, each adding one history line.
    EXPECT_EQ(line_count(at_root(RUN_HISTORY_FILE)), 3u);

    // A name that is no field of the record is refused before anything is written.
    const std::string before = read_file_bytes(at_root(CACHE_FILE));
    // A misspelled field and the mpec identifier itself are both refused, and the file bytes stay
    // as they were.
    EXPECT_THROW(update_cache_fields({{reported, {"wamo_statuss"}}}, RunStatistics{}), OrvantaError);
    EXPECT_THROW(update_cache_fields({{reported, {"mpec"}}}, RunStatistics{}), OrvantaError);
    EXPECT_EQ(read_file_bytes(at_root(CACHE_FILE)), before);
}

TEST(CacheWriters, LeftoversOfAnInterruptedWriteGoAtTheNextWrite) {
    testing::TempProgramFolder folder;
    write_cache({record("2026-K01", "2026-05-01T00:00:00Z")}, RunStatistics{});
    // The names follow the temporary-file pattern of the cache file and of a backup, with a
    // process id and counter that no live writer uses.
    const std::vector<fs::path> leftovers{at_root(CACHE_DIR) / ".mpec_cache.json.tmp.99999.0",
                                          at_root(CACHE_BACKUP_DIR) / ".mpec_cache_20260101_000000.json.tmp.99999.1"};
    // A temporary file of another file in the cache folder must not be removed.
    const fs::path someone_elses = at_root(CACHE_DIR) / ".scan_resume.json.tmp.99999.2";
    fs::create_directories(at_root(CACHE_BACKUP_DIR));
    for (const auto& file : leftovers) std::ofstream(file) << "{ halb";
    std::ofstream(someone_elses) << "{}";

    std::vector<std::string> lines;
    write_cache({record("2026-K02", "2026-05-02T00:00:00Z")}, RunStatistics{},
                [&](std::string_view line) { lines.emplace_back(line); });
    // The cache and backup temporaries are gone, and one line reports the count of 2.
    for (const auto& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(someone_elses));
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "Cache: 2 übrig gebliebene temporäre Datei(en) eines abgebrochenen Schreibvorgangs entfernt."}));
    EXPECT_EQ(load_cache_records().size(), 2u);
}

TEST(CacheWriters, WaitingForAWriteOfThisProcess) {
    testing::TempProgramFolder folder;
    // With no write in progress, the wait succeeds even with a zero limit.
    EXPECT_TRUE(wait_for_cache_write(std::chrono::milliseconds(0)));
    std::promise<void> taken;
    std::promise<void> release;
    // The cache lock also excludes threads of this process, so this thread holding it makes a
    // waiter time out.
    std::thread writer([&] {
        const CacheWriteLock lock;
        taken.set_value();
        release.get_future().wait();
    });
    taken.get_future().wait();
    // 50 ms is not enough, since the thread keeps the lock until it is released.
    EXPECT_FALSE(wait_for_cache_write(std::chrono::milliseconds(50)));
    release.set_value();
    // After the release the wait ends well within the 60 s limit.
    EXPECT_TRUE(wait_for_cache_write(std::chrono::seconds(60)));
    writer.join();
}

}  // namespace
}  // namespace orvanta
