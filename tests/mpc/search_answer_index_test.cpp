#include "mpc/search_answer_index.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "core/file_io.hpp"
#include "core/json_io.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view WITH_ROWS =
    R"({"neocp_prev_des": "<tr><td>A</td><td>B</td><td>C</td><td>MPEC 2026-K30</td><td>D</td></tr>"})";
constexpr std::string_view WITHOUT_ROWS = R"({"neocp_prev_des": ""})";

// A folder of stored answers written an hour ago, and its index written now.
struct StoredAnswers {
    testing::TempProgramFolder root;
    fs::path folder = root / "cache/previous_designations";

    void store(const std::string& name, std::string_view answer) {
        write_file_atomic(folder / name, answer);
        fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    // What a refresh does: every file the index does not know is read and remembered.
    void index_all(const std::vector<std::string>& names) {
        SearchAnswerIndex index(folder);
        for (const std::string& name : names) {
            if (!index.look_up(name).rows_value) index.remember(name, read_json_file(folder / name));
        }
        ASSERT_TRUE(index.save());
    }
};

TEST(SearchAnswerIndex, KnownAnswersComeFromTheIndexWithoutReadingTheirFiles) {
    StoredAnswers stored;
    stored.store("2026_K30.json", WITH_ROWS);
    stored.store("2026_K31.json", WITHOUT_ROWS);
    stored.store("C_2026_A1.json", "[1, 2]");
    stored.index_all({"2026_K30.json", "2026_K31.json", "C_2026_A1.json"});

    const SearchAnswerIndex index(stored.folder);
    const auto with_rows = index.look_up("2026_K30.json");
    EXPECT_TRUE(with_rows.exists);
    ASSERT_TRUE(with_rows.rows_value);
    EXPECT_EQ(*with_rows.rows_value, parse_json(WITH_ROWS)["neocp_prev_des"]);
    EXPECT_EQ(index.look_up("2026_K31.json").rows_value, Json(""));
    EXPECT_EQ(index.look_up("C_2026_A1.json").rows_value, Json(nullptr)) << "an answer that is no object has no rows";

    // Known as it is: the index answers and the file is not read. A change that kept the file's
    // inode, size and time would not be seen, as make or git would not see it.
    const fs::path file = stored.folder / "2026_K31.json";
    const auto time = fs::last_write_time(file);
    {
        std::FILE* out = std::fopen(file.c_str(), "r+");
        ASSERT_NE(out, nullptr);
        std::fputs(R"({"neocp_prev_des": 7})", out);
        std::fclose(out);
    }
    fs::last_write_time(file, time);
    EXPECT_EQ(SearchAnswerIndex(stored.folder).look_up("2026_K31.json").rows_value, Json(""));
}

// The index is a shortcut only: whatever it says, a missing file is missing, and a file that
// changed, or was written no earlier than the index, is read again.
TEST(SearchAnswerIndex, FilesThatChangedOrWentAreLookedAtThemselves) {
    StoredAnswers stored;
    const std::vector<std::string> names{"gone.json", "rewritten.json", "touched.json", "new_after.json", "same.json"};
    for (const std::string& name : names) stored.store(name, WITHOUT_ROWS);
    stored.index_all(names);

    fs::remove(stored.folder / "gone.json");
    write_file_atomic(stored.folder / "rewritten.json", WITH_ROWS);
    fs::last_write_time(stored.folder / "touched.json", fs::file_time_type::clock::now() - std::chrono::minutes(30));
    SearchAnswerIndex index(stored.folder);

    struct Case {
        const char* name;
        bool exists;
        bool from_index;
    };
    const Case cases[] = {
        {"gone.json", false, false},          {"rewritten.json", true, false}, {"touched.json", true, false},
        {"same.json", true, true},            {"never_asked.json", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lookup = index.look_up(c.name);
        EXPECT_EQ(lookup.exists, c.exists);
        EXPECT_EQ(lookup.rows_value.has_value(), c.from_index);
    }
    // Dated in the index's own instant (or after it: a clock put forward), the entry is not trusted, whatever it says.
    fs::last_write_time(stored.folder / "new_after.json",
                        fs::last_write_time(SearchAnswerIndex::index_path(stored.folder)));
    EXPECT_FALSE(SearchAnswerIndex(stored.folder).look_up("new_after.json").rows_value);

    // Read again and remembered, the rewritten answer comes from the next index.
    index.remember("rewritten.json", read_json_file(stored.folder / "rewritten.json"));
    index.remember("touched.json", read_json_file(stored.folder / "touched.json"));
    ASSERT_TRUE(index.save());
    fs::last_write_time(SearchAnswerIndex::index_path(stored.folder), fs::file_time_type::clock::now());
    const SearchAnswerIndex later(stored.folder);
    EXPECT_EQ(later.look_up("rewritten.json").rows_value, parse_json(WITH_ROWS)["neocp_prev_des"]);
    EXPECT_EQ(later.look_up("touched.json").rows_value, Json(""));
}

TEST(SearchAnswerIndex, ADamagedIndexCountsAsEmptyAndIsWrittenAnew) {
    StoredAnswers stored;
    stored.store("2026_K30.json", WITH_ROWS);
    const fs::path index_file = SearchAnswerIndex::index_path(stored.folder);
    const std::string damaged[] = {
        "",
        "{\"version\": 1, \"answers\": [[\"2026_K30.json\", 1, 2",
        "[]",
        R"({"version": 2, "answers": []})",
        R"({"version": 1, "answers": {"2026_K30.json": [1, 2, 3, ""]}})",
        R"({"version": 1, "answers": [["2026_K30.json", -1, "x", 3, ""], 5, ["2026_K30.json"]]})",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        write_file_atomic(index_file, text);
        fs::last_write_time(index_file, fs::file_time_type::clock::now());
        SearchAnswerIndex index(stored.folder);
        const auto lookup = index.look_up("2026_K30.json");
        EXPECT_TRUE(lookup.exists);
        EXPECT_FALSE(lookup.rows_value);
        index.remember("2026_K30.json", read_json_file(stored.folder / "2026_K30.json"));
        ASSERT_TRUE(index.save());
        EXPECT_EQ(SearchAnswerIndex(stored.folder).look_up("2026_K30.json").rows_value,
                  parse_json(WITH_ROWS)["neocp_prev_des"]);
    }

    // Nothing new: the index is not written again. An index that cannot be written says so.
    struct stat before {};
    ASSERT_EQ(::stat(index_file.c_str(), &before), 0);
    SearchAnswerIndex unchanged(stored.folder);
    EXPECT_TRUE(unchanged.look_up("2026_K30.json").rows_value);
    EXPECT_TRUE(unchanged.save());
    struct stat after {};
    ASSERT_EQ(::stat(index_file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    fs::remove(index_file);
    fs::create_directory(index_file);  // a folder where the index belongs
    SearchAnswerIndex blocked(stored.folder);
    blocked.remember("2026_K30.json", read_json_file(stored.folder / "2026_K30.json"));
    EXPECT_FALSE(blocked.save());
}

}  // namespace
}  // namespace orvanta
