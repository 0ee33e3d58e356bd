// The website in English: the same site as in German, file for file, with every text of the
// builder in English and the pages and the feed saying so; what others read (the snapshot, the
// file names, the feed's entry ids) the same in both languages.
#include <gtest/gtest.h>

#include <set>

#include "build_website/png_plots.hpp"
#include "build_website/website_build.hpp"
#include "core/file_io.hpp"
#include "core/language.hpp"
#include "record_store/cache_store.hpp"
#include "tests/build_website/website_test_support.hpp"
#include "tests/support/catalogue_texts.hpp"
#include "tests/support/language_scope.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::count_of;
using testing::file_text;
using testing::TempProgramFolder;
using testing::web_record;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The website builder's texts in po/de.po whose German differs from the English id.
std::vector<testing::GermanText> builder_german_texts() {
    return testing::german_texts_of(fs::path(ORVANTA_SOURCE_DIR) / "po/de.po", "build_website/");
}

// The pieces of a German text that the page shows as they are: between placeholders and tags.
std::vector<std::string> shown_pieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::string piece;
    const auto flush = [&] {
        const size_t first = piece.find_first_not_of(" .,;:");
        const size_t last = piece.find_last_not_of(" .,;:");
        if (first != std::string::npos) pieces.push_back(piece.substr(first, last - first + 1));
        piece.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "{}") == 0) {
            flush();
            ++i;
        } else if (text[i] == '<') {
            flush();
            i = text.find('>', i);
            if (i == std::string::npos) break;
        } else {
            piece += text[i];
        }
    }
    flush();
    return pieces;
}

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}

// Where `piece` stands in `text` as words of their own (no letter right before or after it).
bool has_words(const std::string& text, const std::string& piece) {
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        const bool starts = at == 0 || !is_letter(text[at - 1]) || !is_letter(piece.front());
        const size_t end = at + piece.size();
        const bool ends = end == text.size() || !is_letter(text[end]) || !is_letter(piece.back());
        if (starts && ends) return true;
    }
    return false;
}

// Every file below the website, by its path there.
std::set<std::string> site_files(const TempProgramFolder& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder / "website")) {
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder / "website").string());
    }
    return files;
}

Json snapshot_without_time(const TempProgramFolder& folder) {
    Json data = parse_json(file_text(folder / "website/data/orvanta.json"));
    data.erase("generated_at");
    return data;
}

// The feed's entry ids in order.
std::vector<std::string> entry_ids(const std::string& feed) {
    std::vector<std::string> ids;
    for (size_t at = feed.find("<entry>"); at != std::string::npos; at = feed.find("<entry>", at + 1)) {
        const size_t open = feed.find("<id>", at) + 4;
        ids.push_back(feed.substr(open, feed.find("</id>", open) - open));
    }
    return ids;
}

