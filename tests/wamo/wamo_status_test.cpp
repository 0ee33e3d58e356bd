// The WAMO status kind of a record follows its order of tests.
#include "wamo/wamo_status.hpp"

#include <gtest/gtest.h>

#include "core/file_io.hpp"
#include "tests/support/language_scope.hpp"
#include "tests/support/test_env.hpp"
#include "wamo/wamo_query.hpp"

namespace orvanta {
namespace {

// none writes no cache, discovery_only writes the cache without a suffix, and all writes the one
// with the "all" suffix.
enum class File { none, discovery_only, all };

struct Case {
    const char* name;
    const char* wamo_status;
    File file;
    std::optional<std::string> last_submission;
    bool fallback;
    // When set, the record gets a single residual row whose submission time is null; the row alone
    // is enough to make the status partial.
    bool rows;
    WamoStatusKind kind;
    const char* label;
};

TEST(WamoStatus, KindsFollowTheirOrderOfTests) {
    const auto last = std::optional<std::string>("2026-05-24T02:00:00Z");
    // Order of tests: a status text naming a failure, in any case, gives error even beside a
    // complete answer. An "all" file with an exact, non-empty last submission gives complete. An
    // "all" file with a fallback, missing or empty time, residual rows alone, or a fallback time
    // alone gives partial. Everything else, including an exact time or a discovery file without
    // the "all" file, gives missing.
    const Case cases[] = {
        {"failure beats a complete answer", "WAMO-Vollabfrage fehlgeschlagen: HTTP 500", File::all, last, false, true,
         WamoStatusKind::error, "Fehler"},
        {"failure in capitals", "WAMO: 3 Obs; FEHLER beim Lesen", File::none, std::nullopt, false, false,
         WamoStatusKind::error, "Fehler"},
        {"complete", "WAMO alle MPEC-Beobachtungen: letzte Einsendung bestimmt.", File::all, last, false, false,
         WamoStatusKind::complete, "OK"},
        {"all file, fallback time", "", File::all, last, true, true, WamoStatusKind::partial, "teilweise"},
        {"all file, no time", "", File::all, std::nullopt, false, false, WamoStatusKind::partial, "teilweise"},
        {"all file, empty time", "", File::all, std::string(), false, false, WamoStatusKind::partial, "teilweise"},
        {"rows only", "WAMO: 2 Obs in 1 Block(s)", File::discovery_only, std::nullopt, false, true,
         WamoStatusKind::partial, "teilweise"},
        {"fallback only", "", File::none, last, true, false, WamoStatusKind::partial, "teilweise"},
        {"exact time without all file", "", File::none, last, false, false, WamoStatusKind::missing, "fehlt"},
        {"discovery file only", "", File::discovery_only, std::nullopt, false, false, WamoStatusKind::missing, "fehlt"},
        {"nothing", "", File::none, std::nullopt, false, false, WamoStatusKind::missing, "fehlt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh program folder per case, so cache files written for one case are gone in the
        // next.
        testing::TempProgramFolder folder;
        if (c.file == File::all) write_file_atomic(wamo_cache_path("2026-K12", "all"), "{}");
        if (c.file == File::discovery_only) write_file_atomic(wamo_cache_path("2026-K12"), "{}");
        CacheRecord record;
        record.mpec = "2026-K12";
        record.wamo_status = c.wamo_status;
        record.last_submission_datetime = c.last_submission;
        record.last_submission_is_fallback = c.fallback;
        if (c.rows) record.discovery_residual_table = Json::array({Json{{"submitted_at", nullptr}}});
        EXPECT_EQ(wamo_status_kind_for_record(record), c.kind);
        EXPECT_EQ(wamo_status_label(record), c.label);
        // The listing of the folder gives the same kind as looking up the file.
        EXPECT_EQ(wamo_status_kinds(std::span<const CacheRecord>(&record, 1)), std::vector<WamoStatusKind>{c.kind});
    }
    // These texts are fixed identifiers, the same in every language, unlike the labels.
    EXPECT_EQ(wamo_status_kind_text(WamoStatusKind::complete), "complete");
    EXPECT_EQ(wamo_status_kind_text(WamoStatusKind::partial), "partial");
    EXPECT_EQ(wamo_status_kind_text(WamoStatusKind::missing), "missing");
    EXPECT_EQ(wamo_status_kind_text(WamoStatusKind::error), "error");
}

// The label that files keep is German in every language; the shown one follows the language.
TEST(WamoStatus, ShownLabelFollowsTheLanguageAndTheStoredOneDoesNot) {
    struct LabelCase {
        WamoStatusKind kind;
        const char* stored;
        const char* english;
    };
    const LabelCase cases[] = {{WamoStatusKind::complete, "OK", "OK"},
                               {WamoStatusKind::partial, "teilweise", "partial"},
                               {WamoStatusKind::missing, "fehlt", "missing"},
                               {WamoStatusKind::error, "Fehler", "error"}};
    // Before the language is switched, the shown label is the same as the stored German one.
    for (const LabelCase& c : cases) EXPECT_STREQ(wamo_status_kind_shown_label(c.kind), c.stored);
    // Switches the shown language to English for the rest of this scope.
    const InLanguage english(Language::english);
    for (const LabelCase& c : cases) {
        // The stored label stays German while English is active.
        EXPECT_EQ(wamo_status_kind_label(c.kind), c.stored);
        EXPECT_STREQ(wamo_status_kind_shown_label(c.kind), c.english);
    }
}

TEST(WamoStatus, KindsOfManyRecordsFromOneListing) {
    testing::TempProgramFolder folder;
    const auto last = std::optional<std::string>("2026-05-24T02:00:00Z");
    // Records 2026-K10 to 2026-K13 all carry the same exact last submission, so only their cache
    // files decide between complete and missing.
    std::vector<CacheRecord> records(4);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].mpec = "2026-K1" + std::to_string(i);
        records[i].last_submission_datetime = last;
    }
    // No cache folder at all: every record misses its answer.
    EXPECT_EQ(wamo_status_kinds(records), std::vector<WamoStatusKind>(4, WamoStatusKind::missing));

    // K10 has the "all" answer and counts as complete.
    write_file_atomic(wamo_cache_path("2026-K10", "all"), "{}");
    // K11 has only the discovery block's answer and counts as missing.
    write_file_atomic(wamo_cache_path("2026-K11"), "{}");  // only the discovery block's answer
    // A link to a file that does not exist counts as missing.
    std::filesystem::create_symlink(folder / "cache/wamo/nirgends.json", wamo_cache_path("2026-K12", "all"));
    // A link to K10's existing file counts like the file itself, so K13 is complete.
    std::filesystem::create_symlink(wamo_cache_path("2026-K10", "all"), wamo_cache_path("2026-K13", "all"));
    const std::vector<WamoStatusKind> expected{WamoStatusKind::complete, WamoStatusKind::missing,
                                               WamoStatusKind::missing, WamoStatusKind::complete};
    EXPECT_EQ(wamo_status_kinds(records), expected);
    // Looking up each record alone gives the same kinds as the listing of the whole folder.
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(wamo_status_kind_for_record(records[i]), expected[i]) << i;
}

}  // namespace
}  // namespace orvanta
