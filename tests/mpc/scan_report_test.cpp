// The scan report: its numbers, both tables, escaping of every inserted text, and the page as a
// browser builds it.
#include "mpc/scan_report.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_io.hpp"
#include "formatting/html_report.hpp"
#include "mpc/scan_resume.hpp"
#include "tests/support/language_scope.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

// Counts occurrences that do not overlap, resuming each search just past the previous match.
size_t count(const std::string& text, const std::string& part) {
    size_t found = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size())) ++found;
    return found;
}

// Builds `number` entries running from K{number} down to K01, newest first like the scan's list.
// Identifiers are zero-padded, titles are not: "2026-K07" has the title "2026 K7".
std::vector<RecentMpec> entries(int number) {
    std::vector<RecentMpec> list;
    for (int i = number; i > 0; --i) {
        list.push_back({fmt::format("2026-K{:02d}", i), fmt::format("2026 K{}", i),
                        fmt::format("https://mpc.example/mpec/K26/K26K{:02d}.html", i), "2026 May 25"});
    }
    return list;
}

class ScanReport : public ::testing::Test {
protected:
    // Temporary program folder under which the report and the resume file are written and looked
    // up.
    testing::TempProgramFolder folder_;
};

TEST_F(ScanReport, NumbersAndEmptyTables) {
    // Called with the requested count, an optional date limit, the entries and the skipped items.
    // With no stop reason given, the report shows "-".
    const fs::path path = write_scan_report(200, std::nullopt, {}, {});
    EXPECT_EQ(path, folder_ / "reports/scanbericht.html");
    const std::string page = read_text_file(path);
    EXPECT_NE(page.find("<title>Orvanta Scanbericht</title>"), std::string::npos);
    EXPECT_NE(page.find("<p>Angefordert: 200<br>Geladen: 0<br>Datumsgrenze: -<br>Stop-Grund: -</p>"),
              std::string::npos);
    // The resume file is not there: marked as missing.
    EXPECT_NE(page.find("<p>Resume-Datei: <span class=\"missing\">cache/scan_resume.json fehlt</span></p>"),
              std::string::npos);
    EXPECT_NE(page.find("<h2>Übersprungene oder berechnete Vorgänger</h2><table><tr><th>MPEC</th><th>URL</th>"
                        "<th>Grund</th></tr><tr><td colspan=\"3\">Keine</td></tr></table>"),
              std::string::npos);
    EXPECT_NE(page.find("<h2>Letzte geladene MPECs</h2><table><tr><th>MPEC</th><th>URL</th><th>Datum</th>"
                        "<th>Titel</th></tr></table>"),
              std::string::npos);
}

// In English the report's own texts and the stop and skip reasons that the resume file keeps in
// German are shown in English; error messages of the pages and the data stay as they are.
TEST_F(ScanReport, EnglishShowsItsTextsAndTheStoredReasonsInEnglish) {
    const InLanguage english(Language::english);
    // The first reason is translated by the report, the second is a load error it also translates,
    // and the third is unknown and stays in German.
    const std::vector<ScanSkippedItem> skipped{
        {"2026-K12", "https://mpc.example/a.html", "Berechneter Vorgaenger nach Fehler bei 2026-K13"},
        {"2026-K11", "https://mpc.example/b.html", "Konnte URL nicht laden: https://mpc.example/b.html (HTTP 503)"},
        {"2026-K10", "https://mpc.example/c.html", "Ein unbekanntes Problem"}};
    const std::string page = read_text_file(write_scan_report(
        200, std::nullopt, entries(2), skipped, "MPEC-Kette endet nach 2026-K01; kein weiterer berechenbarer Vorgaenger."));
    for (const char* shown :
         {"<title>Orvanta scan report</title>", "Requested: 200<br>Loaded: 2<br>Date limit: -<br>",
          "Stop reason: MPEC chain ends after 2026-K01; no further computable predecessor.",
          "<h2>Skipped or computed predecessors</h2>", "<th>Reason</th>", "<h2>Last loaded MPECs</h2>",
          "<th>Date</th><th>Title</th>", "Computed predecessor after an error at 2026-K13",
          "Could not load URL: https://mpc.example/b.html (HTTP 503)", "Ein unbekanntes Problem"}) {
        EXPECT_NE(page.find(shown), std::string::npos) << shown;
    }
    // "Vorg" matches either spelling of the predecessor word. "Grund<" and "Datum<" match only the
    // header cells.
    for (const char* german : {"Angefordert", "Geladen", "Datumsgrenze", "Stop-Grund", "Resume-Datei", "Vorg",
                               "Grund<", "Datum<", "Titel", "Scanbericht", "Konnte"}) {
        EXPECT_EQ(page.find(german), std::string::npos) << german;
    }
}

