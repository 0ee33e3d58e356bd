// The resume file of the recent-MPEC scan: kept up to date after every step (the file and its
// journal) at linear cost, whole after a kill at any moment, taken up only in the same situation,
// and read by the cache statistics.
#include "mpc/scan_resume.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/file_io.hpp"
#include "core/json_io.hpp"
#include "mpc/recent_mpecs.hpp"
#include "tests/support/disk_steps.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

RecentMpec entry(int number, std::string title = "") {
    return {fmt::format("2026-K{:02d}", number), std::move(title),
            fmt::format("https://mpc.example/mpec/K26/K26K{:02d}.html", number), "2026 May 25"};
}

Json entries_json(const std::vector<RecentMpec>& entries) {
    Json list = Json::array();
    for (const auto& item : entries) list.push_back(recent_mpec_to_json(item));
    return list;
}

class ScanResumeFile : public ::testing::Test {
protected:
    testing::TempProgramFolder folder_;
    fs::path path() const { return folder_ / "cache/scan_resume.json"; }
    fs::path journal() const { return folder_ / "cache/scan_resume.journal"; }
    void store(const std::string& text) { write_file_atomic(path(), text); }
    void store(const Json& value) { write_json_file(path(), value); }
};

TEST_F(ScanResumeFile, StateAtEveryStepIsThePrettyJsonOfTheWholeScan) {
    // Texts that need escaping, letters beyond ASCII, and more skipped items than are kept.
    std::vector<RecentMpec> entries{entry(12, "2026 KA \"Zitat\" <b>fett</b> \\ Größe"), entry(11, "Tab\there")};
    std::vector<ScanSkippedItem> skipped;
    for (int i = 0; i < 503; ++i)
        skipped.push_back({fmt::format("2026-J{}", i), "https://x/", fmt::format("Grund {}", i)});
    const auto stop_before = make_utc(2026, 5, 20);

    const auto expected = [&](const std::vector<RecentMpec>& list, const std::string& reason, const Json& written) {
        Json value = Json::object();
        value["updated_at"] = written["updated_at"];
        value["limit"] = 150;
        value["stop_before"] = "2026-05-20T00:00:00Z";
        value["loaded_count"] = list.size();
        value["last_mpec"] = list.empty() ? "" : list.back().mpec;
        value["stop_reason"] = reason;
        Json kept = Json::array();
        for (size_t i = skipped.size() - SCAN_RESUME_MAX_SKIPPED; i < skipped.size(); ++i)
            kept.push_back(scan_skipped_item_to_json(skipped[i]));
        value["skipped"] = kept;
        value["recent_mpecs"] = entries_json(list);
        return dump_pretty(value);
    };
    // What a later scan reads: the file with its journal's steps.
    const auto check = [&](const std::vector<RecentMpec>& list, const std::string& reason) {
        const auto state = read_scan_resume();
        ASSERT_TRUE(state);
        EXPECT_TRUE(parse_iso_datetime((*state)["updated_at"].get<std::string>()));
        EXPECT_EQ(dump_pretty(*state), expected(list, reason, *state));
    };
    // The file alone, written whole, without a journal.
    const auto check_whole = [&](const std::vector<RecentMpec>& list, const std::string& reason) {
        const std::string text = read_text_file(path());
        EXPECT_EQ(text, expected(list, reason, parse_json(text)));
        EXPECT_FALSE(fs::exists(journal()));
        check(list, reason);
    };

    ScanResumeWriter writer(150, stop_before);
    writer.write({}, skipped);
    check_whole({}, "");
    writer.write(entries, skipped);
    check(entries, "");
    for (int number = 10; number > 5; --number) {
        entries.push_back(entry(number));
        if (number % 2 == 0) skipped.push_back({fmt::format("2026-K{:02d}", number), "https://y/", "Ausfall"});
        writer.write(entries, skipped);
        check(entries, "");
    }
    skipped.push_back({"2026-K05", "https://y/", "nur ein Ausfall"});  // a step without a new entry
    writer.write(entries, skipped);
    check(entries, "");
    EXPECT_TRUE(fs::exists(journal()));
    // A list that was replaced, not grown, and a stop reason are written whole.
    std::vector<RecentMpec> replaced{entry(30), entry(29)};
    writer.write(replaced, skipped, "Unterbrochen nach 2/150 geladenen MPECs.");
    check_whole(replaced, "Unterbrochen nach 2/150 geladenen MPECs.");
    replaced[1].title = "anders";
    writer.write(replaced, skipped);
    check_whole(replaced, "");
    replaced.push_back(entry(28));
    writer.write(replaced, skipped);
    check(replaced, "");
    replaced.insert(replaced.begin() + 1, entry(31));  // an entry put in between
    writer.write(replaced, skipped);
    check_whole(replaced, "");
    skipped.pop_back();  // a skipped item dropped
    writer.write(replaced, skipped);
    check_whole(replaced, "");

    writer.finish(entries, skipped);
    check_whole(entries, "");
    write_scan_resume(150, stop_before, entries, skipped, "fertig");
    check_whole(entries, "fertig");
}

