// WAMO reports from cached MPEC pages, with WAMO answers in the real shape over real sockets to
// the fake server, written into a temporary program folder.
#include "wamo/wamo_report.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "formatting/html_report.hpp"
#include "mpec_page/mpec_page_parser.hpp"
#include "tests/support/fake_wamo.hpp"
#include "tests/support/test_env.hpp"
#include "wamo/wamo_query.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::FakeResponse;
using testing::FakeServer;
using testing::ScopedEnv;
using testing::TempProgramFolder;

// The fake server answers only on this path, and the fixture points ORVANTA_WAMO_API_URL at it, so
// every query in the tests lands here.
const std::string WAMO_PATH = "/api/wamo";
// The report shows this submission only to whole seconds: the first submission is expected as
// "2024-12-19T08:05:12Z".
const std::string SUB_A = "2024-12-19T08:05:12.125_000Abc";
const std::string SUB_B = "2024-12-19T10:00:00_000Bcd";
// A reference holding markup characters; the HTML report must never carry it raw (no "<script>" at
// all) and must escape every copy.
const std::string HOSTILE_REF = "<script>alert('x')</script>&";

// Collects log lines through a closure that captures this, so the object must outlive every call
// of the function from fn() and must not be moved while it is in use.
struct Logged {
    std::vector<std::string> lines;
    LogFn fn() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
    // True when any collected line starts with prefix, since rfind(prefix, 0) only matches at
    // position 0.
    bool has(const std::string& prefix) const {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.rfind(prefix, 0) == 0; });
    }
};

// Counts occurrences that do not overlap, because each search resumes after the end of the last
// match: count("aaaa", "aa") is 2.
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Members are built in declaration order, so server must come before wamo_url, whose initializer
// asks server for its URL.
class WamoReportTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    FakeServer server;
    ScopedEnv wamo_url{"ORVANTA_WAMO_API_URL", server.url(WAMO_PATH)};
};

