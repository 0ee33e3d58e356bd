/*
 * Builds the website into a temporary program folder and checks the files it writes: the pages,
 * the plots, the published JSON snapshot and the download cards. Each test sets up its input in
 * one of three ways: it writes the cache, it passes records and statistics in WebsiteBuildOptions
 * through passed, or it puts files beside the site. It then calls build and reads the results back
 * as text with file_text and snapshot, or, where Python is present, with the HTML parser that
 * read_pages runs. The progress callback given to build is recorded as (done, total) pairs, so the
 * tests can check every report the build made. Checksums come from sha256_if_exists on the same
 * files, so no expected text hard-codes a digest.
 */
#include "build_website/website_build.hpp"

#include <gtest/gtest.h>

#include "build_website/file_facts.hpp"
#include "build_website/png_plots.hpp"
#include "build_website/website_pages.hpp"
#include "core/child_process.hpp"
#include "core/constants.hpp"
#include "record_store/cache_store.hpp"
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

using Calls = std::vector<std::pair<long, long>>;

const char* const PAGES[] = {"index.html", "grafiken.html", "datenstand.html", "hilfe.html"};
// All five plot files must exist even when there is nothing to plot; the empty-cache test checks
// each one.
const char* const FIXED_PLOTS[] = {"publ-eins-uncm.png", "publ-eins-beob.png", "beob-uncm.png",
                                   "publikationsdatum-uncm.png", "publikationsdatum-publ-erste.png"};

// Most checks look for an exact stretch of HTML rather than comparing whole pages, so markup
// around that stretch may change without failing them.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Setting options.records makes the build publish these records instead of the cache, as the end
// of the snapshot test shows. read_run_statistics converts the given JSON, so a test can hand in
// any keys, including strings where numbers are usual.
WebsiteBuildOptions passed(std::vector<CacheRecord> records, Json stats) {
    WebsiteBuildOptions options;
    options.records = std::move(records);
    options.stats = read_run_statistics(stats);
    return options;
}

// The data file the build publishes; the tests compare its "records" and "stats" keys between
// builds.
Json snapshot(const TempProgramFolder& folder) { return parse_json(file_text(folder / "website/data/orvanta.json")); }

