// Completing records from the cached MPEC page and the WAMO cache, in a real program folder.
#include "mpec_page/cached_page.hpp"
#include "record_store/record_repair.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/file_io.hpp"
#include "core/json_io.hpp"
#include "core/paths.hpp"
#include "tests/support/test_env.hpp"
#include "wamo/wamo_query.hpp"
#include "tests/support/record_builder.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramFolder;

// Each test starts from the builder's record for the identifier and sets only the fields it is
// about.
CacheRecord record_of(const std::string& mpec) { return testing::RecordBuilder(mpec); }

TEST(CachedMpecPath, FollowsCachedHtmlOnlyToAnExistingPageInsideTheProgramFolder) {
    TempProgramFolder folder;
    write_file_atomic(folder / "cache/mpec_html/eigene.html", "<pre>x</pre>");
    write_file_atomic(folder.path().parent_path() / (folder.path().filename().string() + "_draussen.html"), "x");
    const fs::path standard = folder / "cache/mpec_html/2026_K12.html";
    // An absent or empty cached_html, a missing file, a folder, and any path leading out of the
    // program folder all fall back to the standard path built from the identifier (2026-K12
    // becomes 2026_K12.html). Only an existing file inside the program folder is followed.
    const std::pair<std::optional<std::string>, fs::path> cases[] = {
        {std::nullopt, standard},
        {"", standard},
        {"cache/mpec_html/eigene.html", folder / "cache/mpec_html/eigene.html"},
        {"cache/mpec_html/geloescht.html", standard},
        {"cache/mpec_html", standard},
        {"../" + folder.path().filename().string() + "_draussen.html", standard},
        {(folder.path().parent_path() / (folder.path().filename().string() + "_draussen.html")).string(), standard},
    };
    for (const auto& [cached_html, expected] : cases) {
        CacheRecord record = record_of("2026-K12");
        record.cached_html = cached_html;
        EXPECT_EQ(cached_mpec_path(record), expected) << cached_html.value_or("(none)");
    }

    // An identifier that leads out of the program folder finds no page there, nor outside.
    const std::string outside = "orvanta_geheim_" + std::to_string(::getpid());
    write_file_atomic(folder.path().parent_path() / (outside + ".html"), "<pre>geheim</pre>");
    CacheRecord stray = record_of("../../../" + outside);
    // The observation count is set so that any change made by reading the outside page would show
    // in the JSON comparison.
    stray.observation_count = 0;
    // The derived path itself still points outside; the checks after it show that nothing is read
    // through it.
    EXPECT_EQ(cached_mpec_path(stray).lexically_normal(), folder.path().parent_path() / (outside + ".html"));
    const Json before = cache_record_to_json(stray);
    EXPECT_EQ(cached_mpec_text(stray), "");
    EXPECT_EQ(cached_mpec_hover(stray), "Kein gecachtes MPEC gefunden.");
    repair_record_from_cached_mpec(stray);
    EXPECT_EQ(cache_record_to_json(stray), before);
    // Both files were written beside the temporary folder, so they are removed by hand.
    fs::remove(folder.path().parent_path() / (outside + ".html"));
    fs::remove(folder.path().parent_path() / (folder.path().filename().string() + "_draussen.html"));
}