// A scan of `steps` steps as the scan makes them: one entry each, a failed page now and then.
struct ScanSteps {
    std::vector<RecentMpec> all;
    explicit ScanSteps(int steps) {
        for (int i = 0; i < steps; ++i) {
            all.push_back({fmt::format("2026-K{}", 100000 - i), fmt::format("2026 K{} mit einem Titel", i),
                           fmt::format("https://mpc.example/mpec/K26/K26K{}.html", i), "2026 May 25"});
        }
    }
    static ScanSkippedItem skipped_item(size_t i) {
        return {fmt::format("2026-J{}", i), "https://x/", fmt::format("Konnte URL nicht laden: {} (HTTP 503)", i)};
    }
    // One more step.
    void advance(std::vector<RecentMpec>& list, std::vector<ScanSkippedItem>& skipped) const {
        list.push_back(all[list.size()]);
        if (list.size() % 7 == 0) skipped.push_back(skipped_item(skipped.size()));
    }
    // The state after `entries` steps.
    void state(size_t entries, std::vector<RecentMpec>& list, std::vector<ScanSkippedItem>& skipped) const {
        list.clear();
        skipped.clear();
        while (list.size() < entries) advance(list, skipped);
    }
};

TEST_F(ScanResumeFile, WritesStayLinearInTheLengthOfTheScan) {
    const ScanSteps steps(3000);
    ScanResumeWriter writer(3000, std::nullopt);
    std::vector<RecentMpec> list;
    std::vector<ScanSkippedItem> skipped;
    size_t whole_writes = 0;
    uintmax_t bytes_written = 0;
    ino_t inode = 0;
    uintmax_t journal_size = 0;
    for (size_t step = 1; step <= steps.all.size(); ++step) {
        steps.advance(list, skipped);
        writer.write(list, skipped);
        struct stat info {};
        ASSERT_EQ(::stat(path().c_str(), &info), 0);
        const uintmax_t file_size = fs::file_size(path());
        const uintmax_t now_journal = fs::exists(journal()) ? fs::file_size(journal()) : 0;
        if (info.st_ino != inode) {  // written whole: a new file took the old one's place
            ++whole_writes;
            bytes_written += file_size;
            inode = info.st_ino;
            EXPECT_EQ(now_journal, 0u);
        }
        bytes_written += now_journal > journal_size ? now_journal - journal_size : now_journal;
        journal_size = now_journal;
        // The journal never grows much beyond the file (or a small floor).
        EXPECT_LT(journal_size, std::max<uintmax_t>(file_size, 64 * 1024) + 1024) << step;
    }
    writer.finish(list, skipped);
    const uintmax_t final_size = fs::file_size(path());
    bytes_written += final_size;
    EXPECT_LE(whole_writes, 16u);
    EXPECT_LE(bytes_written, 5 * final_size);
    EXPECT_FALSE(fs::exists(journal()));
    const auto state = read_scan_resume();
    ASSERT_TRUE(state);
    EXPECT_EQ((*state)["recent_mpecs"], entries_json(steps.all));
}