TEST_F(WamoReportTest, RealPageGivesBothFilesTheRecordsLastSubmissionAndIsReusedWithoutARequest) {
    ORVANTA_REAL_FIXTURES(real);
    // The cached page name comes from the identifier with the dash turned into an underscore, as
    // in "2024-Y17" giving "2024_Y17", the same stem the report and WAMO cache files use.
    const fs::path page = folder / "cache/mpec_html/2024_Y17.html";
    fs::create_directories(page.parent_path());
    fs::copy_file(real / "mpec/K24Y17.html", page);
    const std::vector<ObservationRecord> observations = parse_observations(read_text_file(page));
    // Indices 0 to 8 are used below, and at least four lines must stay unmatched so that the
    // not_found count n - 9 is positive.
    ASSERT_GT(observations.size(), 12u);

    testing::FakeWamoData data;
    for (size_t i = 0; i < 8; ++i) {
        const std::string& line = observations[i].line;
        data.entries_by_line[line] = Json::array({i < 4 ? testing::wamo_entry(line, SUB_A, SUB_A + "_01", "P",
                                                                              "MPEC 2024-Y17", "2024 YD")
                                                        : testing::wamo_entry(line, SUB_B, "", "P", HOSTILE_REF, "2024 YD")});
    }
    // The ninth line is answered malformed; every line after it is left unknown to WAMO and counts
    // as not_found.
    data.malformed.insert(observations[8].line);
    server.route(WAMO_PATH, testing::fake_wamo(data));

    CacheRecord record;
    record.mpec = "2024-Y17";
    record.object_name = "2024 YD";
    record.publication_datetime = "2024-12-20T15:21:00Z";
    // The fallback flag starts out set so the test can see the report replace it with the exact
    // time from the answer.
    record.last_submission_is_fallback = true;
    Logged log;
    const WamoReport report = build_wamo_report(record, log.fn());

    // All observation lines go out in a single query.
    EXPECT_EQ(server.request_count(WAMO_PATH), 1);
    EXPECT_EQ(report.path, folder / "reports/wamo_report_2024_Y17.txt");
    EXPECT_EQ(read_text_file(report.path), report.text);
    const size_t n = observations.size();
    const std::string& text = report.text;
    // Each fragment must appear somewhere in the text. Publication 15:21:00 on the 20th minus the
    // last submission 10:00:00 on the 19th is 29 h 21 min, shown as "29:21".
    for (const std::string& expected : std::vector<std::string>{
             "MPEC: 2024-Y17\nObjekt: 2024 YD\nTemp: -\nPublikation: 2024-12-20 15:21:00 UT\n"
             "Gecachte MPEC-Datei: cache/mpec_html/2024_Y17.html\nWAMO-Cache: cache/wamo/2024_Y17_all.json\n",
             fmt::format("MPC-80-Beobachtungszeilen gesendet: {}\n", n),
             fmt::format("zugeordnete Beobachtungszeilen: 8 / {}\nmalformed: 1\nnot_found: {}\n", n, n - 9),
             std::string("Submission-Blöcke: 2\nErste Einsendung: 2024-12-19T08:05:12Z\n"
                         "Letzte Einsendung: 2024-12-19T10:00:00Z\n"),
             std::string("Publikation minus letzte Einsendung: 29:21\n"),
             std::string("Status-Codes\n  P: 8\n\nStationsverteilung in WAMO-Treffern\n  G96: 4\n  I52: 4\n"),
             "Referenzen\n  MPEC 2024-Y17: 4\n  " + HOSTILE_REF + ": 4\n",
             std::string("\n2024-12-19 08:05:12 UT    4 G96:4              P:4              "),
             std::string("\n2024-12-19 10:00:00 UT    4 I52:4              P:4              "),
             "\nNicht von WAMO zugeordnete MPEC-Beobachtungszeilen\n" + std::string(54, '-') + "\n" +
                 observations[8].line + "\n",
         }) {
        // On failure the missing fragment and the whole report are printed.
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n---\n" << text;
    }
    EXPECT_EQ(count(text, " G96 P  2024 YD    MPEC 2024-Y17   "), 4u);  // one line per item, residuals read
    EXPECT_EQ(report.last_submission, "2024-12-19T10:00:00Z");
    EXPECT_EQ(record.last_submission_datetime, "2024-12-19T10:00:00Z");
    EXPECT_FALSE(record.last_submission_is_fallback);
    // 29 h 21 min is 29.35 h, and 29.35 / 24 = 1.2229…, so the record keeps it rounded to 1.223
    // days, which makes the exact double comparison hold.
    EXPECT_EQ(record.days_pub_minus_last_submission, 1.223);

    const std::string html = read_text_file(folder / "reports/wamo_report_2024_Y17.html");
    EXPECT_NE(html.find("<title>WAMO-Bericht 2024-Y17</title>"), std::string::npos);
    EXPECT_NE(html.find("<li>MPEC HTML: " + html_file_link(page) + "</li>"), std::string::npos);
    EXPECT_NE(html.find("<li>WAMO Cache: <a href=\"" + file_uri(folder / "cache/wamo/2024_Y17_all.json") + "\">"),
              std::string::npos);
    EXPECT_NE(html.find("<li>Textbericht: <a href="), std::string::npos);
    // With no Find_Orb cache for the identifier, the HTML marks the link as missing instead of
    // linking it.
    EXPECT_NE(html.find("<li>Find_Orb Cache: <span class=\"missing\">cache/findorb/2024-Y17 fehlt</span></li>"),
              std::string::npos);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_EQ(count(html, "&lt;script&gt;alert(&#x27;x&#x27;)&lt;/script&gt;&amp;"), 1u + 4u + 4u)
        << "references list, four hits and the raw answer";

    // Reuse: no request even though the record lost its last submission; the "all" answer gives it.
    record.last_submission_datetime.reset();
    // Resetting all three fields shows that the record is rebuilt from the cached "all" answer and
    // not from values left in memory.
    record.last_submission_is_fallback = true;
    record.days_pub_minus_last_submission.reset();
    Logged reuse_log;
    const WamoReport again = build_wamo_report(record, reuse_log.fn());
    EXPECT_EQ(server.request_count(WAMO_PATH), 1);
    EXPECT_EQ(again.text, report.text);
    EXPECT_EQ(again.last_submission, "2024-12-19T10:00:00Z");
    EXPECT_EQ(record.last_submission_datetime, "2024-12-19T10:00:00Z");
    EXPECT_FALSE(record.last_submission_is_fallback);
    EXPECT_EQ(record.days_pub_minus_last_submission, 1.223);
    // Reuse reads the existing text report and logs only that read.
    EXPECT_EQ(reuse_log.lines, std::vector<std::string>{"Cache gelesen: reports/wamo_report_2024_Y17.txt"});

    // An unreadable "all" answer costs only the update of the record.
    write_file_atomic(folder / "cache/wamo/2024_Y17_all.json", "{kaputt");
    // This record carries a different last submission, so the result shows that the value comes
    // from the record when the cached answer cannot be read.
    CacheRecord untouched;
    untouched.mpec = "2024-Y17";
    untouched.last_submission_datetime = "2024-12-01T00:00:00Z";
    untouched.last_submission_is_fallback = true;
    CacheRecord copy = untouched;
    Logged broken_log;
    const WamoReport third = build_wamo_report(copy, broken_log.fn());
    // The record keeps its fallback flag and time, because nothing readable replaces them.
    EXPECT_EQ(copy, untouched);
    EXPECT_EQ(third.last_submission, "2024-12-01T00:00:00Z");
    // The text report is still reused unchanged, and no new request is made for the broken cache.
    EXPECT_EQ(third.text, report.text);
    EXPECT_TRUE(broken_log.has("WAMO-Cache konnte nicht gelesen werden: cache/wamo/2024_Y17_all.json ("));
    EXPECT_EQ(server.request_count(WAMO_PATH), 1);
}

