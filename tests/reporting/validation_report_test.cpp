// The validation report over records in a temporary program folder: its sections, its text file,
// its HTML page with links to cached pages and WAMO reports, opened in a headless browser.
#include "reporting/validation_report.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "core/file_io.hpp"
#include "core/json_io.hpp"
#include "core/paths.hpp"
#include "formatting/html_report.hpp"
#include "formatting/text_cells.hpp"
#include "tests/support/language_scope.hpp"
#include "tests/support/test_env.hpp"
#include "wamo/wamo_report.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramFolder;

// validation_sections returns the sections in exactly this order, and the tests compare titles by
// index, so this list must follow it.
const std::vector<std::string> TITLES = {
    "Fehlendes Publikationsdatum",
    "Fehlende WAMO-All-Daten",
    "Teilweise WAMO-Daten",
    "WAMO-Fehler",
    "Fehlende UncM",
    "UncM 0/unbekannt, in UncM-Plots ausgelassen",
    "Fehlende Find_Orb-Unc.",
    "RMS 0/unbekannt, in RMS-Plots ausgelassen",
    "Negative Zeitdifferenzen",
    "Auffällig große Zeitdifferenzen über 3 Tage",
    "Auffällige Unc-Abweichung abs(dUnc) >= 2",
    "MPEC ohne Beobachtungen",
};

// A record without findings: complete WAMO data (its "all" answer is written), known values.
CacheRecord clean_record(const TempProgramFolder& folder, const std::string& mpec = "2026-K12") {
    // clean_record writes the WAMO "all" answer as cache/wamo/<id>_all.json, where <id> is the
    // MPEC with dashes replaced by underscores (2026-K12 becomes 2026_K12). The values are chosen
    // so that no section flags the record: dUnc is 0.5, and the delays 1.2 and 0.4 days are
    // between 0 and 3.
    CacheRecord r;
    r.mpec = mpec;
    r.publication_datetime = "2026-05-25T16:00:00Z";
    r.observation_count = 12;
    r.mpec_uncertainty = 3.0;
    r.ephemeris_uncertainty = 3.5;
    r.residual_rms = 0.42;
    r.days_pub_minus_first = 1.2;
    r.days_pub_minus_last_submission = 0.4;
    r.last_submission_datetime = "2026-05-25T06:24:00Z";
    std::string id = mpec;
    std::replace(id.begin(), id.end(), '-', '_');
    write_file_atomic(folder / ("cache/wamo/" + id + "_all.json"), R"({"found": []})");
    return r;
}

TEST(ValidationReport, CleanCacheGivesOkUnderEveryRuledTitle) {
    TempProgramFolder folder;
    // The hit rate 1/98 is 1.02 percent, which the report rounds to one decimal as "1.0 Prozent".
    const Json stats{{"recent_mpecs_scanned", 100}, {"cached_mpec_pages", 98}, {"scan_skipped_count", 2},
                     {"matched_mpecs_cached", 1}};
    const auto report =
        write_validation_report({clean_record(folder)}, read_run_statistics(stats), "2026-05-25 18:04:05");

    std::string expected = "Orvanta Validierungsbericht\nErstellt: 2026-05-25 18:04:05\nCache: " +
                           (folder / "cache/mpec_cache.json").string() +
                           "\nTreffer: 1\nGescannt: 100\nGecachte MPEC-Seiten: 98\n"
                           "Trefferquote: 1/98 (1.0 Prozent)\nÜbersprungene Scan-Seiten: 2\n";
    // Each heading is underlined by one dash per character ("Auffällig große ..." too).
    for (const std::string& title : TITLES) expected += "\n" + title + "\n" + std::string(char_count(title), '-') + "\nOK\n";
    EXPECT_EQ(report.text, expected);
    EXPECT_EQ(report.path, folder / "reports/validierung.txt");
    // The returned text is also the exact content of reports/validierung.txt.
    EXPECT_EQ(read_text_file(report.path), expected);
    const std::string html = read_text_file(folder / "reports/validierung.html");
    EXPECT_NE(html.find("<p>Treffer: 1<br>Gescannt: 100<br>Gecachte MPEC-Seiten: 98<br>Trefferquote: 1/98 (1.0 "
                        "Prozent)<br>Übersprungene Scan-Seiten: 2</p>"),
              std::string::npos);
    // The last section closes the HTML page, so no content follows the sections.
    EXPECT_NE(html.find("<h2>MPEC ohne Beobachtungen</h2><p>OK</p></body></html>"), std::string::npos);
}