TEST(WebsiteBuild, EmptyCacheStillGivesTheWholeSite) {
    TempProgramFolder folder;
    Calls calls;
    build([&](long done, long total) { calls.emplace_back(done, total); });

    // With an empty cache the build still reports progress as a single step: (0, 1) at the start
    // and (1, 1) at the end.
    EXPECT_EQ(calls, (Calls{{0, 1}, {1, 1}}));
    const std::pair<const char*, const char*> titles[] = {{"index.html", "Orvanta"},
                                                          {"grafiken.html", "Orvanta Grafiken"},
                                                          {"datenstand.html", "Orvanta Datenstand"},
                                                          {"hilfe.html", "Orvanta Hilfe"}};
    for (const auto& [page, title] : titles) {
        const std::string html = file_text(folder / "website" / page);
        // Every page must begin with the same head, in this exact order, and differ only in the
        // title.
        EXPECT_TRUE(html.starts_with(fmt::format(
            "<!doctype html><html lang=\"de\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
            "content=\"width=device-width, initial-scale=1\"><title>{}</title><meta name=\"description\" content=\"",
            title)))
            << page;
        EXPECT_TRUE(contains(html, "<link rel=\"icon\" href=\"favicon.svg\" type=\"image/svg+xml\"><link rel=\"icon\" "
                                   "href=\"favicon-32.png\" sizes=\"32x32\" type=\"image/png\">"))
            << page;
        EXPECT_TRUE(contains(html, fmt::format("<meta property=\"og:title\" content=\"{}\">", title))) << page;
        EXPECT_TRUE(contains(html, "<style>body{")) << page;
        EXPECT_TRUE(contains(html, "</style><link rel=\"alternate\" type=\"application/atom+xml\" title=\"Orvanta: "
                                   "neue MPECs\" href=\"feed.xml\"></head><body><nav><h1>Orvanta</h1><input "
                                   "type=\"checkbox\" id=\"menu\" class=\"menu-toggle\"><label for=\"menu\" "
                                   "class=\"menu-button\">Menü</label><div class=\"links\"><div "
                                   "class=\"group\">Auswertung</div><a class=\"sub\" href=\"index.html#zweck\">Zweck</a>"))
            << page;
        EXPECT_TRUE(contains(html, "<a class=\"sub\" href=\"data/orvanta.json\">JSON-Daten</a><a class=\"sub\" "
                                   "href=\"feed.xml\">Feed (Atom)</a></div></nav><main>"))
            << page;
        EXPECT_TRUE(html.ends_with("</body></html>")) << page;
        // Without the site's address no absolute addresses: no canonical link, no preview picture.
        EXPECT_FALSE(contains(html, "rel=\"canonical\"")) << page;
        EXPECT_FALSE(contains(html, "og:image")) << page;
    }
    // Like the canonical link, the sitemap is left out when there are no absolute addresses.
    EXPECT_FALSE(fs::exists(folder / "website/sitemap.xml"));
    EXPECT_TRUE(fs::is_directory(folder / "website/mpec"));
    // The per-MPEC folder is created but holds no page, because there is no record.
    EXPECT_TRUE(fs::is_empty(folder / "website/mpec"));
    for (const char* plot : FIXED_PLOTS) EXPECT_TRUE(fs::exists(folder / "website/plots" / plot)) << plot;
    EXPECT_EQ(snapshot(folder)["records"], Json::array());

    const std::string index = file_text(folder / "website/index.html");
    EXPECT_TRUE(contains(index, "<div><strong>0</strong><br>Treffer im Cache</div>"));
    EXPECT_TRUE(contains(index, "<div>Setup wird nach dem Build ergänzt.</div>"));
    EXPECT_EQ(count_of(index, "<p>Noch nicht gebaut.</p>"), 2u);
    EXPECT_EQ(count_of(index, "class=\"public-note\""), 0u);
    // The table-sorting script comes after main, so the table is already in the page when the
    // script runs.
    EXPECT_TRUE(index.ends_with("</main>" + std::string(sortable_script()) + "</body></html>"));
    const std::string status = file_text(folder / "website/datenstand.html");
    // A missing download shows as "- / " with an empty checksum. The JSON data file is written by
    // the build itself, so it gets its real size and digest.
    EXPECT_TRUE(contains(status, "<tr><th>Setup</th><td>- / </td></tr><tr><th>Portable ZIP</th><td>- / </td></tr>"));
    EXPECT_TRUE(contains(status, "<tr><th>JSON-Daten</th><td>" + human_size(folder / "website/data/orvanta.json") +
                                     " / " + sha256_if_exists(folder / "website/data/orvanta.json") + "</td></tr>"));
    const std::string graphics = file_text(folder / "website/grafiken.html");
    EXPECT_EQ(count_of(graphics, "<figure class=\"plot-card\">"), 5u);
    EXPECT_TRUE(contains(graphics,
                         "<figure class=\"plot-card\"><figcaption><span>Anz. vs UncM</span><a "
                         "href=\"plots/beob-uncm.png\" target=\"_blank\" rel=\"noopener\" title=\"Grafik als "
                         "PNG-Datei groß öffnen oder herunterladen\">PNG</a></figcaption><svg "
                         "xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 480 340\" class=\"plot-svg\" role=\"img\" "
                         "aria-label=\"Anz. vs UncM\">"));
    // With no points, each of the five plots shows its own "Keine Daten" placeholder.
    EXPECT_EQ(count_of(graphics, ">Keine Daten</text>"), 5u);
}

