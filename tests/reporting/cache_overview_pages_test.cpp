// The cache inspector and the WAMO reports overview: rows, status words, file links and missing
// markers, escaping, the time of the latest change, and the written pages.
#include <gtest/gtest.h>

#include <chrono>

#include "core/file_io.hpp"
#include "core/timestamps.hpp"
#include "formatting/html_report.hpp"
#include "reporting/cache_inspector.hpp"
#include "reporting/shown_records.hpp"
#include "reporting/wamo_reports_overview.hpp"
#include "tests/support/test_env.hpp"
#include "tests/support/record_builder.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramFolder;

// A record with the given designation and object name, built by RecordBuilder and converted to a
// CacheRecord.
CacheRecord record_for(const std::string& mpec, const std::string& object = "2026 KA1") {
    return testing::RecordBuilder(mpec).object(object);
}

// Every cached file of 2026-K12, each with its own modification time; gives the latest.
fs::file_time_type write_all_files(const TempProgramFolder& folder) {
    // Times are placed 48 hours in the past, so that a write during the test cannot become the
    // latest change.
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(48);
    // Minute offsets per file; the HTML report (40) and the nested file (50) must not count, so
    // the latest counted change is elements.txt at 7 minutes.
    const std::vector<std::pair<std::string, int>> files = {
        {"cache/mpec_html/2026_K12.html", 1},      {"cache/wamo/2026_K12_all.json", 2},
        {"reports/wamo_report_2026_K12.txt", 3},   {"reports/wamo_report_2026_K12.html", 40},  // not counted
        {"cache/findorb/2026-K12/covar.txt", 4},   {"cache/findorb/2026-K12/elements.txt", 7},
        {"cache/findorb/2026-K12/deeper/x.txt", 50},  // not directly in the folder: not counted
    };
    // Writes each file, then sets its modification time to base plus its offset.
    for (const auto& [name, minutes] : files) {
        write_file_atomic(folder / name, "{}");
        fs::last_write_time(folder / name, base + std::chrono::minutes(minutes));
    }
    // base + 7 minutes, the time of elements.txt.
    return base + std::chrono::minutes(7);
}

// Converts a file time to system time and formats it as local time in the same way the row prints
// it.
std::string local_text(fs::file_time_type when) {
    return local_time_text(std::chrono::file_clock::to_sys(when), "%Y-%m-%d %H:%M:%S");
}

// With no cached files, each of the four file columns shows the missing marker, WAMO shows "fehlt"
// and the change column shows "-".
TEST(CacheInspector, RecordWithoutCachedFilesShowsFourMissingMarkersAndNoChange) {
    TempProgramFolder folder;
    EXPECT_EQ(cache_inspector_row(record_for("2026-K12")),
              "<tr><td>2026-K12</td><td><span class=\"missing\">nein fehlt</span></td>"
              "<td><span class=\"missing\">nein fehlt</span></td><td><span class=\"missing\">nein fehlt</span></td>"
              "<td><span class=\"missing\">nein fehlt</span></td><td>fehlt</td><td>-</td></tr>");
}

// Every file present and a last submission set: the columns link their files, the Find_Orb column
// links the folder, and WAMO reads OK.
TEST(CacheInspector, RecordWithEveryFileLinksThemAndTakesTheLatestChange) {
    TempProgramFolder folder;
    const auto latest = write_all_files(folder);
    CacheRecord record = record_for("2026-K12");
    record.last_submission_datetime = "2026-05-25T06:24:00Z";
    // The latest change is the 7-minute file; the HTML report at 40 and the nested file at 50 are
    // ignored.
    EXPECT_EQ(cache_last_change_text(record), local_text(latest));
    // The report column links the HTML report although the text report exists too.
    EXPECT_EQ(cache_inspector_row(record),
              "<tr><td>2026-K12</td><td><a href=\"" + file_uri(folder / "cache/mpec_html/2026_K12.html") +
                  "\">ja</a></td><td><a href=\"" + file_uri(folder / "cache/wamo/2026_K12_all.json") +
                  "\">ja</a></td><td><a href=\"" + file_uri(folder / "reports/wamo_report_2026_K12.html") +
                  "\">ja</a></td><td><a href=\"" + file_uri(folder / "cache/findorb/2026-K12") +
                  "\">ja</a></td><td>OK</td><td>" + local_text(latest) + "</td></tr>");
}