TEST(ValidationReport, InEnglishTheReportSpeaksEnglishOnly) {
    TempProgramFolder folder;
    // While english is in scope, both the text and the HTML report come out in English.
    const InLanguage english(Language::english);
    CacheRecord odd = clean_record(folder, "2026-K13");
    // 4.0 days is over the 3-day limit, and 4 * 24 gives the 96:00 shown below; zero observations
    // puts K13 in the last section.
    odd.days_pub_minus_first = 4.0;
    odd.observation_count = 0;
    const Json stats{{"recent_mpecs_scanned", 100},
                     {"cached_mpec_pages", 98},
                     {"scan_skipped_count", 2},
                     {"matched_mpecs_cached", 2}};
    const auto report =
        write_validation_report({clean_record(folder), odd}, read_run_statistics(stats), "2026-05-25 18:04:05");
    EXPECT_TRUE(report.text.starts_with("Orvanta validation report\nCreated: 2026-05-25 18:04:05\nCache: "));
    EXPECT_NE(report.text.find("\nMatches: 2\nScanned: 100\nCached MPEC pages: 98\nHit rate: 2/98 (2.0 percent)\n"
                               "Skipped scan pages: 2\n\nMissing publication date\n------------------------\nOK\n"),
              std::string::npos)
        << report.text;
    EXPECT_NE(report.text.find(
                  "\nConspicuously large time differences over 3 days\n"
                  "------------------------------------------------\n2026-K13: Pub.-First=96:00 (4.000 d), Pub.-Sub.="),
              std::string::npos)
        << report.text;
    EXPECT_NE(report.text.find("\nMPEC without observations\n-------------------------\n2026-K13\n"),
              std::string::npos);
    const std::string html = read_text_file(folder / "reports/validierung.html");
    EXPECT_NE(html.find("<title>Orvanta validation</title>"), std::string::npos);
    EXPECT_NE(html.find("<h2>Local files</h2><ul><li>Cache: "), std::string::npos);
    EXPECT_NE(html.find("<li>Reports: <a href="), std::string::npos);
    // Fragments such as "bersprungene" and "Auff" leave out the umlaut, so a leftover German word
    // is found whichever way its first letter is encoded.
    for (const char* german :
         {"Validierung", "Erstellt", "Treffer", "Gescannt", "Gecachte", "bersprungene", "Fehlend", "Teilweise",
          "ausgelassen", "Zeitdifferenzen", "Auff", "ohne", "Lokale", "Berichte", "Publ."}) {
        EXPECT_EQ(report.text.find(german), std::string::npos) << german;
        EXPECT_EQ(html.find(german), std::string::npos) << german;
    }
}

TEST(ValidationReport, EmptyStatisticsShowDashes) {
    TempProgramFolder folder;
    // None of the three inputs holds a known key, so each count and the hit rate show "-".
    for (const Json& stats : {Json::object(), Json(nullptr), Json{{"anderes", 1}}}) {
        const auto report = write_validation_report({}, read_run_statistics(stats), "jetzt");
        EXPECT_NE(report.text.find("\nTreffer: 0\nGescannt: -\nGecachte MPEC-Seiten: -\nTrefferquote: -\n"
                                   "Übersprungene Scan-Seiten: -\n\n"),
                  std::string::npos)
            << stats.dump();
    }
}