TEST(WebsiteBuild, PublishesTheCacheRecordsWithinTheLimit) {
    TempProgramFolder folder;
    std::vector<CacheRecord> records;
    for (int i = 0; i < 120; ++i) {
        CacheRecord record = web_record(fmt::format("2026-K{:03d}", i), 2 + i % 26);
        // Every third record (i = 2, 5, 8, ...) gets 3.5 days, which is outside the three-day
        // filter. That drops 40 of the 120 records and leaves 80 to publish.
        if (i % 3 == 2) record.days_pub_minus_first = 3.5;
        records.push_back(record);
    }
    write_cache(records, read_run_statistics(Json{{"recent_mpecs_scanned", 640}}));

    Calls calls;
    build([&](long done, long total) { calls.emplace_back(done, total); });
    // Progress counts against all 120 cached records. It reports (0, 120) first, then one call for
    // each published row up to 80, then (120, 120); the 40 filtered-out records add no calls.
    Calls expected{{0, 120}};
    for (long row = 1; row <= 80; ++row) expected.emplace_back(row, 120);
    expected.emplace_back(120, 120);
    EXPECT_EQ(calls, expected);

    const std::string index = file_text(folder / "website/index.html");
    EXPECT_TRUE(contains(index, "<div><strong>120</strong><br>Treffer im Cache</div>"
                                "<div><strong>80</strong><br>Treffer im 3-Tage-Filter</div>"
                                "<div><strong>640</strong><br>gescannte MPECs</div>"));
    // 80 data rows plus the header row give 81 row openings.
    EXPECT_EQ(count_of(index, "<tr>"), 81u);
    // i = 2 is one of the records pushed past the filter, so it must not appear in the table.
    EXPECT_FALSE(contains(index, ">2026-K002<"));
    const Json data = snapshot(folder);
    ASSERT_EQ(data["records"].size(), 80u);
    // The scan count written with the cache reaches the snapshot unchanged.
    EXPECT_EQ(data["stats"]["recent_mpecs_scanned"], 640);
    EXPECT_TRUE(contains(file_text(folder / "website/datenstand.html"),
                         "<tr><th>Treffer-Datensätze in dieser Website</th><td>80</td></tr>"));
}

TEST(WebsiteBuild, SnapshotBuildRepublishesThePublicDataset) {
    TempProgramFolder folder;
    const Json stats{{"public_dataset_mpec_limit", 50}, {"public_dataset_note", "Beispiel"}};
    // This first build publishes two records with a public limit and a note; the snapshot build
    // must bring both back.
    build({}, passed({web_record("2026-K10"), web_record("2026-K11")}, stats));
    const Json first = snapshot(folder);

    // Files of an earlier build go with their folders; downloads and the version file stay.
    write_file_atomic(folder / "website/plots/alt.png", "x");
    write_file_atomic(folder / "website/data/alt.json", "{}");
    write_file_atomic(folder / "website/versions.txt", "2026.05.25.2\n");
    write_file_atomic(folder / "website/downloads/OrvantaPortable.zip", "PK");

    WebsiteBuildOptions options;
    options.use_public_snapshot = true;
    // use_public_snapshot is set and neither records nor stats are, so the build takes its input
    // from the data file the previous build published.
    build({}, options);
    const Json second = snapshot(folder);
    EXPECT_EQ(second["records"], first["records"]);
    // The stats come back equal to the very JSON handed to the first build.
    EXPECT_EQ(second["stats"], stats);
    const std::string note =
        "<p class=\"public-note\">Öffentlicher Datensatz: Diese Website wurde einmalig aus den letzten 50 MPECs "
        "berechnet. Wer aktuelle, vollständigere oder andere Grenzwerte benötigt, muss Orvanta lokal ausführen und "
        "die Daten selbst neu berechnen.</p>";
    // The note is worded from the limit of 50 and stands twice on the start page.
    EXPECT_EQ(count_of(file_text(folder / "website/index.html"), note), 2u);
    EXPECT_FALSE(fs::exists(folder / "website/plots/alt.png"));
    EXPECT_FALSE(fs::exists(folder / "website/data/alt.json"));
    EXPECT_EQ(file_text(folder / "website/versions.txt"), "2026.05.25.2\n");
    EXPECT_EQ(file_text(folder / "website/downloads/OrvantaPortable.zip"), "PK");
    EXPECT_TRUE(contains(file_text(folder / "website/datenstand.html"),
                         "<tr><th>Öffentlich angeforderte MPECs</th><td>50</td></tr>"));

    // Without a snapshot, the records passed in are published, and without those the cache.
    fs::remove(folder / "website/data/orvanta.json");
    // The data file was just removed, so the snapshot build has nothing to read and the passed
    // records decide.
    options.records = std::vector<CacheRecord>{web_record("2026-K20")};
    options.stats = RunStatistics{};
    build({}, options);
    EXPECT_EQ(snapshot(folder)["records"][0]["mpec"], "2026-K20");
    fs::remove(folder / "website/data/orvanta.json");
    write_cache({web_record("2026-K30")}, RunStatistics{});
    // options.records still holds 2026-K20 and use_public_snapshot is still set; only the stats
    // are cleared. With the stats gone, the cache's 2026-K30 is expected instead.
    options.stats.reset();
    build({}, options);
    EXPECT_EQ(snapshot(folder)["records"][0]["mpec"], "2026-K30");
}

