/*
 * These tests check the helpers that build HTML reports inside a temporary program folder: how a
 * title becomes a file name in reports/, the page frame that escapes its title around an unchanged
 * body, and how paths are shown relative to the program folder. Links to local files are checked
 * too, including their percent-encoded file URIs and the marker for missing targets. The language
 * setting changes the frame's lang attribute and its few words, and writing a report replaces the
 * file whole without leaving anything beside it.
 */
#include "formatting/html_report.hpp"

#include <gtest/gtest.h>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "formatting/value_format.hpp"
#include "tests/support/language_scope.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramFolder;

// Every character outside letters, digits, ".", "-" and "_" becomes "_", runs collapse to one
// underscore, and underscores are trimmed at both ends. A name left empty becomes "report". For
// example, "WAMO Berichte!" gives "WAMO_Berichte", and the slashes of "../../etc/passwd" become
// underscores, so the result stays one name inside reports.
TEST(HtmlReport, ReportFilesAreNamedInTheReportFolder) {
    TempProgramFolder folder;
    const std::pair<const char*, const char*> cases[] = {
        {"WAMO Berichte!", "WAMO_Berichte.html"},
        {"?!* ", "report.html"},
        {"", "report.html"},
        {"validierung", "validierung.html"},
        {"_a b_", "a_b.html"},
        {"../../etc/passwd", ".._.._etc_passwd.html"},
        {"wamo_report_2026.K12-b", "wamo_report_2026.K12-b.html"},
    };
    for (const auto& [name, file] : cases) {
        EXPECT_EQ(html_report_path(name), folder.path() / "reports" / file) << name;
    }
}

// The title escapes &, <, >, " and ' as entities in both title and h1, while the body is inserted
// as given. The default language gives lang="de".
TEST(HtmlReport, PageFrameEscapesTheTitleAndKeepsTheBody) {
    const std::string page = html_page("Bericht <A&B> \"x\" 'y'", "<p>fertig &amp; gut</p>");
    const std::string title = "Bericht &lt;A&amp;B&gt; &quot;x&quot; &#x27;y&#x27;";
    EXPECT_EQ(page, "<!doctype html><html lang=\"de\"><meta charset=\"utf-8\"><title>" + title +
                        "</title><style>body{font-family:Segoe UI,Arial,sans-serif;margin:24px;color:#17212b;"
                        "background:#f7f8fa}h1{font-size:22px;margin:0 0 18px}h2{font-size:17px;margin:26px 0 8px}"
                        "table{border-collapse:collapse;background:white}th,td{border:1px solid #ccd3da;"
                        "padding:5px 7px;vertical-align:top}th{background:#eef2f6}td.num{text-align:right}"
                        "a{color:#075a9c}.missing{color:#a33}pre{background:white;border:1px solid #ccd3da;"
                        "padding:12px;overflow:auto}</style><body><h1>" +
                        title + "</h1><p>fertig &amp; gut</p></body></html>");
}

// The expected paths show ".." resolved and nonexistent files still made relative. A path through
// a link is shown by its target, and paths outside the folder, including "/", appear unchanged.
TEST(HtmlReport, PathsAreShownRelativeToTheProgramFolder) {
    TempProgramFolder folder;
    fs::create_directories(folder / "cache");
    write_file_atomic(folder / "cache/mpec_cache.json", "{}");
    const fs::path outside = fs::temp_directory_path() / "orvanta-outside-report.txt";
    // A link from outside into the program folder is shown by where it leads.
    const fs::path via_link = folder.path().string() + "-link";
    // Any link left from an earlier run is removed first, because create_directory_symlink fails
    // if the path exists.
    fs::remove(via_link);
    fs::create_directory_symlink(folder / "cache", via_link);

    const std::pair<fs::path, std::string> cases[] = {
        {folder / "cache", "cache"},
        {folder / "cache/mpec_cache.json", "cache/mpec_cache.json"},
        {folder / "cache/../reports/x.html", "reports/x.html"},
        {folder / "reports/not_written_yet.html", "reports/not_written_yet.html"},
        {via_link / "mpec_cache.json", "cache/mpec_cache.json"},
        {outside, outside.string()},
        {"/", "/"},
    };
    for (const auto& [path, shown] : cases) EXPECT_EQ(display_path(path), shown) << path;
    fs::remove(via_link);
}