// A power cut loses about the last second of steps, not more: the journal's lines reach the disk
// in groups, once a second passed since the last flush (the journal's first line comes with a new
// journal, written whole and flushed); steps in between cost no flush.
// A scan that took up the stored one and found nothing new leaves the file as it is (not even a new
// "updated_at"): an unchanged hourly refresh writes nothing here. Any other value writes it.
TEST_F(ScanResumeFile, AnUnchangedScanLeavesTheFileAsItIs) {
    const ScanSteps steps(40);
    std::vector<RecentMpec> list;
    std::vector<ScanSkippedItem> skipped;
    steps.state(40, list, skipped);
    store(scan_resume_text(100, std::nullopt, list, skipped, "fertig", *parse_iso_datetime("2026-05-25T14:03:00Z")));
    const std::string before = read_text_file(path());
    struct stat old_info {};
    ASSERT_EQ(::stat(path().c_str(), &old_info), 0);
    {
        ScanResumeWriter writer(100, std::nullopt);
        testing::DiskStepRecorder recorder;
        writer.finish(list, skipped, "fertig");
        EXPECT_TRUE(recorder.take().empty());
    }
    struct stat info {};
    ASSERT_EQ(::stat(path().c_str(), &info), 0);
    EXPECT_EQ(info.st_ino, old_info.st_ino);
    EXPECT_EQ(read_text_file(path()), before);

    ScanResumeWriter writer(100, std::nullopt);
    writer.finish(list, skipped, "anders");
    const auto state = read_scan_resume();
    ASSERT_TRUE(state);
    EXPECT_EQ((*state)["stop_reason"], "anders");
    EXPECT_NE((*state)["updated_at"], "2026-05-25T14:03:00Z");
}

TEST_F(ScanResumeFile, JournalLinesReachTheDiskOncePerSecond) {
    const ScanSteps steps(22);
    std::vector<RecentMpec> list;
    std::vector<ScanSkippedItem> skipped;
    ScanResumeWriter::Clock::time_point now{std::chrono::hours(3)};
    ScanResumeWriter writer(100, std::nullopt, [&] { return now; });
    steps.state(2, list, skipped);
    writer.write(list, skipped);  // the file, written whole
    testing::DiskStepRecorder recorder;
    std::vector<size_t> flushed_steps;
    size_t new_journals = 0;
    for (size_t step = 1; step <= 20; ++step) {
        now += std::chrono::milliseconds(300);
        steps.advance(list, skipped);
        writer.write(list, skipped);
        for (const auto& [kind, path] : recorder.take()) {
            if (kind == DiskStep::sync_file && path == journal()) flushed_steps.push_back(step);
            if (kind == DiskStep::rename && path == journal()) ++new_journals;
            EXPECT_NE(path, this->path()) << "the file was written whole at step " << step;
        }
    }
    EXPECT_EQ(new_journals, 1u);
    // The journal came with step 1 (0.3 s); then every fourth step is the first a second later.
    EXPECT_EQ(flushed_steps, (std::vector<size_t>{5, 9, 13, 17}));
    const auto state = read_scan_resume();
    ASSERT_TRUE(state);
    EXPECT_EQ((*state)["recent_mpecs"].size(), list.size());
}