TEST(WebsiteBuild, DownloadCardsShowSizeAndChecksum) {
    TempProgramFolder folder;
    // 1536 bytes show as "1.5 KB" (1536 / 1024).
    write_file_atomic(folder / "website/downloads/OrvantaSetup.exe", std::string(1536, 'S'));
    // This text is 22 bytes long and shows as "22 B". versions.txt is not written, so it shows
    // "-".
    write_file_atomic(folder / "website/downloads/SHA256SUMS.txt", "abc  OrvantaSetup.exe\n");
    const std::string digest = sha256_if_exists(folder / "website/downloads/OrvantaSetup.exe");
    build();

    const std::string index = file_text(folder / "website/index.html");
    EXPECT_TRUE(contains(index, "<div><a href=\"downloads/OrvantaSetup.exe\">Setup herunterladen</a></div>"));
    EXPECT_TRUE(contains(index, "<div class=\"download-card\"><strong><a href=\"downloads/OrvantaSetup.exe\">"
                                "Windows-Setup</a></strong><p>Installiert Orvanta mit Startmenü-Einträgen unter "
                                "Quillmarsh.</p><p>Größe: 1.5 KB</p><code>SHA256 " +
                                    digest + "</code></div>"));
    EXPECT_TRUE(contains(index, "<div class=\"download-card\"><strong>Portable ZIP</strong><p>Enthält die gebaute "
                                "Programmmappe zum lokalen Entpacken ohne Setup.</p><p>Noch nicht gebaut.</p></div>"));
    // APP_VERSION is compared as it stands; the build takes the version text from there and not
    // from a file.
    EXPECT_TRUE(contains(index, fmt::format("<p>Version: {}</p><p>versions.txt: -<br>SHA256SUMS.txt: 22 B</p>",
                                            APP_VERSION)));
    const std::string status = file_text(folder / "website/datenstand.html");
    EXPECT_TRUE(contains(status, "<tr><th>Setup</th><td>1.5 KB / " + digest + "</td></tr>"));
    EXPECT_TRUE(contains(status, "<tr><th>versions.txt</th><td>-</td></tr><tr><th>SHA256SUMS.txt</th><td>22 B</td>"));
}

