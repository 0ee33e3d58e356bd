// The backups of the cache file: which ones the retention rule keeps (a table over the clock), the
// setting that widens the rule or turns deletion off, and the deletion on disk, which touches only
// regular files of the backup pattern directly in cache/backups/ (planted look-alikes, links, a
// linked folder, a file that cannot be deleted).
#include "record_store/backup_retention.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/timestamps.hpp"
#include "record_store/cache_backups.hpp"
#include "record_store/cache_store.hpp"
#include "tests/support/record_builder.hpp"
#include "tests/support/test_env.hpp"
#include "tests/support/undeletable.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

std::string backup(std::string_view stamp) { return fmt::format("mpec_cache_{}.json", stamp); }

// Backups every `every_hours` hours for `days` days from day `first_day` of 2026 (0: January 1).
Names hourly(int first_day, int days, int every_hours) {
    Names names;
    for (int hour = 0; hour < days * 24; hour += every_hours) {
        const auto day = std::chrono::sys_days(std::chrono::year(2026) / 1 / 1) + std::chrono::days(first_day + hour / 24);
        const std::chrono::year_month_day date(day);
        names.push_back(backup(fmt::format("{:04d}{:02d}{:02d}_{:02d}0000", static_cast<int>(date.year()),
                                           static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                           hour % 24)));
    }
    return names;
}

Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

Names kept_of(const Names& names, const Names& deleted) {
    Names kept;
    for (const auto& name : names) {
        if (std::find(deleted.begin(), deleted.end(), name) == deleted.end()) kept.push_back(name);
    }
    return sorted(kept);
}

TEST(BackupRetention, KeepsTheNewestTheNewestOfEachDayAndOfEachMonth) {
    const BackupRetention standard;
    BackupRetention small;
    small.last = 2;
    small.daily = 2;
    small.monthly = 2;
    BackupRetention off;
    off.delete_old = false;
    struct Case {
        const char* name;
        Names names;
        BackupRetention rule;
        std::string now;
        std::string keep;
        Names kept;  // sorted
    };
    const Case cases[] = {
        {"few backups: all stay", hourly(0, 1, 6), standard, "20270101_000000", "", sorted(hourly(0, 1, 6))},
        {"the newest two, the newest of two days and of two months",
         {backup("20260301_100000"), backup("20260301_090000"), backup("20260301_080000"), backup("20260228_230000"),
          backup("20260228_220000"), backup("20260227_120000"), backup("20260131_235959"), backup("20260131_120000"),
          backup("20251231_000000")},
         small, "20260301_110000", "",
         sorted({backup("20260301_100000"), backup("20260301_090000"), backup("20260228_230000")})},
        {"days and months without backups do not count: a machine that was off",
         {backup("20260901_100000"), backup("20260301_100000"), backup("20260201_100000"), backup("20260101_100000")},
         small, "20260901_110000", "", sorted({backup("20260901_100000"), backup("20260301_100000")})},
        {"two backups in one second: the running number orders them",
         {backup("20260301_100000"), backup("20260301_100000_17"), backup("20260301_100000_9")}, [] {
             BackupRetention one;
             one.last = 1;
             one.daily = 1;
             one.monthly = 1;
             return one;
         }(),
         "20260301_100000", "", {backup("20260301_100000_17")}},
        {"the backup just written stays whatever the rule",
         {backup("20260301_100000"), backup("20260301_090000"), backup("20260301_080000"), backup("20260301_070000")},
         small, "20260301_110000", backup("20260301_070000"),
         sorted({backup("20260301_100000"), backup("20260301_090000"), backup("20260301_070000")})},
        {"backups from a clock that was put back stay and do not count",
         {backup("20270101_000000"), backup("20260301_100000"), backup("20260301_090000"), backup("20260301_080000")},
         small, "20260301_110000", "",
         sorted({backup("20270101_000000"), backup("20260301_100000"), backup("20260301_090000")})},
        {"names outside the pattern are never chosen",
         {"mpec_cache_20200101_000000.json.bak", "mpec_cache_2020101_000000.json", "mpec_cache_20200101_000000_x.json",
          "mpec_cache.json", "notes.txt", backup("20260301_100000")},
         small, "20260301_110000", "",
         sorted({"mpec_cache_20200101_000000.json.bak", "mpec_cache_2020101_000000.json",
                 "mpec_cache_20200101_000000_x.json", "mpec_cache.json", "notes.txt", backup("20260301_100000")})},
        {"deletion turned off", hourly(0, 40, 1), off, "20270101_000000", "", sorted(hourly(0, 40, 1))},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Names deleted = backups_to_delete(test.names, test.rule, test.now, test.keep);
        EXPECT_EQ(kept_of(test.names, deleted), test.kept);
    }
}