TEST_F(ScanReport, AllSkippedItemsAndTheLastFiftyEntries) {
    std::vector<ScanSkippedItem> skipped;
    for (int i = 0; i < 600; ++i) skipped.push_back({fmt::format("2026-J{}", i), "https://x/", "Grund"});
    const auto list = entries(80);
    // The resume file is written first, so the report links to it instead of marking it missing.
    write_scan_resume(200, make_utc(2026, 5, 20), list, skipped, "Ende");
    const std::string page = read_text_file(write_scan_report(200, make_utc(2026, 5, 20), list, skipped, "Ende"));

    // The date limit is shown as "2026-05-20 00:00:00 UT".
    EXPECT_NE(page.find("Geladen: 80<br>Datumsgrenze: 2026-05-20 00:00:00 UT<br>Stop-Grund: Ende</p>"),
              std::string::npos);
    EXPECT_NE(page.find("Resume-Datei: " + html_file_link(folder_ / "cache/scan_resume.json") + "</p>"),
              std::string::npos);
    EXPECT_NE(page.find("<tr><td>2026-J0</td><td>https://x/</td><td>Grund</td></tr>"), std::string::npos);
    EXPECT_NE(page.find("<tr><td>2026-J599</td>"), std::string::npos);
    // All 600 skipped items are listed, although only the last 50 loaded entries are.
    EXPECT_EQ(count(page, "<tr><td>2026-J"), 600u);
    // The last 50 entries in list order: 2026-K50 down to 2026-K01.
    EXPECT_EQ(count(page, "<tr><td>2026-K"), 50u);
    EXPECT_EQ(page.find("<td>2026-K51</td>"), std::string::npos);
    EXPECT_LT(page.find("<td>2026-K50</td>"), page.find("<td>2026-K01</td>"));
    // A web link becomes an anchor whose text is the URL itself.
    EXPECT_NE(page.find("<tr><td>2026-K07</td><td><a href=\"https://mpc.example/mpec/K26/K26K07.html\">"
                        "https://mpc.example/mpec/K26/K26K07.html</a></td><td>2026 May 25</td><td>2026 K7</td></tr>"),
              std::string::npos);
}

TEST_F(ScanReport, InsertedTextsAreEscapedAndOnlyWebLinksAreLinks) {
    const std::string hostile = "<script>alert('x')</script> & \"";
    // The expected escaping replaces <, >, & and " with entities, and ' with &#x27;.
    const std::string escaped = "&lt;script&gt;alert(&#x27;x&#x27;)&lt;/script&gt; &amp; &quot;";
    const std::vector<RecentMpec> list{
        {"2026-K12" + hostile, hostile, "javascript:alert(1)", hostile},
        {"2026-K11", "t", "https://mpc.example/a?b=1&c=\"2\"", "d"},
    };
    const std::string page =
        read_text_file(write_scan_report(5, std::nullopt, list, {{hostile, hostile, hostile}}, hostile));

    EXPECT_EQ(page.find("<script"), std::string::npos);
    // A javascript: URL gets no anchor and appears only as escaped text in its cell.
    EXPECT_EQ(page.find("href=\"javascript"), std::string::npos);
    EXPECT_NE(page.find("Stop-Grund: " + escaped + "</p>"), std::string::npos);
    EXPECT_NE(page.find("<tr><td>" + escaped + "</td><td>" + escaped + "</td><td>" + escaped + "</td></tr>"),
              std::string::npos);
    EXPECT_NE(page.find("<tr><td>2026-K12" + escaped + "</td><td>javascript:alert(1)</td><td>" + escaped + "</td><td>" +
                        escaped + "</td></tr>"),
              std::string::npos);
    // Inside the href attribute, & and " are escaped as well.
    EXPECT_NE(page.find("<a href=\"https://mpc.example/a?b=1&amp;c=&quot;2&quot;\">"), std::string::npos);
}

TEST_F(ScanReport, BrowserShowsBothTablesWithTheirRows) {
    // This test needs a real browser and is skipped when chromium is missing.
    if (std::system("command -v chromium > /dev/null 2>&1") != 0) GTEST_SKIP() << "chromium is not installed";
    const std::string hostile = "<script>document.title='x'</script><b>fett</b>";
    std::vector<ScanSkippedItem> skipped{{"2026-K40", "https://x/", hostile}, {"2026-K39", "https://x/", "Grund"}};
    auto list = entries(60);
    // list[30] is K30, which falls among the last 50 entries the report shows.
    list[30].title = hostile;
    write_scan_resume(100, std::nullopt, list, skipped);
    const fs::path report = write_scan_report(100, std::nullopt, list, skipped, "Ende");

    const fs::path dom = folder_ / "dom.html";
    // Headless chromium loads the report file and prints the DOM it built. timeout bounds the run,
    // and a profile folder inside the temporary folder keeps the browser away from any user
    // profile.
    const std::string command = fmt::format(
        "timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir='{}' "
        "--dump-dom '{}' > '{}' 2> /dev/null",
        (folder_ / "chromium-profile").string(), file_uri(report), dom.string());
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string built = read_text_file(dom);

    // An unchanged title shows the injected script did not run.
    EXPECT_NE(built.find("<title>Orvanta Scanbericht</title>"), std::string::npos);  // no script ran
    EXPECT_EQ(count(built, "<table>"), 2u);
    // The skipped table has a header row and two rows; the entry table has a header row and its 50
    // shown rows.
    EXPECT_EQ(count(built, "<tr>"), 1 + 2 + 1 + 50u);
    EXPECT_EQ(count(built, "<th>"), 3 + 4u);
    EXPECT_EQ(built.find("<script"), std::string::npos);
    EXPECT_EQ(built.find("<b>fett"), std::string::npos);
    // The hostile text appears escaped twice: once as a skipped reason and once as the title of
    // K30.
    EXPECT_EQ(count(built, "&lt;script&gt;document.title='x'&lt;/script&gt;&lt;b&gt;fett&lt;/b&gt;"), 2u);
    EXPECT_EQ(count(built, "<a href=\"https://mpc.example/mpec/K26/"), 50u);
    EXPECT_NE(built.find("<a href=\"file://"), std::string::npos);  // the resume file
}

}  // namespace
}  // namespace orvanta