TEST(WebsitePages, DataStatusRowsFromTheStatistics) {
    TempProgramFolder folder;
    const struct {
        Json stats;
        std::vector<std::string> rows;
    } cases[] = {
        {Json{{"last_run_recent_mpecs_scanned", 200},
              {"last_run_matched_mpecs_cached", nullptr},
              {"last_run_matched_mpecs", 4},
              {"last_run_cancelled", false},
              {"public_dataset_mpec_limit", 0},
              {"requested_mpec_limit", 500},
              {"recent_mpecs_scanned", 12.5},
              {"cached_mpec_pages", 10},
              {"matched_mpecs_cached", 3}},
         {"<tr><th>Letzter Lauf</th><td>200 gescannt, 4 Treffer, Abbruch=False</td></tr>",
          "<tr><th>Öffentlich angeforderte MPECs</th><td>500</td></tr>",
          "<tr><th>Gescannte MPECs laut Datensatz</th><td>12.5</td></tr>",
          "<tr><th>Gecachte MPEC-Seiten im lokalen Cache</th><td>10</td></tr>",
          "<tr><th>Trefferquote</th><td>3/10 (30.0 Prozent)</td></tr>",
          "<tr><th>Übersprungene Scan-Seiten</th><td>0</td></tr>"}},
        {Json{{"last_run_matched_mpecs_cached", 7}, {"last_run_matched_mpecs", 4}, {"last_run_cancelled", true},
              {"all_mpec_pages_cached", 90}, {"scan_skipped_count", 3}},
         {"<tr><th>Letzter Lauf</th><td>- gescannt, 7 Treffer, Abbruch=True</td></tr>",
          "<tr><th>Öffentlich angeforderte MPECs</th><td>-</td></tr>",
          "<tr><th>Gescannte MPECs laut Datensatz</th><td>-</td></tr>",
          "<tr><th>Gecachte MPEC-Seiten im lokalen Cache</th><td>90</td></tr>",
          "<tr><th>Übersprungene Scan-Seiten</th><td>3</td></tr>"}},
        {Json::object(),
         {"<tr><th>Letzter Lauf</th><td>- gescannt, - Treffer, Abbruch=-</td></tr>",
          "<tr><th>Trefferquote</th><td>-</td></tr>",
          fmt::format("<tr><th>App-Version</th><td>{}</td></tr>", APP_VERSION)}},
    };
    for (const auto& c : cases) {
        // In the first case last_run_matched_mpecs_cached is null, so the run's hit count falls
        // back to last_run_matched_mpecs (4). A limit of 0 gives way to requested_mpec_limit
        // (500), and 3 of 10 cached pages give "30.0 Prozent". In the second case the cached count
        // 7 wins over 4, and all_mpec_pages_cached fills in the page count. An empty object leaves
        // dashes everywhere.
        const std::string html = data_status_html({web_record("2026-K10")}, read_run_statistics(c.stats));
        for (const auto& row : c.rows) EXPECT_TRUE(contains(html, row)) << row << "\n" << html;
        // Whatever the statistics, the status page lists its files section, starting with
        // versions.txt.
        EXPECT_TRUE(contains(html, "<h2>Dateien</h2><ul><li><a href=\"versions.txt\">versions.txt</a></li>"));
    }
}

TEST(WebsitePages, EveryInsertedTextIsEscaped) {
    TempProgramFolder folder;
    // ScopedEnv sets the WAMO link address for this test only. Its ampersand and quotes must come
    // out as entities on both pages that link to it.
    const ScopedEnv wamo("ORVANTA_WAMO_PAGE_URL", "https://wamo.test/?a=1&b=\"2\"");
    CacheRecord record = web_record("2026-K10");
    record.object_name = "<i>2026 \"KA\"</i>";
    // Each of these strings holds markup or a quote that would turn into live markup or end an
    // attribute if it were inserted raw.
    build({}, passed({record}, Json{{"recent_mpecs_scanned", "<b>viele</b>"},
                                    {"public_dataset_mpec_limit", "5\" onmouseover=\"x"}}));
    const std::string index = file_text(folder / "website/index.html");
    EXPECT_FALSE(contains(index, "<i>"));
    EXPECT_FALSE(contains(index, "<b>viele"));
    EXPECT_FALSE(contains(index, "5\" onmouseover"));
    EXPECT_TRUE(contains(index, "&lt;i&gt;2026 &quot;KA&quot;&lt;/i&gt;"));
    EXPECT_TRUE(contains(index, "<strong>&lt;b&gt;viele&lt;/b&gt;</strong>"));
    EXPECT_TRUE(contains(index, "<a href=\"https://wamo.test/?a=1&amp;b=&quot;2&quot;\">WAMO</a>"));
    EXPECT_TRUE(contains(file_text(folder / "website/hilfe.html"),
                         "<a href=\"https://wamo.test/?a=1&amp;b=&quot;2&quot;\">WAMO</a>"));
}

}  // namespace
}  // namespace orvanta

