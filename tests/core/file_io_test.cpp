#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/file_io.hpp"
#include "core/folder_sync_batch.hpp"
#include "core/json_io.hpp"
#include "core/write_if_changed.hpp"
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

// Many new files in a row (the pages of a first scan) flush their folder once per batch: each file's
// data still reach the disk before its rename, the folder's entries once per batch, when the batch
// is flushed and when it ends. Files in folders the batch does not hold flush their folder at once.
TEST(AtomicWrite, ABatchFlushesItsFolderOncePerBatchOfFiles) {
    using Step = testing::DiskStepRecorder::Step;
    testing::TempProgramFolder folder;
    const fs::path pages = folder / "cache/mpec_html";
    const fs::path other = folder / "cache/raw";
    fs::create_directories(pages);
    fs::create_directories(other);
    testing::DiskStepRecorder recorder;
    // The steps after the data flushes, which every write makes before its rename.
    const auto steps_after_data = [&] {
        std::vector<Step> steps;
        size_t data_flushes = 0;
        for (Step& step : recorder.take()) {
            if (step.first == DiskStep::sync_file) {
                ++data_flushes;
                continue;
            }
            if (step.first == DiskStep::rename) {
                EXPECT_EQ(data_flushes, 1u) << step.second;
                data_flushes = 0;
            }
            steps.push_back(std::move(step));
        }
        return steps;
    };
    {
        FolderSyncBatch batch({pages}, 3);
        write_file_atomic(pages / "a.html", "a");
        write_file_atomic(other / "list.html", "l");
        write_file_atomic(pages / "b.html", "b");
        EXPECT_EQ(steps_after_data(), (std::vector<Step>{{DiskStep::rename, pages / "a.html"},
                                                         {DiskStep::rename, other / "list.html"},
                                                         {DiskStep::sync_folder, other},
                                                         {DiskStep::rename, pages / "b.html"}}));
        write_file_atomic(pages / "c.html", "c");
        EXPECT_EQ(steps_after_data(),
                  (std::vector<Step>{{DiskStep::rename, pages / "c.html"}, {DiskStep::sync_folder, pages}}));
        write_file_atomic(pages / "d.html", "d");
        batch.flush();
        batch.flush();
        EXPECT_EQ(steps_after_data(),
                  (std::vector<Step>{{DiskStep::rename, pages / "d.html"}, {DiskStep::sync_folder, pages}}));
        {
            // An inner batch holds its own folders; the outer one still holds its own.
            FolderSyncBatch inner({other}, 10);
            write_file_atomic(other / "list.html", "l2");
            write_file_atomic(pages / "e.html", "e");
            EXPECT_EQ(steps_after_data(), (std::vector<Step>{{DiskStep::rename, other / "list.html"},
                                                             {DiskStep::rename, pages / "e.html"},
                                                             {DiskStep::sync_folder, pages}}));
        }
        EXPECT_EQ(steps_after_data(), (std::vector<Step>{{DiskStep::sync_folder, other}}));
        write_file_atomic(pages / "f.html", "f");
    }
    EXPECT_EQ(steps_after_data(),
              (std::vector<Step>{{DiskStep::rename, pages / "f.html"}, {DiskStep::sync_folder, pages}}));
    write_file_atomic(pages / "g.html", "g");
    EXPECT_EQ(steps_after_data(),
              (std::vector<Step>{{DiskStep::rename, pages / "g.html"}, {DiskStep::sync_folder, pages}}));
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g"}) {
        EXPECT_EQ(read_file_bytes(pages / (std::string(name) + ".html")), name);
    }
}

// A file that already holds the bytes is left as it is (same file, no disk steps); other bytes, a
// missing file or a file of another size are written.
TEST(AtomicWrite, WriteIfChangedLeavesAFileWithTheSameBytesAlone) {
    testing::TempProgramFolder folder;
    const fs::path file = folder / "reports/scanbericht.html";
    EXPECT_TRUE(write_file_if_changed(file, "Bericht"));
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    testing::DiskStepRecorder recorder;
    EXPECT_FALSE(write_file_if_changed(file, "Bericht"));
    EXPECT_TRUE(recorder.take().empty());
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    for (const char* content : {"Bereich", "Bericht!", ""}) {
        EXPECT_TRUE(write_file_if_changed(file, content)) << content;
        EXPECT_EQ(read_file_bytes(file), content);
        EXPECT_FALSE(recorder.take().empty());
    }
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