// Each case changes one field of a clean record. All twelve sections appear every time, in TITLES
// order, and the record is listed only under the expected titles.
TEST(ValidationSections, EachFindingListsTheRecordUnderItsSectionsOnly) {
    TempProgramFolder folder;
    struct Case {
        const char* name;
        std::function<void(CacheRecord&)> change;
        std::map<std::string, std::string> expected;  // title -> the item
    };
    // Worked values: -0.5 days is -12:00, -0.01 days is -14.4 minutes shown as -00:14, 1.2 days is
    // 28:48, 0.4 days is 09:36 and 3.5 days is 84:00. A delay of exactly 3.0 days is not over the
    // limit.
    const std::vector<Case> cases = {
        {"no publication",
         [](CacheRecord& r) { r.publication_datetime.reset(); },
         {{"Fehlendes Publikationsdatum", "2026-K12"}}},
        {"empty publication",
         [](CacheRecord& r) { r.publication_datetime = ""; },
         {{"Fehlendes Publikationsdatum", "2026-K12"}}},
        {"no WAMO data at all",
         [&](CacheRecord& r) {
             // The WAMO finding needs both the answer file removed and the last submission reset.
             fs::remove(folder / "cache/wamo/2026_K12_all.json");
             r.last_submission_datetime.reset();
         },
         {{"Fehlende WAMO-All-Daten", "2026-K12"}}},
        {"fallback last submission",
         [](CacheRecord& r) { r.last_submission_is_fallback = true; },
         {{"Teilweise WAMO-Daten", "2026-K12"}}},
        {"WAMO failure",
         [](CacheRecord& r) { r.wamo_status = "WAMO-Abfrage fehlgeschlagen: <Zeitlimit>"; },
         {{"WAMO-Fehler", "2026-K12: WAMO-Abfrage fehlgeschlagen: <Zeitlimit>"}}},
        {"MPEC without uncertainty",
         [](CacheRecord& r) { r.mpec_uncertainty.reset(); },
         {{"Fehlende UncM", "2026-K12"}}},
        {"MPEC uncertainty 0",
         [](CacheRecord& r) { r.mpec_uncertainty = 0.0; },
         {{"UncM 0/unbekannt, in UncM-Plots ausgelassen", "2026-K12"}}},
        {"no Find_Orb uncertainty",
         [](CacheRecord& r) { r.ephemeris_uncertainty.reset(); },
         {{"Fehlende Find_Orb-Unc.", "2026-K12"}}},
        {"RMS 0",
         [](CacheRecord& r) { r.residual_rms = 0.0; },
         {{"RMS 0/unbekannt, in RMS-Plots ausgelassen", "2026-K12"}}},
        {"negative first difference, absent submission difference",
         [](CacheRecord& r) {
             r.days_pub_minus_first = -0.5;
             r.days_pub_minus_last_submission.reset();
         },
         {{"Negative Zeitdifferenzen", "2026-K12: Publ.-Erste=-12:00 (-0.500 d), Publ.-Eins.=-"}}},
        {"negative submission difference only",
         [](CacheRecord& r) { r.days_pub_minus_last_submission = -0.01; },
         {{"Negative Zeitdifferenzen", "2026-K12: Publ.-Erste=28:48 (1.200 d), Publ.-Eins.=-00:14 (-0.010 d)"}}},
        {"large difference",
         [](CacheRecord& r) { r.days_pub_minus_first = 3.5; },
         {{"Auffällig große Zeitdifferenzen über 3 Tage",
           "2026-K12: Publ.-Erste=84:00 (3.500 d), Publ.-Eins.=09:36 (0.400 d)"}}},
        {"exactly 3 days is not large", [](CacheRecord& r) { r.days_pub_minus_last_submission = 3.0; }, {}},
        {"uncertainty delta +2.5",
         [](CacheRecord& r) {
             // dUnc = Unc - UncM = 5.00 - 2.50 = +2.50, which is at least 2.
             r.ephemeris_uncertainty = 5.0;
             r.mpec_uncertainty = 2.5;
         },
         {{"Auffällige Unc-Abweichung abs(dUnc) >= 2", "2026-K12: Unc.=5.00 UncM=2.50 dUnc=+2.50"}}},
        {"uncertainty delta exactly -2",
         [](CacheRecord& r) {
             // 1.00 - 3.00 = -2.00: the limit of 2 on abs(dUnc) is inclusive. The 4.9 case gives
             // 1.9 and is not listed.
             r.ephemeris_uncertainty = 1.0;
             r.mpec_uncertainty = 3.0;
         },
         {{"Auffällige Unc-Abweichung abs(dUnc) >= 2", "2026-K12: Unc.=1.00 UncM=3.00 dUnc=-2.00"}}},
        {"uncertainty delta 1.9", [](CacheRecord& r) { r.ephemeris_uncertainty = 4.9; }, {}},
        {"no observations", [](CacheRecord& r) { r.observation_count = 0; }, {{"MPEC ohne Beobachtungen", "2026-K12"}}},
    };
    for (const Case& c : cases) {
        // The case name appears in any failure within this loop body.
        SCOPED_TRACE(c.name);
        // A fresh clean record also rewrites the WAMO "all" file, which restores it after the case
        // that deleted it.
        CacheRecord record = clean_record(folder);
        c.change(record);
        const auto sections = validation_sections({record});
        ASSERT_EQ(sections.size(), TITLES.size());
        for (size_t i = 0; i < sections.size(); ++i) {
            EXPECT_EQ(sections[i].title, TITLES[i]);
            const auto found = c.expected.find(TITLES[i]);
            const std::vector<std::string> expected =
                found == c.expected.end() ? std::vector<std::string>{} : std::vector<std::string>{found->second};
            EXPECT_EQ(sections[i].items, expected) << TITLES[i];
        }
    }
}