namespace orvanta {
namespace {

// What Python's HTML parser reads from the pages (tests/build_website/html_readback.py); skips
// where Python is missing.
std::optional<Json> read_pages(const TempProgramFolder& folder, const std::vector<std::string>& pages) {
    const fs::path python = "/usr/bin/python3";
    // Only this fixed interpreter path is tried; without it read_pages returns nothing and the
    // caller skips.
    if (!fs::exists(python)) return std::nullopt;
    ChildProcessRequest request;
    request.arguments = {python.string(),
                         (fs::path(ORVANTA_SOURCE_DIR) / "tests/build_website/html_readback.py").string(),
                         (folder / "website").string()};
    // The page names follow the website folder as further arguments, so the script reports on each
    // page under its relative path.
    request.arguments.insert(request.arguments.end(), pages.begin(), pages.end());
    request.working_dir = folder.path();
    // The script writes its JSON answer to stdout; it is captured in this file and parsed after
    // the process ends.
    request.stdout_path = folder / "pages.json";
    request.stderr_path = folder / "pages.err";
    const ChildProcessResult result = run_child_process(request);
    // If the script fails, the test fails too and shows the script's stderr.
    EXPECT_EQ(result.exit_code, 0) << file_text(folder / "pages.err");
    return parse_json(file_text(folder / "pages.json"));
}

TEST(WebsitePages, EveryPageParsesWithItsHeadAndLoadsNothingFromOutside) {
    TempProgramFolder folder;
    // The files put beside the site by hand, which its pages link to.
    write_file_atomic(folder / "website/versions.txt", "2026.05.25.2\n");
    write_file_atomic(folder / "website/downloads/SHA256SUMS.txt", "abc  OrvantaSetup.exe\n");
    std::vector<CacheRecord> records{web_record("2026-K10"), web_record("2026-K11")};
    records[0].object_name = "2026 <KA>";
    build({}, passed(records, Json::object()));

    const std::vector<std::string> pages{"index.html",    "grafiken.html", "stationen.html",     "datenstand.html",
                                         "hilfe.html",    "mpec/2026-K10.html", "mpec/2026-K11.html"};
    const std::optional<Json> read = read_pages(folder, pages);
    if (!read) GTEST_SKIP() << "python3 fehlt (scripts/setup.sh installiert es)";
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        const Json& facts = (*read)[page];
        // The script's lists of problems, outside loads, missing targets and ids used twice must
        // all be empty for each page.
        EXPECT_EQ(facts["problems"], Json::array());
        EXPECT_EQ(facts["lang"], "de");
        EXPECT_FALSE(facts["title"].get<std::string>().empty());
        EXPECT_EQ(facts["meta"]["viewport"], "width=device-width, initial-scale=1");
        // Any description shorter than 60 characters fails.
        EXPECT_GE(facts["meta"]["description"].get<std::string>().size(), 60u);
        EXPECT_EQ(facts["meta"]["og:title"], facts["title"]);
        EXPECT_EQ(facts["meta"]["og:description"], facts["meta"]["description"]);
        EXPECT_EQ(facts["icons"].size(), 2u);
        EXPECT_EQ(facts["outside"], Json::array());
        EXPECT_EQ(facts["missing"], Json::array());
        EXPECT_EQ(facts["ids_twice"], Json::array());
    }
    // The parser hands back decoded text, so the escaped object name reads as "2026 <KA>" again in
    // the title.
    EXPECT_EQ((*read)["mpec/2026-K10.html"]["title"], "2026 <KA> (MPEC 2026-K10) · Orvanta");

