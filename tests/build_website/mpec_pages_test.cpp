// The page of every published MPEC: its name from the MPEC alone, what it shows, the links that
// lead to it from the table and the feed, and the folder replaced whole at every build.
#include "build_website/mpec_pages.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "build_website/staged_folder.hpp"
#include "build_website/website_build.hpp"
#include "build_website/website_pages.hpp"
#include "core/file_io.hpp"
#include "tests/build_website/website_test_support.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::count_of;
using testing::file_text;
using testing::ScopedEnv;
using testing::TempProgramFolder;
using testing::web_record;

// True when part occurs anywhere in text; the page checks below test fragments of the generated
// HTML this way, so the markup around them may change without failing them.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Options for one build that differ only in the records, with default-constructed statistics. The
// vector is taken by value, so a caller passing a named vector keeps it for a later build, as the
// first page test does.
WebsiteBuildOptions passed(std::vector<CacheRecord> records) {
    WebsiteBuildOptions options;
    options.records = std::move(records);
    options.stats = RunStatistics{};
    return options;
}

// The names are sorted because directory_iterator yields entries in no set order, and the
// comparisons against literal lists depend on that order. Only the folder's own entries are
// listed, not those of its subfolders.
std::vector<std::string> files_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// In these cases letters, digits, hyphens and dots stay as they are. Every other byte, the
// underscore included, becomes an underscore and two upper-case hex digits: a space gives _20, a
// slash _2F, and the two UTF-8 bytes of Ä give _C3_84. Dots are kept, but with the slash escaped
// '../x' cannot leave the mpec folder.
TEST(MpecPages, FileNamesFollowFromTheMpecAlone) {
    const struct {
        std::string mpec;
        std::string name;
    } cases[] = {
        {"2026-K12", "2026-K12.html"},
        {"2026-K123", "2026-K123.html"},
        {"2026 K12", "2026_20K12.html"},
        {"../x", ".._2Fx.html"},
        {"a_b", "a_5Fb.html"},  // the escape character escaped too: no two MPECs share a name
        {"Ä<\"", "_C3_84_3C_22.html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mpec_page_file_name(c.mpec), c.name) << c.mpec;
        // The link is the file name under mpec/, relative to the site root, which is how the table
        // and the feed reach the page.
        EXPECT_EQ(mpec_page_link(c.mpec), "mpec/" + c.name) << c.mpec;
    }
}

// Four records go in: two plain ones, a second copy of the first MPEC under another name, and one
// that is not published. Only two pages may come out.
TEST(MpecPages, OnePagePerPublishedMpecWithItsFactsAndLinks) {
    TempProgramFolder folder;
    // The second argument shows up as the day of publication: 21 gives the 2026-05-21 12:00 UT
    // checked on the page below.
    std::vector<CacheRecord> records{web_record("2026-K10", 20), web_record("2026-K11", 21)};
    // Every change through this reference comes before the push_backs below, which may reallocate
    // the vector and would leave the reference dangling.
    CacheRecord& detailed = records[1];
    detailed.object_name = "2026 KA1 <\"neu\">";
    detailed.title = "MPEC 2026-K11 : 2026 KA1";
    // Two submissions and one element that is not an object. The first row's stations G96, G96,
    // 703 must appear once each as 'G96, 703' with rms 0.31. The second row's null rms becomes '-'
    // and its 2.0 hours become '02:00'.
    detailed.discovery_residual_table = Json::parse(R"([
        {"submitted_at": "2026-05-20T04:00:00Z", "hours_since_first_submission": 0.0, "observation_count": 3,
         "residual_rms": 0.31, "observations": [{"station": "G96"}, {"station": "G96"}, {"station": "703"}]},
        {"submitted_at": "2026-05-20T06:00:00Z", "hours_since_first_submission": 2.0, "observation_count": 1,
         "residual_rms": null, "observations": [{"station": "G96"}]},
        "kein Objekt"])");
    detailed.link.clear();  // the MPC's address follows from the MPEC
    // Copied from the first record and appended after the originals, so the first record of
    // 2026-K10 comes earlier in the list than this one.
    CacheRecord twice = records[0];
    twice.object_name = "zweimal";
    records.push_back(twice);
    CacheRecord beyond = web_record("2026-K13", 23);
    beyond.days_pub_minus_first = 3.5;  // not published: no page
    records.push_back(beyond);
    // The pages land under the temporary program folder and are read below from folder /
    // "website".
    build({}, passed(records));

    // Exactly two files: the duplicate MPEC adds none, and the unpublished 2026-K13 gets none.
    EXPECT_EQ(files_in(folder / "website/mpec"), (std::vector<std::string>{"2026-K10.html", "2026-K11.html"}));
    // The first record of an MPEC listed twice gives its page.
    EXPECT_FALSE(contains(file_text(folder / "website/mpec/2026-K10.html"), "zweimal"));

    const std::string page = file_text(folder / "website/mpec/2026-K11.html");
    // The object name HTML-escaped and followed by the MPEC; the same text is used in the title,
    // the description and the h2 below.
    const std::string heading = "2026 KA1 &lt;&quot;neu&quot;&gt; (MPEC 2026-K11)";
    // Worked delays: publication 2026-05-21 12:00 minus first observation 2026-05-20 01:00 is
    // 35:00, and minus the last submission at 06:00 the day before is 30:00.
    EXPECT_TRUE(page.starts_with("<!doctype html><html lang=\"de\"><head><meta charset=\"utf-8\"><meta "
                                 "name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
                                 heading + " · Orvanta</title><meta name=\"description\" content=\"" + heading +
                                 ", veröffentlicht 2026-05-21 12:00 UT. Publikation minus erste Beobachtung 35:00, "
                                 "minus letzte Beobachtung 33:00, minus letzte Einsendung 30:00 "
                                 "(Stunden:Minuten)\">"));
    // The shared style sheet, icons, feed and navigation one folder up.
    EXPECT_TRUE(contains(page, "<link rel=\"icon\" href=\"../favicon.svg\" type=\"image/svg+xml\">"));
    // Pages sit one folder below the site root, so shared files are reached with ../ and no style
    // is inlined.
    EXPECT_TRUE(contains(page, "<link rel=\"stylesheet\" href=\"../style.css\">"));
    EXPECT_FALSE(contains(page, "<style>"));
    EXPECT_TRUE(contains(page, "href=\"../feed.xml\"></head>"));
    EXPECT_TRUE(contains(page, "<a class=\"sub\" href=\"../grafiken.html\">Grafiken</a>"));
    // The single stylesheet written at the site root is exactly page_css().
    EXPECT_EQ(file_text(folder / "website/style.css"), std::string(page_css()));

    // The MPC address the page must show even though the record's link was cleared.
    const std::string mpc = "https://minorplanetcenter.net/mpec/K26/K26K11.html";
    const std::string rows[] = {
        "<p><a href=\"../index.html#tabelle\">Zurück zur Tabelle</a> · <a href=\"" + mpc +
            "\">MPEC beim MPC</a></p><h2>" + heading + "</h2>",
        "<tr><th>MPEC</th><td><a href=\"" + mpc + "\">2026-K11</a></td></tr>",
        "<tr><th>Titel</th><td>MPEC 2026-K11 : 2026 KA1</td></tr>",
        "<tr><th>Temporäre Bezeichnungen</th><td>C011X1, ZTF0ABC</td></tr>",
        "<tr><th>Publikation</th><td>2026-05-21 12:00 UT</td></tr>",
        "<tr><th>Erste Beobachtung</th><td>2026-05-20 01:00 UT</td></tr>",
        "<tr><th>Letzte Einsendung (WAMO)</th><td>2026-05-20 06:00 UT</td></tr>",
        "<tr><th>Entdeckungsstation</th><td>G96</td></tr>",
        "<tr><th>Publikation minus erste Beobachtung</th><td>35:00</td></tr>",
        "<tr><th>Publikation minus letzte Beobachtung</th><td>33:00</td></tr>",
        "<tr><th>Publikation minus letzte Einsendung</th><td>30:00</td></tr>",
        "<tr><th>RMS der Residuen (Bogensekunden)</th><td>0.42</td></tr>",
        "<tr><th>U-Wert (Unc.)</th><td>3.10</td></tr>",
        "<tr><th>U-Wert aus dem MPEC (UncM)</th><td>2.00</td></tr>",
        "<tr><td>2026-05-20 04:00 UT</td><td>00:00</td><td>3</td><td>G96, 703</td><td>0.31</td></tr>",
        "<tr><td>2026-05-20 06:00 UT</td><td>02:00</td><td>1</td><td>G96</td><td>-</td></tr>",
        // A row that is no object is shown empty rather than breaking the page.
        "<tr><td>-</td><td>-</td><td>-</td><td>-</td><td>-</td></tr>",
    };
    // Each row is looked for on its own, so the test does not fix the order of the rows on the
    // page.
    for (const std::string& row : rows) EXPECT_TRUE(contains(page, row)) << row;
    EXPECT_FALSE(contains(page, "Eigene Stationen"));  // no own stations set
    // The raw name must not survive anywhere on the page, not just in the heading.
    EXPECT_FALSE(contains(page, "<\"neu\">"));

    // Without WAMO rows the page says so.
    EXPECT_TRUE(contains(file_text(folder / "website/mpec/2026-K10.html"),
                         "<p>Für den Entdeckungsblock dieses MPEC liegen keine WAMO-Einsendungen vor.</p>"));

    // The table's MPEC cell and the feed's entries lead here.
    const std::string index = file_text(folder / "website/index.html");
    // The table cell sorts by the MPEC text and links relative to index.html.
    EXPECT_TRUE(contains(index, "<td data-sort=\"2026-K11\"><a href=\"mpec/2026-K11.html\">2026-K11</a></td>"));
    const std::string feed = file_text(folder / "website/feed.xml");
    // No site address is set here, so the feed's link to the page stays relative while the MPC
    // link is absolute.
    EXPECT_TRUE(contains(feed, "<link rel=\"alternate\" type=\"text/html\" href=\"mpec/2026-K11.html\"/>\n"
                               "    <link rel=\"related\" type=\"text/html\" href=\"" + mpc + "\"/>"));

    // A later build without 2026-K10: its page goes, the other keeps its name.
    build({}, passed({records[1]}));
    // The mpec folder is replaced, not added to: the page of the dropped MPEC is gone.
    EXPECT_EQ(files_in(folder / "website/mpec"), (std::vector<std::string>{"2026-K11.html"}));
}