TEST(CachedMpecText, PreformattedTextTagFreePageOrNothing) {
    TempProgramFolder folder;
    std::string long_pre = "<html><pre>\n";
    for (int i = 1; i <= 71; ++i) long_pre += "Zeile <b>" + std::to_string(i) + "</b>\n";
    long_pre += "</pre></html>";
    struct Case {
        const char* name;
        std::optional<std::string> page;
        std::string text;
        std::string hover;
    };
    std::string seventy = "Zeile 1";
    for (int i = 2; i <= 70; ++i) seventy += "\nZeile " + std::to_string(i);
    // The text is the pre block with its tags removed. Without a pre block, or with one holding
    // only blanks, the whole page text is used with runs of whitespace joined and entities
    // decoded. The hover shows at most 70 lines and counts the rest, as in the 71-line case. A
    // byte that is not valid UTF-8 becomes the replacement character, and surrounding blanks are
    // trimmed.
    const Case cases[] = {
        {"71 lines", long_pre, seventy + "\nZeile 71", "Gecachtes MPEC:\n" + seventy + "\n... (1 weitere Zeilen)"},
        {"no pre block", "<html><body><p>Nur\n  Text &amp; mehr</p></body></html>", "Nur Text & mehr",
         "Gecachtes MPEC:\nNur Text & mehr"},
        {"empty pre block", "<p>Davor</p><pre> \n </pre>", "Davor", "Gecachtes MPEC:\nDavor"},
        {"undecodable bytes", std::string("<pre>\xFF Z\xC3\xA4hler </pre>"), "\xEF\xBF\xBD Z\xC3\xA4hler",
         "Gecachtes MPEC:\n\xEF\xBF\xBD Z\xC3\xA4hler"},
        {"no page", std::nullopt, "", "Kein gecachtes MPEC gefunden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the page first means the "no page" case cannot see a file left by the case
        // before it.
        fs::remove(folder / "cache/mpec_html/2026_K12.html");
        if (c.page) write_file_atomic(folder / "cache/mpec_html/2026_K12.html", *c.page);
        const CacheRecord record = record_of("2026-K12");
        EXPECT_EQ(cached_mpec_text(record), c.text);
        EXPECT_EQ(cached_mpec_hover(record), c.hover);
    }
}

TEST(CachedMpecText, RealCircular) {
    ORVANTA_REAL_FIXTURES(real);
    TempProgramFolder folder;
    fs::create_directories(folder / "cache/mpec_html");
    fs::copy_file(real / "mpec/K24Y17.html", folder / "cache/mpec_html/2024_Y17.html");
    // The real page is copied under the name derived from 2024-Y17. The checks show that the
    // heading comes first, an observation line keeps its column spacing, and no '<' remains.
    const std::string text = cached_mpec_text(record_of("2024-Y17"));
    EXPECT_TRUE(text.starts_with("M.P.E.C. 2024-Y17                             Issued 2024 December 20, 15:21 UT"))
        << text.substr(0, 100);
    EXPECT_NE(text.find("\n     K24Y00D*1C2024 12 19.32759605 35 24.610+45 49 27.80         17.94GVEY017G96\n"),
              std::string::npos);
    EXPECT_EQ(text.find('<'), std::string::npos);
}

TEST(RepairFromCachedMpec, FillsOnlyGapsAndRecomputesTheDayDifferences) {
    ORVANTA_REAL_FIXTURES(real);
    // Only a readable page, reached directly or through a link, counts. A missing file, a folder
    // or a dangling link leaves the record as it was.
    enum class Page { cached, missing, folder, link, dangling_link };
    struct Case {
        const char* name;
        Page page;
        CacheRecord before;
        CacheRecord after;
    };
    // Only the publication time and a wrong day difference are set. The times, count and
    // uncertainty come from the page, and both days are recomputed from the stored publication:
    // Dec 21 00:00 minus Dec 19 07:51:44 is 1.672, and minus Dec 20 12:31:05 is 0.478.
    CacheRecord gaps = record_of("2024-Y17");
    gaps.publication_datetime = "2024-12-21T00:00:00Z";
    gaps.days_pub_minus_first = 99.0;
    CacheRecord gaps_filled = gaps;
    gaps_filled.first_observation = "2024-12-19T07:51:44Z";
    gaps_filled.last_observation = "2024-12-20T12:31:05Z";
    gaps_filled.observation_count = 53;
    gaps_filled.mpec_uncertainty = 5.0;
    gaps_filled.days_pub_minus_first = 1.672;
    gaps_filled.days_pub_minus_last = 0.478;

    // Every stored value is kept, even an uncertainty of 0.0. Only the days are recomputed: Dec 20
    // minus Dec 18 is 2.0, and minus Dec 19 12:00 is 0.5.
    CacheRecord complete = record_of("2024-Y17");
    complete.publication_datetime = "2024-12-20T00:00:00Z";
    complete.first_observation = "2024-12-18T00:00:00Z";
    complete.last_observation = "2024-12-19T12:00:00Z";
    complete.observation_count = 7;
    complete.mpec_uncertainty = 0.0;
    complete.days_pub_minus_first = 99.0;
    complete.days_pub_minus_last = 99.0;
    CacheRecord complete_after = complete;
    complete_after.days_pub_minus_first = 2.0;
    complete_after.days_pub_minus_last = 0.5;

    // A last observation that cannot be read leaves its day difference absent.
    CacheRecord no_publication = record_of("2024-Y17");
    no_publication.first_observation = "2024-12-19T00:00:00Z";
    no_publication.last_observation = "kein Datum";
    no_publication.observation_count = -1;
    no_publication.days_pub_minus_last = 99.0;
    CacheRecord no_publication_after = no_publication;
    no_publication_after.publication_datetime = "2024-12-20T15:21:00Z";
    no_publication_after.observation_count = 53;
    no_publication_after.mpec_uncertainty = 5.0;
    no_publication_after.days_pub_minus_first = 1.64;
    no_publication_after.days_pub_minus_last = std::nullopt;

    // When no page is read, even the wrong stored day differences of 99.0 stay; they are
    // recomputed only together with a page read.
    const Case cases[] = {
        {"gaps", Page::cached, gaps, gaps_filled},
        {"complete", Page::cached, complete, complete_after},
        {"publication from the page", Page::cached, no_publication, no_publication_after},
        {"no page", Page::missing, gaps, gaps},
        {"page is a folder", Page::folder, complete, complete},
        {"page is a link to a page", Page::link, complete, complete_after},
        {"page is a dangling link", Page::dangling_link, complete, complete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        const fs::path page = folder / "cache/mpec_html/2024_Y17.html";
        fs::create_directories(page.parent_path());
        // copy_file and create_symlink would fail if the path existed, so each case gets a new
        // TempProgramFolder.
        if (c.page == Page::cached) fs::copy_file(real / "mpec/K24Y17.html", page);
        if (c.page == Page::folder) fs::create_directories(page);
        if (c.page == Page::link) fs::create_symlink(real / "mpec/K24Y17.html", page);
        if (c.page == Page::dangling_link) fs::create_symlink(folder / "nirgends.html", page);
        // Looking at the page itself, and going by one listing of the page folder (a cache load).
        CacheRecord record = c.before;
        repair_record_from_cached_mpec(record);
        EXPECT_EQ(cache_record_to_json(record), cache_record_to_json(c.after));
        CacheRecord listed = c.before;
        // A listing of the page folder has to give the same result as looking at the page itself.
        repair_record_from_cached_mpec(listed, FolderListing(page.parent_path()));
        EXPECT_EQ(cache_record_to_json(listed), cache_record_to_json(c.after));
        // A listing that could not read its folder says nothing: the page is looked at itself.
        write_file_atomic(folder / "kein_ordner", "");
        CacheRecord unlisted = c.before;
        // A plain file where a folder is expected makes the listing fail to read.
        repair_record_from_cached_mpec(unlisted, FolderListing(folder / "kein_ordner"));
        EXPECT_EQ(cache_record_to_json(unlisted), cache_record_to_json(c.after));
    }
}

// One record through the life of its WAMO cache: estimated from the rows, made exact by the "all"
// answer, a fallback again once the answer is gone or cannot be read.
TEST(RepairSubmissionFields, ExactOnlyWhileTheAllAnswerIsCached) {
    // The steps share one record, so each step starts from the result of the one before.
    TempProgramFolder folder;
    CacheRecord record = record_of("2026-K12");
    record.publication_datetime = "2026-05-26T00:00:00Z";
    // Only rows that are objects with a readable submitted_at count. The latest, May 25 12:00,
    // becomes the fallback, and May 26 00:00 minus it gives 0.5 days.
    record.discovery_residual_table = Json::parse(R"([
        {"submitted_at": "2026-05-24T08:00:00Z"}, {"submitted_at": null}, "kein Eintrag",
        {"submitted_at": "2026-05-25T12:00:00Z"}, {"submitted_at": "unlesbar"}])");
    const fs::path all = wamo_cache_path("2026-K12", WAMO_SCOPE_ALL);
    write_file_atomic(folder / "kein_ordner", "");
    // The submission_id starts with a time. May 25 18:00:00.500 is stored without its fraction,
    // and May 26 00:00 minus 18:00 gives 0.25 days.
    const std::string later = R"({"found": [{"L": [{"submission_id": "2026-05-25T18:00:00.500_x"}]}]})";
    struct Step {
        const char* name;
        std::optional<std::string> all_file;  // nothing: no file
        std::optional<std::string> last;
        bool fallback;
        std::optional<double> days;
    };
    // Once the all answer is gone, unreadable or without times, the flag turns back to fallback.
    // The exact 18:00 time stays, because it is later than the rows' 12:00.
    const Step steps[] = {
        {"rows only", std::nullopt, "2026-05-25T12:00:00Z", true, 0.5},
        {"all answer", later, "2026-05-25T18:00:00Z", false, 0.25},
        {"all answer again", later, "2026-05-25T18:00:00Z", false, 0.25},
        {"cache cleared", std::nullopt, "2026-05-25T18:00:00Z", true, 0.25},
        {"all answer back", later, "2026-05-25T18:00:00Z", false, 0.25},
        {"not JSON", std::string("{\"found\": [nicht json"), "2026-05-25T18:00:00Z", true, 0.25},
        {"answer without times", std::string(R"({"found": [{"L": [{"submission_id": "0000FzZw"}]}]})"),
         "2026-05-25T18:00:00Z", true, 0.25},
        {"all answer once more", later, "2026-05-25T18:00:00Z", false, 0.25},
        {"answer is a dangling link", std::nullopt, "2026-05-25T18:00:00Z", true, 0.25},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // fs::remove deletes a link itself, so the previous step's dangling link is cleared as
        // well.
        fs::remove(all);
        if (step.all_file) write_file_atomic(all, *step.all_file);
        if (std::string_view(step.name) == "answer is a dangling link") fs::create_symlink(folder / "weg.json", all);
        // The record as it was before this step, completed again by one listing of the WAMO folder.
        CacheRecord listed = record;
        CacheRecord unlisted = record;
        // This call and the two below must agree, whether the answer is looked at itself or found
        // through a listing of its folder.
        repair_record_submission_fields(record);
        EXPECT_EQ(record.last_submission_datetime, step.last);
        EXPECT_EQ(record.last_submission_is_fallback, step.fallback);
        EXPECT_EQ(record.days_pub_minus_last_submission, step.days);
        repair_record_submission_fields(listed, FolderListing(all.parent_path()));
        EXPECT_EQ(cache_record_to_json(listed), cache_record_to_json(record));
        // Nor when the listing could not read the folder: the answer is looked for itself.
        repair_record_submission_fields(unlisted, FolderListing(folder / "kein_ordner"));
        EXPECT_EQ(cache_record_to_json(unlisted), cache_record_to_json(record));
    }

    // Nothing to go by: nothing changes, a stored difference stays.
    CacheRecord bare = record_of("2026-K13");
    bare.days_pub_minus_last_submission = 3.0;
    repair_record_submission_fields(bare);
    EXPECT_EQ(cache_record_to_json(bare), [] {
        CacheRecord expected = record_of("2026-K13");
        expected.days_pub_minus_last_submission = 3.0;
        return cache_record_to_json(expected);
    }());
}

}  // namespace
}  // namespace orvanta