TEST(HtmlReport, LinksToLocalFilesMarkMissingOnes) {
    TempProgramFolder folder;
    fs::create_directories(folder / "cache");
    write_file_atomic(folder / "cache/mpec_cache.json", "{}");
    write_file_atomic(folder / "reports/a b&c.html", "x");
    // The file is written and then removed so that reports/ exists while this file does not.
    write_file_atomic(folder / "reports/gelöscht.html", "x");
    fs::remove(folder / "reports/gelöscht.html");
    const std::string root_uri = "file://" + folder.path().string();

    struct Case {
        fs::path path;
        std::optional<std::string> label;
        std::string html;
    };
    const Case cases[] = {
        {folder / "cache", std::nullopt, "<a href=\"" + root_uri + "/cache\">cache</a>"},
        {folder / "cache/mpec_cache.json", std::nullopt,
         "<a href=\"" + root_uri + "/cache/mpec_cache.json\">cache/mpec_cache.json</a>"},
        {folder / "cache/mpec_cache.json", "Bericht", "<a href=\"" + root_uri + "/cache/mpec_cache.json\">Bericht</a>"},
        {folder / "cache/mpec_cache.json", "", "<a href=\"" + root_uri + "/cache/mpec_cache.json\">cache/mpec_cache.json</a>"},
        {folder / "reports/a b&c.html", "<Bericht & \"Liste\">",
         "<a href=\"" + root_uri + "/reports/a%20b%26c.html\">&lt;Bericht &amp; &quot;Liste&quot;&gt;</a>"},
        {folder / "reports/gelöscht.html", std::nullopt, "<span class=\"missing\">reports/gelöscht.html fehlt</span>"},
        {folder / "reports/<neu>.html", "Neu & alt", "<span class=\"missing\">Neu &amp; alt fehlt</span>"},
    };
    for (const auto& c : cases) EXPECT_EQ(html_file_link(c.path, c.label), c.html) << c.path;
    EXPECT_EQ(file_uri(folder / "reports/gelöscht.html"), root_uri + "/reports/gel%C3%B6scht.html");
}

// The frame names the language of its texts, and the few words of this layer follow it.
TEST(HtmlReport, EnglishPageFrameMissingMarkAndYesNo) {
    // In English the frame says lang="en" and the missing marker says "missing". x.html is never
    // written, so it is missing.
    TempProgramFolder folder;
    const InLanguage english(Language::english);
    EXPECT_TRUE(html_page("T", "").starts_with("<!doctype html><html lang=\"en\">"));
    EXPECT_EQ(html_file_link(folder / "reports/x.html", "Report"), "<span class=\"missing\">Report missing</span>");
    EXPECT_EQ(yes_no(true), "yes");
    EXPECT_EQ(yes_no(false), "no");
}

// The file name comes from the ASCII title, while the page title keeps its umlaut. The second
// write must replace the first completely.
TEST(HtmlReport, WritesTheWholePageAtomically) {
    TempProgramFolder folder;
    const fs::path path = html_report_path("Validierung & Pruefung");
    EXPECT_EQ(write_html_report(path, "Validierung & Prüfung", "<p>alt</p>"), path);
    EXPECT_EQ(write_html_report(path, "Validierung & Prüfung", "<p>neu</p>"), path);
    EXPECT_EQ(read_text_file(path), html_page("Validierung & Prüfung", "<p>neu</p>"));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "reports")) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left beside the report";
}

}  // namespace
}  // namespace orvanta