// With only the text report present, the report column links that file.
TEST(CacheInspector, TextReportWithoutHtmlIsLinkedAndNamesAreEscaped) {
    TempProgramFolder folder;
    write_file_atomic(folder / "reports/wamo_report_2026_K12.txt", "T");
    const std::string row = cache_inspector_row(record_for("2026-K12"));
    EXPECT_NE(row.find("<a href=\"" + file_uri(folder / "reports/wamo_report_2026_K12.txt") + "\">ja</a>"),
              std::string::npos);
    // rfind with position 0 tests a prefix: the row must start with the escaped designation.
    EXPECT_EQ(cache_inspector_row(record_for("<K&1>")).rfind("<tr><td>&lt;K&amp;1&gt;</td>", 0), 0u);
}

// Writes the inspector page to reports/cache_inspektor.html and checks the header, the root link,
// the backup line and the rows.
TEST(CacheInspector, PageWithRootLinkHeaderAndRows) {
    TempProgramFolder folder;
    const std::vector<CacheRecord> records{record_for("2026-K12"), record_for("2026-K13")};
    const fs::path path = write_cache_inspector(records);
    EXPECT_EQ(path, folder / "reports/cache_inspektor.html");
    const std::string page = read_text_file(path);
    EXPECT_NE(page.find("<title>Cache-Inspektor</title>"), std::string::npos);
    // The root link comes first, then the backup line ("keine Sicherungen" with no backups), then
    // the table with its seven headers.
    EXPECT_NE(page.find("<p>Root: <a href=\"" + file_uri(folder.path()) + "\">" + folder.path().string() +
                        "</a></p><p>Sicherungen der Cache-Datei (cache/backups): keine Sicherungen</p>"
                        "<table><thead><tr><th>MPEC</th><th>MPEC HTML</th><th>WAMO all</th>"
                        "<th>WAMO Bericht</th><th>Find_Orb</th><th>WAMO</th><th>Letzte Änderung</th></tr></thead>"
                        "<tbody><tr><td>2026-K12</td>"),
              std::string::npos);
    EXPECT_NE(page.find("<tr><td>2026-K13</td>"), std::string::npos);
    EXPECT_NE(page.find("</tbody></table></body></html>"), std::string::npos);

    // The backups' number and size; a look-alike name does not count.
    write_file_atomic(folder / "cache/backups/mpec_cache_20260525_140301.json", std::string(1024, 'x'));
    write_file_atomic(folder / "cache/backups/mpec_cache_20260526_140301_17.json", std::string(1024, 'y'));
    write_file_atomic(folder / "cache/backups/mpec_cache_20260526_140301.json.alt", "z");
    const std::string with_backups = read_text_file(write_cache_inspector(records));
    // 2 × 1024 bytes are shown as 2.00 KB, that is with 1024 bytes per KB.
    EXPECT_NE(with_backups.find("(cache/backups): 2 Sicherungen, 2.00 KB</p>"), std::string::npos);
}

// One record for each status word, decided by the WAMO answer file, the last submission and
// wamo_status.
TEST(WamoReportsOverview, StatusWordsForEveryKind) {
    TempProgramFolder folder;
    write_file_atomic(folder / "cache/wamo/2026_K01_all.json", "{}");
    write_file_atomic(folder / "cache/wamo/2026_K02_all.json", "{}");
    // Answer file and exact last submission are both present: "vollständig".
    CacheRecord complete = record_for("2026-K01");
    complete.last_submission_datetime = "2026-05-25T06:24:00Z";
    CacheRecord partial = record_for("2026-K02");  // the answer is there, no exact submission
    CacheRecord missing = record_for("2026-K03");
    CacheRecord failed = record_for("2026-K04");
    // No answer file, but a failure status: "Fehler".
    failed.wamo_status = "WAMO fehlgeschlagen: 500";
    const std::vector<std::pair<CacheRecord, std::string>> cases = {
        {complete, "vollständig"}, {partial, "teilweise"}, {missing, "fehlt"}, {failed, "Fehler"}};
    // Each status word sits in a cell of its own, right after another cell.
    for (const auto& [record, word] : cases) {
        const std::string row = wamo_overview_row(record);
        EXPECT_NE(row.find("</td><td>" + word + "</td>"), std::string::npos) << record.mpec << ": " << row;
    }
}

