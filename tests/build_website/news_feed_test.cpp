// The website's Atom feed: which matches it names, its entries as a real feed reader (Python's
// feedparser, Debian's python3-feedparser) reads them, checked against the records, and ids that
// stay the same from build to build.
#include "build_website/news_feed.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "build_website/website_build.hpp"
#include "core/child_process.hpp"
#include "core/file_io.hpp"
#include "tests/build_website/website_test_support.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::file_text;
using testing::ScopedEnv;
using testing::TempProgramFolder;
using testing::web_record;

// The interpreter is looked for at this fixed path: the skip macro checks that it exists before it
// is run.
constexpr const char* PYTHON = "/usr/bin/python3";

// The MPEC of each chosen record, in the order feed_records returned them.
std::vector<std::string> mpecs_of(const std::vector<const CacheRecord*>& records) {
    std::vector<std::string> mpecs;
    for (const CacheRecord* record : records) mpecs.push_back(record->mpec);
    return mpecs;
}

// What feedparser reads from the file; skips the test where Python or feedparser is missing.
std::optional<Json> read_with_feedparser(const fs::path& feed, const fs::path& scratch) {
    // Runs feed_readback.py from the source tree on the feed. Its JSON goes to one file in scratch
    // and its errors to another.
    ChildProcessRequest request;
    request.arguments = {PYTHON, (fs::path(ORVANTA_SOURCE_DIR) / "tests/build_website/feed_readback.py").string(),
                         feed.string()};
    request.working_dir = scratch;
    request.stdout_path = scratch / "feed.json";
    request.stderr_path = scratch / "feed.err";
    const ChildProcessResult result = run_child_process(request);
    // Exit code 3 is taken to mean feedparser is missing, and the caller skips the test.
    if (result.exit_code == 3) return std::nullopt;
    // Any other nonzero exit fails the check and shows the helper's errors, but the output is
    // still parsed.
    EXPECT_EQ(result.exit_code, 0) << read_file_bytes(scratch / "feed.err");
    return parse_json(read_file_bytes(scratch / "feed.json"));
}