// A year of hourly backups under the standard rule: the newest 10, one a day for the last 30 days
// with backups, one a month for 12 months; the count stays bounded at every hour.
TEST(BackupRetention, AYearOfHourlyBackupsStaysWithinTheRule) {
    const Names year = hourly(0, 365, 1);
    const Names deleted = backups_to_delete(year, BackupRetention{}, "20270101_000000");
    const Names kept = kept_of(year, deleted);
    // 10 of the last day; 29 more days (the last day's newest is among the 10); 11 more months.
    EXPECT_EQ(kept.size(), 10u + 29u + 11u);
    EXPECT_EQ(kept.back(), backup("20261231_230000"));
    EXPECT_EQ(kept.front(), backup("20260131_230000"));  // the newest of the twelfth month back
    EXPECT_NE(std::find(kept.begin(), kept.end(), backup("20261202_230000")), kept.end());
    EXPECT_EQ(std::find(kept.begin(), kept.end(), backup("20261201_230000")), kept.end());
}

TEST(BackupRetention, TheSettingWidensTheRuleOrTurnsDeletionOff) {
    struct Case {
        const char* text;
        BackupRetention rule;
        bool error;
    };
    const auto rule = [](bool on, long last, long daily, long monthly) {
        return BackupRetention{on, last, daily, monthly};
    };
    const Case cases[] = {
        {"", rule(true, 10, 30, 12), false},
        {"  ", rule(true, 10, 30, 12), false},
        {"off", rule(false, 10, 30, 12), false},
        {"ALL", rule(false, 10, 30, 12), false},
        {"aus", rule(false, 10, 30, 12), false},
        {"last=20", rule(true, 20, 30, 12), false},
        {"last=20, daily=90 monthly=36", rule(true, 20, 90, 36), false},
        {"monthly=0", rule(true, 10, 30, 0), false},
        {"last=0", rule(false, 10, 30, 12), true},
        {"last=-3", rule(false, 10, 30, 12), true},
        {"weekly=4", rule(false, 10, 30, 12), true},
        {"viele", rule(false, 10, 30, 12), true},
        {"daily=3x", rule(false, 10, 30, 12), true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        const BackupRetentionSetting setting = parse_backup_retention(test.text);
        EXPECT_EQ(setting.rule, test.rule);
        EXPECT_EQ(!setting.error.empty(), test.error) << setting.error;
        if (test.error) {
            EXPECT_NE(setting.error.find("ORVANTA_BACKUPS_KEEP"), std::string::npos);
        }
    }
}

Names names_in(const fs::path& folder) {
    Names names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return sorted(names);
}

TEST(BackupPruning, DeletesOnlyRegularBackupFilesInTheBackupFolder) {
    testing::TempProgramFolder folder;
    const fs::path backups = at_root(CACHE_BACKUP_DIR);
    const fs::path outside = folder.path().parent_path() / (folder.path().filename().string() + "_draussen");
    fs::create_directories(outside);
    const fs::path outside_file = outside / backup("20200101_000000");
    write_file_atomic(outside_file, "fremd");
    BackupRetention one;
    one.last = 1;
    one.daily = 0;
    one.monthly = 0;
    const Names planted{"mpec_cache_20200101_000000.json.bak", "mpec_cache_20200101_000000.json~",
                        "MPEC_CACHE_20200101_000000.json", "mpec_cache_20200101_000000.jsonx", "notizen.txt"};
    for (const auto& name : planted) write_file_atomic(backups / name, "x");
    write_file_atomic(backups / backup("20200102_000000"), "alt");
    write_file_atomic(backups / backup("20260301_100000"), "neu");
    fs::create_directories(backups / backup("20200103_000000"));                        // a folder
    fs::create_symlink(outside_file, backups / backup("20200104_000000"));             // a link out
    fs::create_symlink(backups / backup("20200102_000000"), backups / backup("20200105_000000"));  // a link in
    fs::create_directories(at_root("cache/backups_alt"));
    write_file_atomic(at_root("cache/backups_alt") / backup("20200106_000000"), "daneben");

    std::vector<std::string> log;
    const BackupPruning pruned = prune_cache_backups(one, "20260301_110000", backup("20260301_100000"),
                                                     [&](std::string_view line) { log.emplace_back(line); });
    EXPECT_EQ(pruned.deleted, 1);
    EXPECT_EQ(pruned.failed, 0);
    EXPECT_TRUE(log.empty());
    Names expected = planted;
    for (const char* stamp : {"20200103_000000", "20200104_000000", "20200105_000000", "20260301_100000"}) {
        expected.push_back(backup(stamp));
    }
    EXPECT_EQ(names_in(backups), sorted(expected));
    EXPECT_EQ(read_file_bytes(outside_file), "fremd");
    EXPECT_TRUE(fs::exists(at_root("cache/backups_alt") / backup("20200106_000000")));
    EXPECT_EQ(backup_folder_summary(), (BackupFolderSummary{1, 3}));

    // A backup folder that is a link to another folder is not cleared: one log line.
    fs::remove_all(backups);
    fs::create_symlink(outside, backups);
    log.clear();
    EXPECT_EQ(prune_cache_backups(one, "20260301_110000", "", [&](std::string_view line) { log.emplace_back(line); })
                  .deleted,
              0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("cache/backups ist kein Ordner im Programmordner"), std::string::npos) << log[0];
    EXPECT_EQ(read_file_bytes(outside_file), "fremd");
    fs::remove(backups);
    fs::remove_all(outside);
}

// The cache's clock, set by the test, and the backup names it gives.
class TestClock {
public:
    TestClock()
        : now_(std::chrono::sys_days(std::chrono::year(2026) / 3 / 1) + std::chrono::hours(10)),
          replaced_(set_cache_clock([this] { return now_; })) {}
    ~TestClock() { set_cache_clock(std::move(replaced_)); }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;
    void advance(std::chrono::hours hours) { now_ += hours; }
    // The name of a backup made `hours_ago` hours before now.
    std::string backup_name(int hours_ago = 0) const {
        return backup(local_time_text(now_ - std::chrono::hours(hours_ago), "%Y%m%d_%H%M%S"));
    }

private:
    std::chrono::system_clock::time_point now_;
    CacheClock replaced_;
};

CacheRecord record(const std::string& mpec) {
    return testing::RecordBuilder(mpec).with_listing().with_page_link().published("2026-05-01T00:00:00Z");
}

// Each write keeps the old file as a backup without writing its bytes again (a second name of the
// file), lets old backups go by the rule, and never loses anything when the folder is damaged or a
// backup cannot be deleted.
TEST(BackupPruning, CacheWritesKeepTheRuleAndLoseNothingOnABadFolder) {
    testing::TempProgramFolder folder;
    TestClock clock;
    testing::ScopedEnv keep("ORVANTA_BACKUPS_KEEP", "last=2,daily=0,monthly=0");
    std::vector<std::string> log;
    const LogFn log_fn = [&](std::string_view line) { log.emplace_back(line); };

    write_cache({record("2026-K01")}, RunStatistics{}, log_fn);
    const std::string first = read_file_bytes(at_root(CACHE_FILE));
    clock.advance(std::chrono::hours(1));
    write_cache({record("2026-K02")}, RunStatistics{}, log_fn);
    EXPECT_EQ(backup_folder_summary().count, 1);
    EXPECT_EQ(read_file_bytes(at_root(CACHE_BACKUP_DIR) / clock.backup_name()), first);
    for (int hour = 0; hour < 5; ++hour) {
        clock.advance(std::chrono::hours(1));
        write_cache({record(fmt::format("2026-K1{}", hour))}, RunStatistics{}, log_fn);
    }
    EXPECT_EQ(names_in(at_root(CACHE_BACKUP_DIR)), sorted({clock.backup_name(1), clock.backup_name()}));
    EXPECT_TRUE(log.empty());

    // A backup that cannot be deleted: named in the log, kept, the write done.
    const std::string stuck_name = clock.backup_name(1);
    const fs::path stuck = at_root(CACHE_BACKUP_DIR) / stuck_name;
    {
        // Folder protection would stop the new backup too: only the file's own flag (root) serves.
        testing::Undeletable undeletable(stuck, false);
        if (!undeletable.works()) GTEST_SKIP() << "file flags cannot be set here";
        clock.advance(std::chrono::hours(1));
        write_cache({record("2026-K20")}, RunStatistics{}, log_fn);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("Alte Sicherung cache/backups/" + stuck_name + " konnte nicht gelöscht"),
                  std::string::npos)
            << log[0];
        EXPECT_TRUE(fs::exists(stuck));
    }
    EXPECT_EQ(load_cache_records().size(), 8u);

    // A backup folder that is a file: the write stops with a German message, the old file stays.
    const std::string before = read_file_bytes(at_root(CACHE_FILE));
    fs::remove_all(at_root(CACHE_BACKUP_DIR));
    write_file_atomic(at_root(CACHE_BACKUP_DIR), "kein Ordner");
    clock.advance(std::chrono::hours(1));
    try {
        write_cache({record("2026-K30")}, RunStatistics{}, log_fn);
        ADD_FAILURE() << "no error";
    } catch (const OrvantaError& error) {
        EXPECT_NE(std::string(error.what()).find("Sicherung der bisherigen Datei in cache/backups ist nicht möglich"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(read_file_bytes(at_root(CACHE_FILE)), before);

    // A bad setting deletes nothing and says so.
    fs::remove(at_root(CACHE_BACKUP_DIR));
    testing::ScopedEnv bad("ORVANTA_BACKUPS_KEEP", "viele");
    log.clear();
    for (int hour = 0; hour < 4; ++hour) {
        clock.advance(std::chrono::hours(1));
        write_cache({record(fmt::format("2026-K4{}", hour))}, RunStatistics{}, log_fn);
    }
    EXPECT_EQ(backup_folder_summary().count, 4);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].find("es werden keine Sicherungen gelöscht"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace orvanta