TEST(MpecPages, OwnStationsSectionWhenStationsAreSet) {
    TempProgramFolder folder;
    // ScopedEnv sets the variable for this test only; the comma-separated list is echoed on the
    // page as given.
    ScopedEnv stations{"ORVANTA_STATIONS", "G96, 703"};
    build({}, passed({web_record("2026-K10")}));
    // No cached page: no own observations to show, but the section says which stations were looked for.
    EXPECT_TRUE(contains(file_text(folder / "website/mpec/2026-K10.html"),
                         "<h2 id=\"eigene\">Eigene Stationen</h2><p>Keine Beobachtung der eigenen Stationen (G96, "
                         "703) in diesem MPEC.</p>"));
}

TEST(MpecPages, SiteAddressGivesCanonicalLinksPreviewAndSitemap) {
    TempProgramFolder folder;
    // With a site address, every link meant for the outside becomes absolute under it. The address
    // has no trailing slash, and the root URL below gains one.
    ScopedEnv site{"ORVANTA_WEBSITE_URL", "https://orvanta.example.org/neo"};
    build({}, passed({web_record("2026-K10")}));

    const std::string index = file_text(folder / "website/index.html");
    const std::string expected[] = {
        "<link rel=\"canonical\" href=\"https://orvanta.example.org/neo/\">",
        "<meta property=\"og:url\" content=\"https://orvanta.example.org/neo/\">",
        "<meta property=\"og:image\" content=\"https://orvanta.example.org/neo/plots/publ-eins-uncm.png\">",
        "<meta name=\"twitter:card\" content=\"summary_large_image\">",
        "<meta name=\"twitter:image\" content=\"https://orvanta.example.org/neo/plots/publ-eins-uncm.png\">",
    };
    // The canonical, Open Graph and Twitter tags of the index all point into the site address, and
    // the preview image points to a plot under plots/.
    for (const std::string& tag : expected) EXPECT_TRUE(contains(index, tag)) << tag;
    EXPECT_TRUE(contains(file_text(folder / "website/mpec/2026-K10.html"),
                         "<link rel=\"canonical\" href=\"https://orvanta.example.org/neo/mpec/2026-K10.html\">"));
    // The feed's alternate link becomes absolute as well.
    EXPECT_TRUE(contains(file_text(folder / "website/feed.xml"),
                         "<link rel=\"alternate\" type=\"text/html\" "
                         "href=\"https://orvanta.example.org/neo/mpec/2026-K10.html\"/>"));

    const std::string sitemap = file_text(folder / "website/sitemap.xml");
    EXPECT_TRUE(sitemap.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<urlset "
                                    "xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                                    "  <url><loc>https://orvanta.example.org/neo/</loc></url>\n"
                                    "  <url><loc>https://orvanta.example.org/neo/grafiken.html</loc></url>\n"));
    EXPECT_TRUE(contains(sitemap, "  <url><loc>https://orvanta.example.org/neo/mpec/2026-K10.html</loc></url>\n"
                                  "</urlset>\n"));
    // The count pins the sitemap to six entries, so a page added to it or dropped from it fails
    // here.
    EXPECT_EQ(count_of(sitemap, "<url>"), 6u);
}