// GTEST_SKIP returns from the test body, so the macro must stand at statement level in a TEST. It
// declares json##_read and the reference json in the enclosing scope, so it can be used only once
// per scope with a given name.
#define REQUIRE_FEEDPARSER(json, feed, scratch)                                                   \
    if (!fs::exists(PYTHON)) GTEST_SKIP() << "python3 fehlt (scripts/setup.sh installiert es)";  \
    const std::optional<Json> json##_read = read_with_feedparser(feed, scratch);                 \
    if (!json##_read) GTEST_SKIP() << "feedparser fehlt (python3-feedparser, scripts/setup.sh)"; \
    const Json& json = *json##_read

TEST(NewsFeed, NewestFiftyPublishedMatchesOncePerMpec) {
    std::vector<CacheRecord> published;
    for (int i = 0; i < 60; ++i) {
        CacheRecord record = web_record(fmt::format("2026-K{:02d}", i + 1));
        // Four publications a day, six hours apart: i=0 is May 1 00:00, and i=59 is May 15 18:00
        // before the change below.
        record.publication_datetime = fmt::format("2026-05-{:02d}T{:02d}:00:00Z", 1 + i / 4, (i % 4) * 6);
        published.push_back(record);
    }
    // The same minute: the later MPEC first (K100 after K99 by number, not by text).
    published[59].publication_datetime = published[58].publication_datetime;
    // Both records now publish at 2026-05-15 12:00. Compared as text, 2026-K99 would come after
    // 2026-K100; compared by number, it comes before.
    published[59].mpec = "2026-K100";
    published[58].mpec = "2026-K99";
    // A copy of 2026-K58, published 2026-05-15 06:00; it is appended last and must not take a
    // second slot.
    CacheRecord twice = published[57];  // listed twice: once in the feed
    published.push_back(twice);
    CacheRecord undated = web_record("2026-L01");
    undated.publication_datetime.reset();
    published.push_back(undated);
    CacheRecord unreadable = web_record("2026-L02");
    unreadable.publication_datetime = "bald";
    published.push_back(unreadable);

    // Sixty distinct dated MPECs qualify, since the undated record and the unreadable date drop
    // out. The default keeps the newest fifty, so K01 to K10 are left out and K11 comes last.
    const auto chosen = feed_records(published);
    ASSERT_EQ(chosen.size(), 50u);
    EXPECT_EQ(mpecs_of(chosen)[0], "2026-K100");
    EXPECT_EQ(mpecs_of(chosen)[1], "2026-K99");
    EXPECT_EQ(mpecs_of(chosen)[2], "2026-K58");
    EXPECT_EQ(mpecs_of(chosen)[49], "2026-K11");
    // The second argument lowers the number of records kept.
    EXPECT_EQ(mpecs_of(feed_records(published, 3)), (std::vector<std::string>{"2026-K100", "2026-K99", "2026-K58"}));
    // With no readable date nothing qualifies, and the result is empty rather than an error.
    EXPECT_TRUE(feed_records({undated, unreadable}).empty());
}

TEST(NewsFeed, EntryIdsTitlesAndSummaries) {
    // The tag id takes the host in lower case without user or port, drops the path, and ends with
    // the MPEC.
    EXPECT_EQ(feed_entry_id("https://orvanta.example.org/", "2026-K20"), "tag:orvanta.example.org,2026:mpec:2026-K20");
    EXPECT_EQ(feed_entry_id("https://User@Orvanta.Example.org:8443/pfad/", "2026-K20"),
              "tag:orvanta.example.org,2026:mpec:2026-K20");
    // With no site address the host is orvanta.invalid, and the MPEC is percent-encoded: a space
    // becomes %20, a slash %2F, < becomes %3C and > becomes %3E.
    EXPECT_EQ(feed_entry_id("", "2026 K20/<x>"), "tag:orvanta.invalid,2026:mpec:2026%20K20%2F%3Cx%3E");

    CacheRecord record = web_record("2026-K20");
    // web_record's object name comes first, then the MPEC in brackets; with no name the title is
    // the MPEC alone.
    EXPECT_EQ(feed_entry_title(record), "2026 20 (MPEC 2026-K20)");
    record.object_name.clear();
    EXPECT_EQ(feed_entry_title(record), "MPEC 2026-K20");
    // web_record: first observation 01:00, last 03:00, submission 06:00 the day before the
    // publication at 12:00; the three delays to the minute.
    EXPECT_EQ(feed_entry_summary(record),
              "Publikation minus erste Beobachtung 35:00, minus letzte Beobachtung 33:00, minus letzte Einsendung "
              "30:00 (Stunden:Minuten)");
    // Clearing both submission fields leaves '-' in place of that delay, while the rest of the
    // summary stays.
    record.last_submission_datetime.reset();
    record.days_pub_minus_last_submission.reset();
    EXPECT_TRUE(feed_entry_summary(record).ends_with("minus letzte Einsendung - (Stunden:Minuten)"));
}

TEST(NewsFeed, FeedReaderReadsTheEntriesOfTheRecords) {
    TempProgramFolder folder;
    ScopedEnv site("ORVANTA_WEBSITE_URL", "https://orvanta.example.org/");
    std::vector<CacheRecord> records{web_record("2026-K10", 20), web_record("2026-K11", 21),
                                     web_record("2026-K12", 22)};
    // Names full of XML special characters, and in K12 a control byte that XML does not allow,
    // test the escaping.
    records[1].object_name = "2026 KÄ1 <Tom & \"Jerry\"> 'Ö'";
    records[2].object_name = "Komet ]]> & <![CDATA[ \x01";
    records[2].link.clear();  // the circular's address from its identifier
    CacheRecord beyond = web_record("2026-K13", 23);
    beyond.days_pub_minus_first = 3.5;  // not published, not in the feed
    records.push_back(beyond);
    WebsiteBuildOptions options;
    options.records = records;
    options.stats = RunStatistics{};
    build({}, options);

    const fs::path feed = folder / "website/feed.xml";
    const std::string xml = file_text(feed);
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\""));
    // Apostrophes are escaped as &#x27; besides the usual entities.
    EXPECT_NE(xml.find("<title>2026 KÄ1 &lt;Tom &amp; &quot;Jerry&quot;&gt; &#x27;Ö&#x27; (MPEC 2026-K11)</title>"),
              std::string::npos);
    // Every page names the feed in its head and its navigation.
    for (const char* page : {"index.html", "grafiken.html", "datenstand.html", "hilfe.html", "stationen.html"}) {
        const std::string html = file_text(folder / "website" / page);
        EXPECT_NE(html.find("<link rel=\"alternate\" type=\"application/atom+xml\" title=\"Orvanta: neue MPECs\" "
                            "href=\"feed.xml\"></head>"),
                  std::string::npos)
            << page;
        EXPECT_NE(html.find("<a class=\"sub\" href=\"feed.xml\">Feed (Atom)</a>"), std::string::npos) << page;
    }

    // Skips from here when Python or feedparser is missing; the file checks above have already
    // run.
    REQUIRE_FEEDPARSER(read, feed, folder.path());
    // bozo is feedparser's flag for a feed it could not read cleanly.
    EXPECT_FALSE(read["bozo"].get<bool>()) << read["bozo_exception"];
    EXPECT_EQ(read["version"], "atom10");
    EXPECT_EQ(read["title"], "Orvanta: neue MPECs");
    EXPECT_EQ(read["id"], "tag:orvanta.example.org,2026:feed");
    EXPECT_EQ(read["updated"], "2026-05-22T12:00:00Z");  // the newest publication
    // With the site address set, the self and alternate links are absolute.
    EXPECT_EQ(read["links"], Json::parse(R"([["self", "application/atom+xml", "https://orvanta.example.org/feed.xml"],
                                            ["alternate", "text/html", "https://orvanta.example.org/"]])"));

    // Newest first, one entry per published record, each as the records say.
    const Json& entries = read["entries"];
    ASSERT_EQ(entries.size(), 3u);
    // Newest first: K12, K11, K10, with K13 left out because it is not published.
    const std::vector<const CacheRecord*> expected{&records[2], &records[1], &records[0]};
    for (size_t i = 0; i < expected.size(); ++i) {
        const CacheRecord& record = *expected[i];
        SCOPED_TRACE(record.mpec);
        const Json& entry = entries[i];
        EXPECT_EQ(entry["id"], "tag:orvanta.example.org,2026:mpec:" + record.mpec);
        EXPECT_EQ(entry["updated"], *record.publication_datetime);
        EXPECT_EQ(entry["published"], *record.publication_datetime);
        // Characters 8 and 9 of the ISO timestamp are the day, for example '22' from
        // 2026-05-22T12:00:00Z.
        const auto day = std::stoi(record.publication_datetime->substr(8, 2));
        EXPECT_EQ(entry["updated_parsed"], Json::parse(fmt::format("[2026, 5, {}, 12, 0, 0]", day)));
        EXPECT_EQ(entry["summary"], feed_entry_summary(record));
    }
    // feedparser hands back the title unescaped, so it must equal the name as stored.
    EXPECT_EQ(entries[1]["title"], "2026 KÄ1 <Tom & \"Jerry\"> 'Ö' (MPEC 2026-K11)");
    // Each entry leads to the MPEC's page on the website and names the circular at the MPC.
    EXPECT_EQ(entries[1]["link"], "https://orvanta.example.org/mpec/2026-K11.html");
    EXPECT_EQ(entries[1]["links"], Json::parse(R"([["alternate", "text/html", "https://orvanta.example.org/mpec/2026-K11.html"],
                                                  ["related", "text/html", ")" + records[1].link + R"("]])"));
    // A character XML does not allow becomes the replacement character.
    EXPECT_EQ(entries[0]["title"], "Komet ]]> & <![CDATA[ \xEF\xBF\xBD (MPEC 2026-K12)");
    EXPECT_EQ(entries[0]["link"], "https://orvanta.example.org/mpec/2026-K12.html");
    // K12 had its link cleared, so its related link is derived from the MPEC.
    EXPECT_EQ(entries[0]["links"][1][2], "https://minorplanetcenter.net/mpec/K26/K26K12.html");
    for (const Json& entry : entries) {
        // Stripping the site address leaves the page's path under website/, and that page must
        // have been written.
        const std::string page = entry["link"].get<std::string>().substr(std::string("https://orvanta.example.org/").size());
        EXPECT_TRUE(fs::exists(folder / "website" / page)) << page;
    }
    EXPECT_EQ(entries[2]["summary"],
              "Publikation minus erste Beobachtung 35:00, minus letzte Beobachtung 33:00, minus letzte Einsendung "
              "30:00 (Stunden:Minuten)");

    // A later build with one more match: the entries already there keep their ids.
    records.push_back(web_record("2026-K14", 25));
    options.records = records;
    build({}, options);
    const std::string rebuilt = file_text(feed);
    for (const char* mpec : {"2026-K10", "2026-K11", "2026-K12"}) {
        EXPECT_NE(rebuilt.find(fmt::format("<id>tag:orvanta.example.org,2026:mpec:{}</id>", mpec)), std::string::npos)
            << mpec;
    }
    EXPECT_NE(rebuilt.find("<updated>2026-05-25T12:00:00Z</updated>"), std::string::npos);
}

TEST(NewsFeed, EmptySiteGivesAValidFeedWithoutEntries) {
    TempProgramFolder folder;
    // Called directly with no records, so the updated time is the one passed in rather than a
    // publication.
    const std::string xml = news_feed_xml({}, "https://orvanta.example.org", parse_iso_datetime("2026-05-25T14:03:00Z"));
    EXPECT_NE(xml.find("<updated>2026-05-25T14:03:00Z</updated>"), std::string::npos);
    EXPECT_NE(xml.find("href=\"https://orvanta.example.org/feed.xml\""), std::string::npos);
    EXPECT_EQ(xml.find("<entry>"), std::string::npos);
    // Written to a file only so that feedparser can read it.
    write_file_atomic(folder / "feed.xml", xml);
    REQUIRE_FEEDPARSER(read, folder / "feed.xml", folder.path());
    EXPECT_FALSE(read["bozo"].get<bool>()) << read["bozo_exception"];
    EXPECT_EQ(read["version"], "atom10");
    EXPECT_EQ(read["entries"], Json::array());
}

}  // namespace
}  // namespace orvanta