    // The icons: the logo as SVG, a 32-pixel PNG and the same PNG in an icon file.
    EXPECT_TRUE(file_text(folder / "website/favicon.svg").starts_with("<?xml"));
    // The PNG icons are checked only where PNG drawing is available; the SVG icon is written
    // either way.
    if (png_drawing_available()) {
        const std::string png = file_text(folder / "website/favicon-32.png");
        ASSERT_GE(png.size(), 24u);
        // A PNG file starts with one byte followed by the letters "PNG".
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // Bytes 16 to 23 are the width and height in the IHDR chunk, four big-endian bytes each.
        EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x20\0\0\0\x20", 8));  // 32 x 32
        const std::string ico = file_text(folder / "website/favicon.ico");
        EXPECT_EQ(ico.substr(0, 8), std::string("\0\0\1\0\1\0\x20\x20", 8));
        // The icon file must end with exactly the bytes of favicon-32.png.
        EXPECT_EQ(ico.substr(22), png);
    }
}

TEST(WebsitePages, DebianPackageInTheDownloadBlockWhenOneWasBuilt) {
    TempProgramFolder folder;
    const fs::path packages = folder / "build-deb";
    // Packages are looked up in the folder ORVANTA_DEB_DIR names; at the first build that folder
    // does not exist yet.
    ScopedEnv deb_dir("ORVANTA_DEB_DIR", packages.string());
    build();
    EXPECT_FALSE(contains(file_text(folder / "website/index.html"), "Debian-Paket"));
    // Without a package, neither the Debian card nor the pakete folder appears.
    EXPECT_FALSE(fs::exists(folder / "website/pakete"));

    const std::string name = fmt::format("orvanta_{}_amd64.deb", APP_VERSION);
    write_file_atomic(packages / "orvanta_2020.01.01.1_amd64.deb", "alt");
    // The folder now holds an older package, the current version's package and a file that is not
    // a .deb; the current one must be copied.
    write_file_atomic(packages / name, std::string(2048, 'D'));
    write_file_atomic(packages / "orvanta_src.tar.gz", "nicht");
    build();
    const fs::path copy = folder / "website/pakete" / name;
    ASSERT_TRUE(fs::exists(copy));
    // The copy is byte for byte the same as the original; its 2048 bytes show as "2.0 KB".
    EXPECT_EQ(file_text(copy), std::string(2048, 'D'));
    const std::string digest = sha256_if_exists(copy);
    const std::string index = file_text(folder / "website/index.html");
    EXPECT_TRUE(contains(index, fmt::format("<div class=\"download-card\"><strong><a href=\"pakete/{0}\">Debian-Paket</a>"
                                            "</strong><p>Für Debian und Ubuntu (amd64). Installieren mit: sudo apt "
                                            "install ./{0}</p><p>Größe: 2.0 KB</p><code>SHA256 {1}</code></div>",
                                            name, digest)));
    EXPECT_TRUE(contains(file_text(folder / "website/datenstand.html"),
                         "<tr><th>Debian-Paket</th><td>2.0 KB / " + digest + "</td></tr>"));

    // Another version only: the most recent one is offered, the old copy is gone.
    fs::remove(packages / name);
    // Once the current version's file is gone, the build removes its copy and offers the 2020
    // package instead.
    build();
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(fs::exists(folder / "website/pakete/orvanta_2020.01.01.1_amd64.deb"));
}

}  // namespace
}  // namespace orvanta