// A small page in the real page's shape: observation lines inside the preformatted block.
std::string small_page(bool with_observations) {
    // The page has the header and "Observations:" marker of the real page, so only
    // with_observations decides whether the parser finds lines.
    std::string page = "<html><body><pre>M.P.E.C. 2026-K12\n\nObservations:\n";
    if (with_observations) {
        page += "     K26K12A* C2026 05 24.12500 12 34 56.78 +12 34 56.7          19.2 GVEK12F51\n"
                "     K26K12A  C2026 05 24.13900 12 34 55.01 +12 34 50.2          19.4 GVEK12F51\n";
    }
    // The closing "Observer details:" part stands after the observation block, as it does on the
    // real page.
    return page + "\nObserver details:\n</pre></body></html>";
}

TEST_F(WamoReportTest, MissingPageNoObservationsAndWamoErrorsWriteNothingAndLeaveTheRecord) {
    // none writes no cached page, empty writes one without observation lines, and observations
    // writes the two sample lines.
    enum class Page { none, empty, observations };
    struct Case {
        const char* name;
        Page page;
        int wamo_status;
        std::string message;  // empty: an error of the request, not OrvantaError
    };
    // Status 0 stands for a route that answers 200 with a body that is not JSON.
    const Case cases[] = {
        {"no cached page", Page::none, 200, "Kein gecachtes MPEC gefunden: 2026-K12"},
        {"page without observations", Page::empty, 200, "Keine Beobachtungen im MPEC gefunden: 2026-K12"},
        {"WAMO answers 500", Page::observations, 500, ""},
        {"WAMO answers no JSON", Page::observations, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, server and environment value, so no cache file or request
        // count carries over to the next case.
        TempProgramFolder own;
        FakeServer wamo;
        ScopedEnv url{"ORVANTA_WAMO_API_URL", wamo.url(WAMO_PATH)};
        // Both error cases go through the same route: 500 gives an HTTP error, and anything else
        // gives HTML sent as a JSON answer.
        wamo.route(WAMO_PATH, [&](const testing::FakeRequest&) {
            if (c.wamo_status == 500) return FakeResponse::error(500, "Internal Server Error");
            return FakeResponse::json("<html>kein JSON</html>");
        });
        if (c.page != Page::none) write_file_atomic(own / "cache/mpec_html/2026_K12.html", small_page(c.page == Page::observations));
        CacheRecord record;
        record.mpec = "2026-K12";
        record.last_submission_datetime = "2026-05-20T00:00:00Z";
        const CacheRecord before = record;
        // Cases with a message fail while the page is read, before any query, so the server must
        // see no request at all.
        if (!c.message.empty()) {
            try {
                build_wamo_report(record);
                ADD_FAILURE() << "no error";
            } catch (const OrvantaError& error) {
                EXPECT_EQ(std::string(error.what()), c.message);
            }
            EXPECT_EQ(wamo.request_count(), 0);
        } else {
            // The query's own error, thrown after the request.
            EXPECT_THROW(build_wamo_report(record), std::exception);
            EXPECT_EQ(wamo.request_count(WAMO_PATH), 1);
        }
        // On every failure the record stays as it was, and neither report file nor the WAMO cache
        // is written.
        EXPECT_EQ(record, before);
        EXPECT_FALSE(fs::exists(own / "reports/wamo_report_2026_K12.txt"));
        EXPECT_FALSE(fs::exists(own / "reports/wamo_report_2026_K12.html"));
        EXPECT_FALSE(fs::exists(own / "cache/wamo/2026_K12_all.json"));
    }
}

TEST(WamoReportPaths, IdentifierBecomesAFileNameInsideReports) {
    TempProgramFolder folder;
    EXPECT_EQ(wamo_report_path("2026-K12"), folder / "reports/wamo_report_2026_K12.txt");
    EXPECT_EQ(wamo_report_html_path("2026-K12"), folder / "reports/wamo_report_2026_K12.html");
    // Path parts such as ".." in the identifier do not lead out of the reports folder.
    EXPECT_EQ(wamo_report_path("../../etc/x").parent_path(), folder / "reports");
}

}  // namespace
}  // namespace orvanta