// A row with the MPEC page, the text report and a last submission, but no WAMO JSON and no
// Find_Orb folder.
TEST(WamoReportsOverview, RowLinksAndMissingMarkers) {
    TempProgramFolder folder;
    write_file_atomic(folder / "cache/mpec_html/2026_K12.html", "<pre>x</pre>");
    write_file_atomic(folder / "reports/wamo_report_2026_K12.txt", "T");
    CacheRecord record = record_for("2026-K12", "<b>A & B</b>");
    record.last_submission_datetime = "2026-05-25T06:24:00Z";
    // The designation links the MPEC page, and the object name is escaped; the status reads
    // "fehlt" because no WAMO answer file exists, even though the last submission is set.
    EXPECT_EQ(wamo_overview_row(record),
              "<tr><td><a href=\"" + file_uri(folder / "cache/mpec_html/2026_K12.html") +
                  "\">2026-K12</a></td><td>&lt;b&gt;A &amp; B&lt;/b&gt;</td><td>fehlt</td>"
                  "<td>2026-05-25 06:24:00 UT</td><td><a href=\"" +
                  file_uri(folder / "reports/wamo_report_2026_K12.txt") +
                  "\">Bericht</a></td><td><span class=\"missing\">WAMO JSON fehlt</span></td>"
                  "<td><span class=\"missing\">Find_Orb fehlt</span></td></tr>");

    // Once the HTML report exists, the report cell links it instead of the text report.
    write_file_atomic(folder / "reports/wamo_report_2026_K12.html", "H");
    EXPECT_NE(wamo_overview_row(record).find("<a href=\"" + file_uri(folder / "reports/wamo_report_2026_K12.html") +
                                             "\">Bericht</a>"),
              std::string::npos);
    // A record with nothing cached shows "-" for the last submission and the missing marker in the
    // report cell.
    EXPECT_NE(wamo_overview_row(record_for("2026-K13")).find("<td>-</td><td><span class=\"missing\">Bericht fehlt"),
              std::string::npos);
}

// The page lists only the shown records when there are any and falls back to all records
// otherwise.
TEST(WamoReportsOverview, PageListsTheShownRecordsOrAllWhenNoneAreShown) {
    TempProgramFolder folder;
    const std::vector<CacheRecord> all = {record_for("2026-K12"), record_for("2026-K13")};
    const std::vector<CacheRecord> shown = {record_for("2026-K13")};
    // Comparing addresses proves that the function returns the given vector itself and not a copy.
    EXPECT_EQ(&shown_or_all_records(shown, all)[0], &shown[0]);
    EXPECT_EQ(&shown_or_all_records({}, all)[0], &all[0]);

    const fs::path path = write_wamo_reports_overview(shown_or_all_records(shown, all));
    EXPECT_EQ(path, folder / "reports/wamo_berichte.html");
    const std::string page = read_text_file(path);
    EXPECT_NE(page.find("<title>WAMO-Berichte</title>"), std::string::npos);
    EXPECT_NE(page.find("<h1>WAMO-Berichte</h1><p>Doppelklick in der Spalte Letzte Einsendung erzeugt fehlende "
                        "Einzelberichte.</p><table><thead><tr><th>MPEC</th><th>Objekt</th><th>Status</th>"
                        "<th>Letzte Einsendung</th><th>Bericht</th><th>WAMO Cache</th><th>Find_Orb</th></tr>"
                        "</thead><tbody><tr><td><span class=\"missing\">2026-K13 fehlt</span>"),
              std::string::npos);
    // 2026-K12 is not shown, so it is not on the page.
    EXPECT_EQ(page.find("2026-K12"), std::string::npos);
}

}  // namespace
}  // namespace orvanta
