#include <gtest/gtest.h>
#include <algorithm>

#include "core/file_io.hpp"
#include "core/json_io.hpp"
#include "tests/support/disk_steps.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicWrite, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    testing::TempProgramFolder folder;
    const fs::path file = folder / "sub/dir/data.json";
    write_file_atomic(file, "alt");
    write_file_atomic(file, std::string(1 << 20, 'x'));
    EXPECT_EQ(read_file_bytes(file).size(), 1u << 20);
    EXPECT_EQ(names_in(file.parent_path()), std::vector<std::string>{"data.json"});
}

// A power cut keeps the old file or the new one: the new data are on the disk before the rename
// makes them the file, and the folder's new entry is flushed before the write returns. An append
// asked to flush reaches the disk before it returns; a plain one costs no flush.
TEST(AtomicWrite, FlushesTheDataBeforeTheRenameAndTheFolderAfterIt) {
    testing::TempProgramFolder folder;
    const fs::path file = folder / "cache/mpec_cache.json";
    write_file_atomic(file, "alt");
    testing::DiskStepRecorder recorder;
    write_file_atomic(file, "neu");
    const auto steps = recorder.take();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].first, DiskStep::sync_file);
    EXPECT_EQ(steps[0].second.parent_path(), file.parent_path());
    EXPECT_TRUE(steps[0].second.filename().string().starts_with(".mpec_cache.json.tmp.")) << steps[0].second;
    EXPECT_EQ(steps[1], testing::DiskStepRecorder::Step(DiskStep::rename, file));
    EXPECT_EQ(steps[2], testing::DiskStepRecorder::Step(DiskStep::sync_folder, file.parent_path()));

    const fs::path journal = folder / "cache/journal";
    append_to_file(journal, "eins\n");
    EXPECT_TRUE(recorder.take().empty());
    append_to_file(journal, "zwei\n", AppendSync::flush);
    EXPECT_EQ(recorder.take(), (std::vector<testing::DiskStepRecorder::Step>{{DiskStep::sync_file, journal}}));
    EXPECT_EQ(read_file_bytes(journal), "eins\nzwei\n");
}

TEST(AtomicWrite, FailureRaisesTheSystemErrorAndKeepsTheOldFile) {
    // A path below a plain file fails for every user, root included.
    testing::TempProgramFolder folder;
    const fs::path blocker = folder / "plain_file";
    write_file_atomic(blocker, "inhalt");
    EXPECT_THROW(write_file_atomic(blocker / "child.json", "x"), fs::filesystem_error);
    EXPECT_EQ(read_file_bytes(blocker), "inhalt");
    EXPECT_THROW(read_file_bytes(folder / "missing"), fs::filesystem_error);
    EXPECT_EQ(read_text_file_if_exists(folder / "missing"), std::nullopt);
}

TEST(TextFiles, InvalidUtf8IsReplacedOnReading) {
    testing::TempProgramFolder folder;
    write_file_atomic(folder / "page.html", "a\xE4" "b\xC3\xA4");
    EXPECT_EQ(read_text_file(folder / "page.html"), "a\xEF\xBF\xBD" "b\xC3\xA4");
}

TEST(JsonFiles, PrettyFormKeepsOrderAndNonAscii) {
    Json value = Json::object();
    value["zeta"] = "Größe";
    value["alpha"] = Json::array({5.0, 3.536, 1});
    value["leer"] = Json::array();
    value["nichts"] = nullptr;
    EXPECT_EQ(dump_pretty(value),
              "{\n  \"zeta\": \"Größe\",\n  \"alpha\": [\n    5.0,\n    3.536,\n    1\n  ],\n  \"leer\": [],\n"
              "  \"nichts\": null\n}");
    // Invalid UTF-8 inside a text does not stop the writer.
    EXPECT_NO_THROW(dump_pretty(Json("a\xFF")));
}

TEST(JsonFiles, HistoryLineIsCompactWithSortedKeys) {
    Json value = Json::object();
    value["time"] = "2026-05-25T14:03:00Z";
    value["cancelled"] = false;
    value["cache_total_records"] = 3;
    value["recent_mpecs_scanned"] = nullptr;
    value["über"] = Json::object({{"b", 1}, {"a", 2.5}});
    EXPECT_EQ(dump_sorted_line(value),
              "{\"cache_total_records\": 3, \"cancelled\": false, \"recent_mpecs_scanned\": null, "
              "\"time\": \"2026-05-25T14:03:00Z\", \"über\": {\"a\": 2.5, \"b\": 1}}");
}

}  // namespace
}  // namespace orvanta