TEST(WebsiteInEnglish, EveryPageAndTheFeedInEnglishWithTheSameFilesAndData) {
    TempProgramFolder folder;
    std::vector<CacheRecord> records{web_record("2026-K10"), web_record("2026-K11", 22), web_record("2026-K12", 24)};
    records[1].discovery_residual_table = Json::array(
        {Json{{"submitted_at", "2026-05-21T06:00:00Z"},
              {"hours_since_first_submission", 0.0},
              {"observation_count", 4},
              {"observations", Json::array({Json{{"station", "G96"}, {"observed_at", "2026-05-21T03:00:00Z"}}})}}});
    write_cache(records, read_run_statistics(Json{
                             {"recent_mpecs_scanned", 40}, {"cached_mpec_pages", 40}, {"matched_mpecs_cached", 3}}));

    build();
    const std::set<std::string> german_files = site_files(folder);
    const Json german_snapshot = snapshot_without_time(folder);
    const std::string german_feed = file_text(folder / "website/feed.xml");
    const std::string german_plot = file_text(folder / "website/plots/publikationsdatum-uncm.png");
    {
        const InLanguage english(Language::english);
        build();
    }

    // What others read stays: the files and their names, the snapshot, the feed's entry ids.
    EXPECT_EQ(site_files(folder), german_files);
    EXPECT_EQ(snapshot_without_time(folder), german_snapshot);
    const std::string feed = file_text(folder / "website/feed.xml");
    EXPECT_EQ(entry_ids(feed), entry_ids(german_feed));
    EXPECT_EQ(entry_ids(feed).size(), 3u);
    // The snapshot keeps the German WAMO status; the pages show it in English.
    EXPECT_EQ(snapshot_without_time(folder)["records"][0]["wamo_status"], "teilweise");
    if (png_drawing_available()) {
        EXPECT_NE(file_text(folder / "website/plots/publikationsdatum-uncm.png"), german_plot);
    }

    const std::vector<std::string> pages{"index.html", "grafiken.html",      "stationen.html",    "datenstand.html",
                                         "hilfe.html", "mpec/2026-K10.html", "mpec/2026-K11.html"};
    std::vector<std::pair<std::string, std::string>> shown;
    for (const std::string& page : pages) {
        const std::string html = file_text(folder / "website" / page);
        EXPECT_TRUE(html.starts_with("<!doctype html><html lang=\"en\"><head>")) << page;
        EXPECT_TRUE(contains(html, "<meta property=\"og:locale\" content=\"en_US\">")) << page;
        EXPECT_TRUE(contains(html,
                             "<label for=\"menu\" class=\"menu-button\">Menu</label><div class=\"links\"><div "
                             "class=\"group\">Analysis</div><a class=\"sub\" href=\"") &&
                    contains(html, "title=\"Orvanta: new MPECs\""))
            << page;
        // The station page's tables are the station statistics' own (reporting/); its texts are
        // checked below.
        if (page != "stationen.html") shown.emplace_back(page, html);
    }
    shown.emplace_back("feed.xml", feed);

    // The English texts stand where the German ones stood.
    const std::string index = file_text(folder / "website/index.html");
    EXPECT_TRUE(contains(index, "<div><strong>3</strong><br>matches in the cache</div>"));
    EXPECT_TRUE(contains(index,
                         "<th data-type=\"text\" title=\"Official IAU designation from the MPC assignment.\">"
                         "Object</th>"));
    EXPECT_TRUE(contains(index, "Intl.Collator(\"en\", {numeric: true"));
    EXPECT_TRUE(contains(file_text(folder / "website/grafiken.html"), "<span>Obs. vs UncM</span>"));
    EXPECT_TRUE(contains(file_text(folder / "website/datenstand.html"), "<tr><th>Hit rate</th><td>3/40 ("));
    const std::string stations = file_text(folder / "website/stationen.html");
    EXPECT_TRUE(contains(stations, "<title>Orvanta stations</title>"));
    EXPECT_TRUE(contains(stations,
                         "<h2 id=\"stationen\">Stations</h2><p>How fast does the MPC publish the objects of "
                         "each discovery station"));
    EXPECT_TRUE(contains(stations,
                         "title=\"Open the plot in full size\"><span>Publication minus last submission: "
                         "monthly median with quartiles</span>"));
    const std::string k11 = file_text(folder / "website/mpec/2026-K11.html");
    EXPECT_TRUE(contains(k11, "<tr><th>Publication minus last submission</th><td>30:00</td></tr>"));
    EXPECT_TRUE(contains(k11, "<th>Submission (UT)</th><th>Hours after the first submission</th>"));
    EXPECT_TRUE(contains(feed,
                         "<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:lang=\"en\">\n  <title>Orvanta: new "
                         "MPECs</title>"));
    EXPECT_EQ(count_of(feed,
                       "<summary>Publication minus first observation 35:00, minus last observation 33:00, "
                       "minus last submission 30:00 (hours:minutes)</summary>"),
              3u);

    // The WAMO status the snapshot keeps in German reads in English in the table and on the page.
    EXPECT_TRUE(contains(index, "partial</td>"));
    for (const auto& [name, content] : shown) EXPECT_FALSE(has_words(content, "teilweise")) << name;

    // None of the builder's German texts is left, but for names that the English has too.
    const auto german = builder_german_texts();
    ASSERT_GE(german.size(), 100u) << "po/de.po unreadable?";
    for (const auto& [id, text] : german) {
        for (const std::string& piece : shown_pieces(text)) {
            if (piece.size() < 4) continue;      // "Mai", "Okt": too short to tell from other words
            if (has_words(id, piece)) continue;  // "trksub", "Where Are My Observations"
            for (const auto& [name, content] : shown) EXPECT_FALSE(has_words(content, piece)) << name << ": " << piece;
        }
    }
}

TEST(WebsiteInEnglish, GermanTextsOfTheCatalogueAreFoundInTheGermanSite) {
    // The check above would pass on an empty page: the same pieces are found in the German site.
    TempProgramFolder folder;
    build();
    std::string all;
    for (const char* page : {"index.html", "grafiken.html", "datenstand.html", "hilfe.html", "feed.xml"}) {
        all += file_text(folder / "website" / page);
    }
    size_t found = 0;
    for (const auto& [id, text] : builder_german_texts()) {
        for (const std::string& piece : shown_pieces(text)) found += has_words(all, piece) && !has_words(id, piece);
    }
    EXPECT_GE(found, 60u);
    EXPECT_TRUE(has_words(all, "Zweck"));
    EXPECT_FALSE(has_words(all, "Zweckmäßig"));
}

}  // namespace
}  // namespace orvanta
