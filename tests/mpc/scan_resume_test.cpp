// The resume file of the recent-MPEC scan: written in the program's JSON form after every step,
// taken up only in the same situation, and read by the cache statistics.
#include "mpc/scan_resume.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/file_io.hpp"
#include "core/json_io.hpp"
#include "mpc/recent_mpecs.hpp"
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
    void store(const std::string& text) { write_file_atomic(path(), text); }
    void store(const Json& value) { write_json_file(path(), value); }
};

TEST_F(ScanResumeFile, WrittenFileIsThePrettyJsonOfTheWholeScanAtEveryStep) {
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
        for (size_t i = 3; i < skipped.size(); ++i) kept.push_back(scan_skipped_item_to_json(skipped[i]));
        value["skipped"] = kept;
        value["recent_mpecs"] = entries_json(list);
        return dump_pretty(value);
    };
    const auto check = [&](const std::vector<RecentMpec>& list, const std::string& reason) {
        const std::string text = read_text_file(path());
        const Json written = parse_json(text);
        EXPECT_TRUE(parse_iso_datetime(written["updated_at"].get<std::string>()));
        EXPECT_EQ(text, expected(list, reason, written));
    };

    ScanResumeWriter writer(150, stop_before);
    writer.write({}, skipped);
    check({}, "");
    writer.write(entries, skipped);
    check(entries, "");
    for (int number = 10; number > 5; --number) {
        entries.push_back(entry(number));
        writer.write(entries, skipped);
        check(entries, "");
    }
    // A list that was replaced, not grown, is written as it is now.
    std::vector<RecentMpec> replaced{entry(30), entry(29)};
    writer.write(replaced, skipped, "Unterbrochen nach 2/150 geladenen MPECs.");
    check(replaced, "Unterbrochen nach 2/150 geladenen MPECs.");
    replaced[1].title = "anders";
    writer.write(replaced, skipped);
    check(replaced, "");

    write_scan_resume(150, stop_before, entries, skipped, "fertig");
    check(entries, "fertig");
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

}  // namespace
}  // namespace orvanta