TEST(LinkifyMpecReferences, EscapesFirstThenLinksIdentifiersWithRecords) {
    TempProgramFolder folder;
    CacheRecord with_page;
    with_page.mpec = "2026-K12";
    write_file_atomic(folder / "cache/mpec_html/2026_K12.html", "<pre></pre>");
    write_file_atomic(folder / "reports/wamo_report_2026_K12.html", "<p></p>");
    CacheRecord page_deleted;
    page_deleted.mpec = "2026-K13";
    // K12 has both a cached page and a WAMO report on disk, while K13 has a record but no page.
    // K14 has no record.
    const std::map<std::string, const CacheRecord*> records{{"2026-K12", &with_page}, {"2026-K13", &page_deleted}};

    const std::string page_link = "<a href=\"" + file_uri(folder / "cache/mpec_html/2026_K12.html") + "\">2026-K12</a>";
    const std::string wamo_link =
        " <a href=\"" + file_uri(folder / "reports/wamo_report_2026_K12.html") + "\">WAMO</a>";
    // Escaping comes first, so text in the input never becomes markup. An identifier is linked
    // only as a whole token: digits or letters directly before or after it stop the match, while
    // brackets and escaped angle brackets do not. A record without a page becomes a "fehlt" span,
    // and an identifier without a record stays plain text.
    const std::pair<std::string, std::string> cases[] = {
        {"2026-K12: <b>&'\"", page_link + wamo_link + ": &lt;b&gt;&amp;&#x27;&quot;"},
        {"2026-K13", "<span class=\"missing\">2026-K13 fehlt</span>"},
        {"2026-K14 ohne Datensatz", "2026-K14 ohne Datensatz"},
        {"12026-K12 2026-K12a x2026-K12", "12026-K12 2026-K12a x2026-K12"},
        {"(2026-K12)", "(" + page_link + wamo_link + ")"},
        {"<2026-K12>", "&lt;" + page_link + wamo_link + "&gt;"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(linkify_mpec_references(text, records), expected) << text;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes after each match, so overlapping occurrences are not counted.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The paths behind the file links of a page as the browser built it.
std::vector<fs::path> linked_files(const std::string& dom) {
    std::vector<fs::path> paths;
    const std::string marker = "href=\"file://";
    for (size_t at = dom.find(marker); at != std::string::npos; at = dom.find(marker, at + 1)) {
        const size_t start = at + marker.size();
        std::string uri = dom.substr(start, dom.find('"', start) - start);
        std::string decoded;
        for (size_t i = 0; i < uri.size(); ++i) {
            // A '%' without two characters after it is copied unchanged.
            if (uri[i] == '%' && i + 2 < uri.size()) {
                decoded += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                decoded += uri[i];
            }
        }
        paths.emplace_back(decoded);
    }
    return paths;
}

std::string browser_dom(const TempProgramFolder& folder, const fs::path& page) {
    const fs::path dom = folder / "dom.html";
    // The headless browser uses a profile inside the temporary folder and writes the DOM, after
    // any scripts have run, to dom.html. The 120-second timeout stops a hung browser.
    const std::string command = fmt::format(
        "timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir='{}' "
        "--dump-dom '{}' > '{}' 2> /dev/null",
        (folder / "chromium-profile").string(), file_uri(page), dom.string());
    // Any nonzero exit, including a timeout, yields an empty string, which the test asserts
    // against.
    if (std::system(command.c_str()) != 0) return {};
    return read_text_file(dom);
}

TEST(ValidationReport, BrowserBuildsBothReportsAndEveryLinkLeadsToAnExistingFile) {
    // The test is skipped where no chromium command is found.
    if (std::system("command -v chromium > /dev/null 2>&1") != 0) GTEST_SKIP() << "chromium is not installed";
    TempProgramFolder folder;
    ensure_cache_dirs();
    // The cache file is written so that the report's cache link points at an existing file.
    write_file_atomic(folder / "cache/mpec_cache.json", "{}");
    CacheRecord reported = clean_record(folder);
    reported.observation_count = 0;
    // The page holds one observation line, and the WAMO answer below is keyed by the same line.
    // Its ref field carries a script tag to test escaping in the WAMO report.
    write_file_atomic(folder / "cache/mpec_html/2026_K12.html",
                      "<html><pre>\nObservations:\n     K26K12A* C2026 05 24.12500 12 34 56.78 +12 34 56.7          19.2 "
                      "GVEK12F51\n\nObserver details:\n</pre></html>");
    // The WAMO report of the record, made from its cached answer without a request.
    write_file_atomic(folder / "cache/wamo/2026_K12_all.json",
                      R"({"found": [{"     K26K12A* C2026 05 24.12500 12 34 56.78 +12 34 56.7          19.2 GVEK12F51": )"
                      R"([{"submission_id": "2026-05-24T04:10:11_0000Ab", "status": "P", "ref": "<script>x</script>",)"
                      R"( "iau_desig": "2026 KA", "submission_block_id": ""}]}], "malformed": [], "not_found": []})");
    build_wamo_report(reported);
    CacheRecord failing = clean_record(folder, "2026-K13");
    // A script in the WAMO status would change the page title if it ran; the title check below
    // shows it did not.
    failing.wamo_status = "WAMO-Abfrage fehlgeschlagen: <script>document.title='x'</script>";
    const auto report = write_validation_report({reported, failing}, RunStatistics{});

    const std::string validation = browser_dom(folder, folder / "reports/validierung.html");
    ASSERT_FALSE(validation.empty());
    EXPECT_NE(validation.find("<title>Orvanta Validierung</title>"), std::string::npos);  // no script ran
    EXPECT_EQ(validation.find("<script"), std::string::npos);
    // One heading more than there are sections: the local-files block has its own h2.
    EXPECT_EQ(count(validation, "<h2>"), 1u + TITLES.size());
    // Two sections list records (K12 without observations, K13 with its WAMO error), and all the
    // other sections show OK.
    EXPECT_EQ(count(validation, "<p>OK</p>"), TITLES.size() - 2);
    EXPECT_NE(validation.find(">WAMO</a>"), std::string::npos);
    // K13 has no cached page, so it is shown as missing rather than linked.
    EXPECT_NE(validation.find("<span class=\"missing\">2026-K13 fehlt</span>"), std::string::npos);
    const auto validation_links = linked_files(validation);
    EXPECT_EQ(validation_links.size(), 5u + 2u);  // five local places, the cached page and the WAMO report
    for (const fs::path& path : validation_links) EXPECT_TRUE(fs::exists(path)) << path;

    const std::string wamo = browser_dom(folder, folder / "reports/wamo_report_2026_K12.html");
    ASSERT_FALSE(wamo.empty());
    EXPECT_NE(wamo.find("<title>WAMO-Bericht 2026-K12</title>"), std::string::npos);
    EXPECT_EQ(wamo.find("<script"), std::string::npos);
    // The WAMO report shows the cached answer in a single pre block.
    EXPECT_EQ(count(wamo, "<pre>"), 1u);
    const auto wamo_links = linked_files(wamo);
    EXPECT_EQ(wamo_links.size(), 3u);  // page, "all" answer, text report; the Find_Orb folder is missing
    for (const fs::path& path : wamo_links) EXPECT_TRUE(fs::exists(path)) << path;
    // The missing Find_Orb folder is named as missing instead of being linked.
    EXPECT_NE(wamo.find("cache/findorb/2026-K12 fehlt"), std::string::npos);
}

}  // namespace
}  // namespace orvanta