TEST_F(ScanResumeFile, JournalLinesCutShortOrOfAnotherFileAreLeftOut) {
    const ScanSteps steps(6);
    std::vector<RecentMpec> list;
    std::vector<ScanSkippedItem> skipped;
    ScanResumeWriter writer(20, std::nullopt);
    for (size_t step = 3; step <= 6; ++step) {  // the file with 3 entries, then three journal lines
        steps.state(step, list, skipped);
        writer.write(list, skipped);
    }
    const std::string file = read_file_bytes(path());
    const std::string lines = read_file_bytes(journal());
    ASSERT_EQ(std::count(lines.begin(), lines.end(), '\n'), 4);  // the first line names the file
    const size_t third = lines.rfind('\n', lines.size() - 2) + 1;  // start of the last step's line
    const size_t second = lines.rfind('\n', third - 2) + 1;

    const auto entries_read = [&] {
        const auto state = read_scan_resume();
        if (!state) return size_t{0};
        EXPECT_EQ((*state)["loaded_count"], (*state)["recent_mpecs"].size());
        EXPECT_EQ((*state)["last_mpec"], (*state)["recent_mpecs"].back()["mpec"]);
        EXPECT_EQ(load_scan_resume(20, std::nullopt, steps.all[0].mpec).entries.size(),
                  (*state)["recent_mpecs"].size());
        EXPECT_EQ(scan_resume_summary().loaded_count, static_cast<long>((*state)["recent_mpecs"].size()));
        return (*state)["recent_mpecs"].size();
    };
    struct Case {
        const char* name;
        std::string file;
        std::string journal;
        size_t entries;
    };
    std::string other_file = file;
    other_file.replace(other_file.find("\"limit\": 20"), 11, "\"limit\": 21");  // same size, other bytes
    const Case cases[] = {
        {"whole", file, lines, 6},
        {"last line without its line break", file, lines.substr(0, lines.size() - 1), 5},
        {"last line cut short", file, lines.substr(0, third + 20), 5},
        {"a damaged line ends the steps", file, lines.substr(0, second) + "{\"entries\": [\n" + lines.substr(third), 4},
        {"only the first line", file, lines.substr(0, lines.find('\n') + 1), 3},
        {"first line cut short", file, lines.substr(0, 10), 3},
        {"journal of another file", other_file, lines, 3},
        {"no first line", file, lines.substr(lines.find('\n') + 1), 3},
        {"empty journal", file, "", 3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        write_file_atomic(path(), test.file);
        write_file_atomic(journal(), test.journal);
        EXPECT_EQ(entries_read(), test.entries);
    }
    // A journal without its file is nothing.
    fs::remove(path());
    EXPECT_FALSE(read_scan_resume());
    EXPECT_EQ(scan_resume_summary().loaded_count, 0);
}

TEST_F(ScanResumeFile, KilledWriterLeavesTheLastCompletedStep) {
    const ScanSteps steps(20000);
    for (const int delay_ms : {2, 20, 60, 150}) {
        SCOPED_TRACE(delay_ms);
        fs::remove(path());
        fs::remove(journal());
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writer of a scan, reporting each step it completed.
            ::close(pipe_ends[0]);
            ScanResumeWriter writer(20000, std::nullopt);
            std::vector<RecentMpec> list;
            std::vector<ScanSkippedItem> skipped;
            for (uint32_t step = 1; step <= steps.all.size(); ++step) {
                steps.advance(list, skipped);
                writer.write(list, skipped);
                if (::write(pipe_ends[1], &step, sizeof step) != sizeof step) ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(pipe_ends[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        uint32_t completed = 0;
        for (uint32_t step = 0; ::read(pipe_ends[0], &step, sizeof step) == sizeof step;) completed = step;
        ::close(pipe_ends[0]);

        // The last completed step, or the one under way.
        const auto state = read_scan_resume();
        const size_t found = state ? (*state)["recent_mpecs"].size() : 0;
        EXPECT_GE(found, completed);
        EXPECT_LE(found, completed + 1);
        std::vector<RecentMpec> list;
        std::vector<ScanSkippedItem> skipped;
        steps.state(found, list, skipped);
        if (state) {
            EXPECT_EQ((*state)["recent_mpecs"], entries_json(list));
            // The file keeps the last SCAN_RESUME_MAX_SKIPPED items; a fast writer gets past that.
            EXPECT_EQ((*state)["skipped"].size(), std::min(skipped.size(), SCAN_RESUME_MAX_SKIPPED));
            EXPECT_EQ((*state)["loaded_count"], found);
        }

        // The next scan takes it up and carries on to the end.
        const ScanResume resume = load_scan_resume(20000, std::nullopt, steps.all[0].mpec);
        ASSERT_EQ(resume.entries, list);
        ScanResumeWriter writer(20000, std::nullopt);
        for (int step = 0; step < 50; ++step) {
            steps.advance(list, skipped);
            writer.write(list, skipped);
        }
        EXPECT_EQ((*read_scan_resume())["recent_mpecs"], entries_json(list));
    }
}

TEST_F(ScanResumeFile, StoredScanIsTakenUpInTheSameSituation) {
    const auto stop_before = make_utc(2026, 5, 20);
    Json list = entries_json({entry(12), entry(11), entry(10), entry(9)});
    list.insert(list.begin() + 1, 42);                            // cannot be read: dropped
    list.push_back(Json{{"mpec", 2026}, {"link", "https://x"}});  // a number is taken as text
    Json stored = Json::object();
    stored["limit"] = 999;  // not compared
    stored["stop_before"] = "2026-05-20T00:00:00Z";
    stored["skipped"] = Json::array(
        {scan_skipped_item_to_json({"2026-K08", "https://y", "Grund"}), "kaputt", Json{{"mpec", "2026-K07"}}});
    stored["recent_mpecs"] = list;
    store(stored);

    ScanResume resume = load_scan_resume(10, stop_before, "2026-K12");
    EXPECT_EQ(resume.entries, (std::vector<RecentMpec>{entry(12), entry(11), entry(10), entry(9),
                                                       RecentMpec{"2026", "", "https://x", ""}}));
    EXPECT_EQ(resume.skipped, (std::vector<ScanSkippedItem>{{"2026-K08", "https://y", "Grund"}, {"2026-K07", "", ""}}));

    resume = load_scan_resume(2, stop_before, "2026-K12");
    EXPECT_EQ(resume.entries, (std::vector<RecentMpec>{entry(12), entry(11)}));

    // Without a date limit, a stored null or "" is the same situation; "skipped" not a list is none.
    for (const Json& none : {Json(nullptr), Json("")}) {
        stored["stop_before"] = none;
        stored["skipped"] = "kaputt";
        store(stored);
        resume = load_scan_resume(10, std::nullopt, "2026-K12");
        EXPECT_EQ(resume.entries.size(), 5u);
        EXPECT_TRUE(resume.skipped.empty());
    }
}

TEST_F(ScanResumeFile, DamagedOrForeignFilesAreIgnored) {
    const Json good = Json{{"stop_before", nullptr},
                           {"skipped", Json::array({scan_skipped_item_to_json({"a", "b", "c"})})},
                           {"recent_mpecs", entries_json({entry(12), entry(11)})}};
    const auto with = [&](const std::string& key, const Json& value) {
        Json changed = good;
        changed[key] = value;
        return changed.dump();
    };
    const std::pair<const char*, std::string> cases[] = {
        {"broken JSON", good.dump().substr(0, 40)},
        {"not an object", "[1, 2]"},
        {"a text", "\"resume\""},
        {"empty", ""},
        {"invalid UTF-8", "{\"recent_mpecs\": [\"\xff\xfe\"]}"},
        {"other date limit", with("stop_before", "2026-05-20T00:00:00Z")},
        {"date limit not a text", with("stop_before", 5)},
        {"entries not a list", with("recent_mpecs", Json::object())},
        {"no entries", with("recent_mpecs", Json::array())},
        {"no readable entry", with("recent_mpecs", Json::array({1, "x", Json{{"mpec", "2026-K12"}}}))},
        {"another newest MPEC", with("recent_mpecs", entries_json({entry(13), entry(12)}))},
    };
    ASSERT_EQ(load_scan_resume(10, std::nullopt, "2026-K12").entries.size(), 0u);  // no file at all
    store(good);
    ASSERT_EQ(load_scan_resume(10, std::nullopt, "2026-K12").entries.size(), 2u);
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        store(text);
        const ScanResume resume = load_scan_resume(10, std::nullopt, "2026-K12");
        EXPECT_TRUE(resume.entries.empty());
        EXPECT_TRUE(resume.skipped.empty());
    }
    // A folder in the file's place.
    fs::remove(path());
    fs::create_directories(path());
    EXPECT_TRUE(load_scan_resume(10, std::nullopt, "2026-K12").entries.empty());
}

TEST_F(ScanResumeFile, SummaryForTheCacheStatistics) {
    struct Case {
        const char* name;
        std::optional<std::string> text;  // none: no file
        long loaded;
        long skipped;
        std::string reason;
    };
    const Case cases[] = {
        {"no file", std::nullopt, 0, 0, ""},
        {"broken", "{\"loaded_count\": ", 0, 0, "Scan-Resume konnte nicht gelesen werden"},
        // writing a stop reason this deep as text overflowed the stack
        {"nested too deep", "{\"loaded_count\": 1, \"stop_reason\": " + std::string(100000, '[') + std::string(100000, ']') + "}", 0, 0,
         "Scan-Resume konnte nicht gelesen werden"},
        {"stored count", R"({"loaded_count": 7, "skipped": [1, 2], "stop_reason": "Grund", "recent_mpecs": [1]})", 7, 2,
         "Grund"},
        {"count zero: the list", R"({"loaded_count": 0, "skipped": {}, "recent_mpecs": [1, 2, 3]})", 3, 0, ""},
        {"count missing", R"({"recent_mpecs": [1, 2], "stop_reason": null})", 2, 0, ""},
        {"count out of range", R"({"loaded_count": 1e300, "recent_mpecs": []})", std::numeric_limits<long>::max(), 0,
         ""},
        {"count as a fraction", R"({"loaded_count": 4.0, "recent_mpecs": []})", 4, 0, ""},
        {"reason not a text", R"({"stop_reason": 12})", 0, 0, "12"},
        {"not an object", "[1, 2, 3]", 0, 0, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove_all(path());
        if (test.text) store(*test.text);
        const ScanResumeSummary summary = scan_resume_summary();
        EXPECT_EQ(summary.loaded_count, test.loaded);
        EXPECT_EQ(summary.skipped_count, test.skipped);
        EXPECT_EQ(summary.stop_reason, test.reason);
    }
    // What the scan writes reads back.
    write_scan_resume(20, std::nullopt, {entry(3), entry(2)}, {{"2026-K01", "u", "r"}}, "Ende");
    const ScanResumeSummary summary = scan_resume_summary();
    EXPECT_EQ(summary.loaded_count, 2);
    EXPECT_EQ(summary.skipped_count, 1);
    EXPECT_EQ(summary.stop_reason, "Ende");
}

// A refresh asks for the summary several times; a file that did not change since is not read
// again, but every rewrite and every journal step shows, also for files dated in the past.
TEST_F(ScanResumeFile, TheSummaryFollowsEveryChangeOfSettledFiles) {
    const auto settle = [](const fs::path& file) {
        if (fs::exists(file)) fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    ScanResumeWriter writer(100, std::nullopt);
    std::vector<RecentMpec> entries{entry(30), entry(29)};
    writer.write(entries, {});
    settle(path());
    EXPECT_EQ(scan_resume_summary().loaded_count, 2);
    EXPECT_EQ(scan_resume_summary().loaded_count, 2);

    entries.push_back(entry(28));
    writer.write(entries, {});  // a journal step
    ASSERT_TRUE(fs::exists(journal()));
    settle(journal());
    EXPECT_EQ(scan_resume_summary().loaded_count, 3);

    writer.write({entry(40), entry(39)}, {{"2026-K38", "u", "r"}}, "Ende");  // written whole
    settle(path());
    const ScanResumeSummary rewritten = scan_resume_summary();
    EXPECT_EQ(rewritten.loaded_count, 2);
    EXPECT_EQ(rewritten.skipped_count, 1);
    EXPECT_EQ(rewritten.stop_reason, "Ende");

    fs::remove(path());
    EXPECT_EQ(scan_resume_summary().loaded_count, 0);
}

}  // namespace
}  // namespace orvanta