TEST(StagedFolder, ReplacesTheFolderWholeOrLeavesItAsItWas) {
    TempProgramFolder folder;
    const fs::path target = folder / "seiten";
    // The old folder's content, written before any staging; each step below checks whether the
    // target still holds only this file.
    write_file_atomic(target / "alt.html", "alt");
    {
        StagedFolder staged(target);
        staged.write("neu.html", "neu");
        // Until the commit the old folder stands unchanged.
        EXPECT_EQ(files_in(target), (std::vector<std::string>{"alt.html"}));
    }
    // Not committed: the old folder stays, the new one is gone.
    EXPECT_EQ(files_in(target), (std::vector<std::string>{"alt.html"}));
    // Entries beside the target that start with '.seiten.' are staging folders, and none may
    // remain once an uncommitted StagedFolder is destroyed.
    for (const std::string& name : files_in(folder.path())) EXPECT_FALSE(name.starts_with(".seiten.")) << name;

    // A new folder left by a build that is gone is cleared away by the next one.
    fs::create_directories(folder / ".seiten.neu.999999999");
    // The next StagedFolder must clear away that leftover: the check after the commit finds no
    // '.seiten.' entry at all.
    StagedFolder staged(target);
    staged.write("a.html", "A");
    staged.write("b.html", "B");
    // The commit puts exactly the staged files in place, and alt.html from before is no longer
    // there.
    staged.commit();
    EXPECT_EQ(files_in(target), (std::vector<std::string>{"a.html", "b.html"}));
    EXPECT_EQ(file_text(target / "b.html"), "B");
    for (const std::string& name : files_in(folder.path())) EXPECT_FALSE(name.starts_with(".seiten.")) << name;

    // A name that cannot be written fails with the system's error.
    StagedFolder failing(target);
    EXPECT_THROW(failing.write("fehlt/x.html", "x"), fs::filesystem_error);
}

}  // namespace
}  // namespace orvanta
