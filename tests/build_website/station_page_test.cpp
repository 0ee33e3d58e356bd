// The page "Stationen" of the website: its tables and data file from hand-made records and from
// a refresh against the offline replay, and its trend plot decoded like the other plots.
#include "build_website/station_page.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <tuple>

#include "refresh/refresh.hpp"
#include "build_website/png_plots.hpp"
#include "build_website/website_build.hpp"
#include "build_website/website_table.hpp"
#include "core/file_io.hpp"
#include "core/settings.hpp"
#include "presentation/export_rows.hpp"
#include "presentation/export_text_formats.hpp"
#include "record_store/cache_store.hpp"
#include "plots/date_axis.hpp"
#include "tests/build_website/png_image.hpp"
#include "tests/build_website/website_test_support.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/offline_replay.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::count_of;
using testing::file_text;
using testing::ScopedEnv;
using testing::TempProgramFolder;
using testing::web_record;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A published record whose discovery rows name the station.
CacheRecord station_record(const std::string& mpec, const std::string& station, int day) {
    CacheRecord record = web_record(mpec, day);
    record.discovery_residual_table =
        Json::parse(R"([{"submitted_at": "2026-05-01T06:00:00Z", "observations": [{"station": ")" + station +
                    R"(", "observed_at": "2026-05-01T04:30:00Z"}]}])");
    return record;
}

WebsiteBuildOptions passed(std::vector<CacheRecord> records) {
    WebsiteBuildOptions options;
    options.records = std::move(records);
    options.stats = RunStatistics{};
    return options;
}

// No Find_Orb and no observatory list on this machine, whatever the test machine holds.
struct NoFindOrb {
    TempProgramFolder folder;
    ScopedEnv path{"PATH", (folder / "keine-programme").string()};
    ScopedEnv home{"HOME", (folder / "home").string()};
};

// The cache of the committed replay's newest 20 circulars, refreshed from a fake MPC and WAMO.
struct RefreshedReplay : NoFindOrb {
    testing::FakeServer server;
    ScopedEnv base{"ORVANTA_BASE_URL", server.base_url()};
    ScopedEnv wamo{"ORVANTA_WAMO_API_URL", server.url(testing::REPLAY_WAMO_PATH)};
    RefreshedReplay() {
        testing::install_offline_replay(server);
        RefreshOptions options;
        options.mpec_count = 20;
        refresh_cache(options);
    }
};

TEST(StationPage, BuildWritesPageDataFileAndReport) {
    NoFindOrb machine;
    const TempProgramFolder& folder = machine.folder;
    std::vector<CacheRecord> records{station_record("2026-K10", "G96", 20), station_record("2026-K11", "G96", 21),
                                     station_record("2026-K12", "F51", 22)};
    // Submitted 12 hours before the publication of 2026-05-21 12:00 (the delays come from the times).
    records[1].last_submission_datetime = "2026-05-21T00:00:00Z";
    records[1].days_pub_minus_last_submission = 0.5;
    records[2].source = "PCCP";
    records[2].is_comet = true;
    CacheRecord beyond = station_record("2026-K13", "T08", 23);
    beyond.days_pub_minus_first = 3.5;  // not published, but in the local report
    records.push_back(beyond);
    build({}, passed(records));

    // Every page links the new page.
    for (const char* page : {"index.html", "grafiken.html", "datenstand.html", "hilfe.html", "stationen.html"}) {
        EXPECT_TRUE(contains(file_text(folder / "website" / page),
                             "<a class=\"sub\" href=\"grafiken.html\">Grafiken</a><a class=\"sub\" "
                             "href=\"stationen.html\">Stationen</a>"))
            << page;
    }
    const std::string page = file_text(folder / "website/stationen.html");
    EXPECT_TRUE(
        page.starts_with("<!doctype html><html lang=\"de\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                         "content=\"width=device-width, initial-scale=1\"><title>Orvanta Stationen</title>"));
    EXPECT_TRUE(contains(page, "<table id=\"station-table\"><thead><tr><th data-type=\"text\" title=\""));
    EXPECT_FALSE(contains(page, ">Name</th>"));  // no observatory list: codes only
    // G96: two MPECs, both NEOCP; submission delays 0.5 and 1.25 days: median 0.875 d = 21:00.
    EXPECT_TRUE(contains(page,
                         "<tr><td data-sort=\"G96\">G96</td><td data-sort=\"2.000000000\">2</td>"
                         "<td data-sort=\"2.000000000\">2</td><td data-sort=\"0.000000000\">0</td>"));
    EXPECT_TRUE(contains(page, "<td data-sort=\"0.875000000\">21:00</td>"));
    EXPECT_TRUE(contains(page,
                         "<tr><td data-sort=\"F51\">F51</td><td data-sort=\"1.000000000\">1</td>"
                         "<td data-sort=\"0.000000000\">0</td><td data-sort=\"1.000000000\">1</td>"));
    EXPECT_FALSE(contains(page, ">T08<"));
    EXPECT_TRUE(contains(page, "<table id=\"month-table\">"));
    EXPECT_TRUE(contains(page, "<td data-sort=\"2026-05\">2026-05</td><td data-sort=\"3.000000000\">3</td>"));
    EXPECT_TRUE(contains(page, "<img src=\"plots/stationen-trend.png\""));
    EXPECT_TRUE(page.ends_with("</main>" + sortable_script("station-table") + sortable_script("month-table") +
                               "</body></html>"));
    EXPECT_TRUE(contains(sortable_script("station-table"), "document.getElementById(\"station-table\")"));

    const Json data = parse_json(file_text(folder / "website/data/stationen.json"));
    EXPECT_EQ(data["record_count"], 3);
    ASSERT_EQ(data["stations"].size(), 2u);
    EXPECT_EQ(data["stations"][0]["station"], "G96");
    EXPECT_EQ(data["stations"][0]["pub_minus_last_submission"]["median_days"], 0.875);
    EXPECT_EQ(data["stations"][1]["pccp_count"], 1);
    EXPECT_EQ(data["months"][0]["month"], "2026-05");
    // The snapshot stays as it was.
    EXPECT_FALSE(parse_json(file_text(folder / "website/data/orvanta.json")).contains("stations"));

    // The local report covers every chosen record.
    const std::string report = file_text(folder / "reports/stationen.txt");
    EXPECT_TRUE(contains(report, "\nDatensätze: 4\n"));
    EXPECT_TRUE(contains(report, "\nT08  "));
    EXPECT_TRUE(fs::exists(folder / "reports/stationen.html"));
#ifdef ORVANTA_HAVE_CAIRO
    EXPECT_TRUE(testing::Image(folder / "website/plots/stationen-trend.png").decoded());
#endif
}

TEST(StationPage, ObservatoryNamesAppearWhereFindOrbsListIsFound) {
    NoFindOrb machine;
    write_file_atomic(machine.folder / "home/.find_orb/ObsCodes.htm",
                      "G96 249.211280.845111+0.533614Mt. Lemmon Survey <Arizona>\n");
    build({}, passed({station_record("2026-K10", "G96", 20), station_record("2026-K11", "F51", 21)}));
    const std::string page = file_text(machine.folder / "website/stationen.html");
    EXPECT_TRUE(contains(page, ">Name</th>"));
    EXPECT_TRUE(contains(page,
                         "<td data-sort=\"G96\">G96</td><td data-sort=\"Mt. Lemmon Survey &lt;Arizona&gt;\">"
                         "Mt. Lemmon Survey &lt;Arizona&gt;</td>"));
    EXPECT_TRUE(contains(page, "<td data-sort=\"F51\">F51</td><td data-sort=\"-\">-</td>"));
    const Json data = parse_json(file_text(machine.folder / "website/data/stationen.json"));
    // One MPEC each: by code.
    EXPECT_EQ(data["stations"][0]["station"], "F51");
    EXPECT_TRUE(data["stations"][0]["name"].is_null());
    EXPECT_EQ(data["stations"][1]["name"], "Mt. Lemmon Survey <Arizona>");
}

TEST(StationPage, EmptyCacheSaysKeineDaten) {
    NoFindOrb machine;
    build();
    const std::string page = file_text(machine.folder / "website/stationen.html");
    EXPECT_EQ(count_of(page, "<p>Keine Daten</p>"), 2u);
    EXPECT_FALSE(contains(page, "<script>"));
    const Json data = parse_json(file_text(machine.folder / "website/data/stationen.json"));
    EXPECT_EQ(data["stations"], Json::array());
    EXPECT_EQ(data["months"], Json::array());
    EXPECT_TRUE(contains(file_text(machine.folder / "reports/stationen.txt"), "Keine Daten"));
#ifdef ORVANTA_HAVE_CAIRO
    const testing::Image plot(machine.folder / "website/plots/stationen-trend.png");
    ASSERT_TRUE(plot.decoded());
    EXPECT_TRUE(plot.find(Rgb{94, 107, 119}).empty());  // no axes, only the title and "Keine Daten"
#endif
}

// The committed replay's newest 20 circulars hold 12 matches; each discovery block is the
// discoverer's own session.
TEST(StationPage, PageFromTheOfflineReplayShowsItsDiscoveryStations) {
    RefreshedReplay machine;
    build();

    const Json data = parse_json(file_text(machine.folder / "website/data/stationen.json"));
    EXPECT_EQ(data["record_count"], 12);
    std::vector<std::tuple<std::string, long, long, long>> stations;
    for (const Json& station : data["stations"]) {
        stations.emplace_back(station["station"].get<std::string>(), station["mpec_count"].get<long>(),
                              station["neocp_count"].get<long>(), station["pccp_count"].get<long>());
    }
    const std::vector<std::tuple<std::string, long, long, long>> expected{
        {"G96", 3, 3, 0}, {"F51", 2, 1, 1}, {"K88", 2, 2, 0}, {"T08", 2, 2, 0},
        {"703", 1, 1, 0}, {"F52", 1, 1, 0}, {"W68", 1, 1, 0}};
    EXPECT_EQ(stations, expected);
    // Every match has its submission times from the replayed WAMO.
    long with_submission = 0;
    for (const Json& station : data["stations"])
        with_submission += station["pub_minus_last_submission"]["count"].get<long>();
    EXPECT_EQ(with_submission, 12);
    ASSERT_EQ(data["months"].size(), 1u);
    EXPECT_EQ(data["months"][0]["month"], "2026-05");
    EXPECT_EQ(data["months"][0]["mpec_count"], 12);

    const std::string page = file_text(machine.folder / "website/stationen.html");
    for (const auto& [code, count, neocp, pccp] : expected) {
        EXPECT_TRUE(contains(page, fmt::format("<tr><td data-sort=\"{0}\">{0}</td><td data-sort=\"{1}.000000000\">{1}"
                                               "</td>",
                                               code, count)))
            << code;
    }
#ifdef ORVANTA_HAVE_CAIRO
    const testing::Image plot(machine.folder / "website/plots/stationen-trend.png");
    ASSERT_TRUE(plot.decoded());
    EXPECT_FALSE(plot.find(Rgb{198, 219, 239}).empty());  // May's quartile band
#endif
}

#ifdef ORVANTA_HAVE_CAIRO

TEST(StationPage, TrendPlotDrawsMonthlyBandsAndMediansOnTheCalendarAxis) {
    TempProgramFolder folder;
    constexpr Rgb LINE{31, 119, 180};
    constexpr Rgb BAND{198, 219, 239};
    constexpr Rgb AXIS{94, 107, 119};
    const fs::path path = folder / "trend.png";
    draw_monthly_band_png(
        path, "Trend", "Stunden",
        {{2026, 3, 10.0, 20.0, 30.0}, {2026, 4, std::nullopt, std::nullopt, std::nullopt}, {2026, 5, -5.0, 2.0, 8.0}},
        LINE, BAND);
    const testing::Image image(path);
    ASSERT_TRUE(image.decoded());
    EXPECT_EQ(image.width(), 1180);
    EXPECT_EQ(image.height(), 540);

    // 2026-01-01 to 2027-01-01 over x = 88 to 1146; March from day 59 to 90, May from 120 to 151.
    const auto x_of_day = [](double day) { return 88.0 + day / 365.0 * 1058.0; };
    const auto band = image.find(BAND);
    ASSERT_FALSE(band.empty());
    bool in_march = false, in_may = false;
    for (const auto& [x, y] : band) {
        const bool march = x >= x_of_day(59) - 1 && x <= x_of_day(90) + 1;
        const bool may = x >= x_of_day(120) - 1 && x <= x_of_day(151) + 1;
        EXPECT_TRUE(march || may) << x << "," << y;
        in_march = in_march || march;
        in_may = in_may || may;
    }
    EXPECT_TRUE(in_march);
    EXPECT_TRUE(in_may);

    // Values from -5 to 30 hours: ticks -10 to 30 over 400 pixels from y = 58, so the grid line at
    // 0 lies at y = 358 and the March band runs from 10 (y = 258) to 30 (y = 58) hours.
    EXPECT_EQ(image.at(700, 358), AXIS);
    const int march_middle = static_cast<int>(x_of_day(74.5));
    EXPECT_EQ(image.at(march_middle - 10, 150), BAND);
    EXPECT_NE(image.at(march_middle - 10, 270), BAND);
    // The May band reaches below 0.
    EXPECT_EQ(image.at(static_cast<int>(x_of_day(126)), 370), BAND);
    // Medians as dots in the middle of their months; no line across April, which has none.
    EXPECT_EQ(image.at(march_middle, 158), LINE);  // 20 hours
    EXPECT_TRUE(image.find(LINE, static_cast<int>(x_of_day(95)), static_cast<int>(x_of_day(115))).empty());

    draw_monthly_band_png(folder / "leer.png", "Trend", "Stunden", {{2026, 4, 1.0, std::nullopt, 2.0}}, LINE, BAND);
    const testing::Image empty(folder / "leer.png");
    ASSERT_TRUE(empty.decoded());
    EXPECT_TRUE(empty.find(AXIS).empty());
    EXPECT_TRUE(empty.find(BAND).empty());
}

#endif

}  // namespace
}  // namespace orvanta

namespace orvanta {
namespace {

// The replay's newest 20 circulars with ORVANTA_STATIONS set: five of the twelve matches hold lines
// of G96 or 703 (2026-K02, K03, K05, K13 and K20; 27 lines). The replay's WAMO submits a night's
// lines of a station one hour after its last observation, so for 2026-K20 (issued 2026-05-20 18:52)
// the own last submission is 703's of 2026-05-19 15:18:21 + 1 h = 16:18:21, and publication minus
// it 26:33:39 (G96's last line 05:13:14 was submitted at 06:13:14).
TEST(StationPage, OwnStationsOfTheOfflineReplayInTableReportPageAndExports) {
    RefreshedReplay machine;
    const TempProgramFolder& folder = machine.folder;

    {
        ScopedEnv unset{"ORVANTA_STATIONS", ""};
        build();
        EXPECT_FALSE(contains(file_text(folder / "website/index.html"), ">Eigene</th>"));
        EXPECT_FALSE(contains(file_text(folder / "website/stationen.html"), "Eigene Stationen"));
        EXPECT_FALSE(parse_json(file_text(folder / "website/data/stationen.json")).contains("own_stations"));
    }

    ScopedEnv stations{"ORVANTA_STATIONS", "G96, 703, X1"};
    std::ostringstream warnings;
    std::streambuf* const error_output = std::cerr.rdbuf(warnings.rdbuf());
    build();
    std::cerr.rdbuf(error_output);
    EXPECT_EQ(warnings.str(),
              "Warnung: ORVANTA_STATIONS enthält ungültige Stationscodes, sie werden ignoriert: X1\n");
    const double k20_days = (26 * 3600 + 33 * 60 + 39) / 86400.0;

    // The table of the start page: "Eigene" after "Publ.-Eins.", with the own observations as hover.
    const std::string index = file_text(folder / "website/index.html");
    EXPECT_TRUE(contains(index, "\">Publ.-Eins.</th><th data-type=\"number\" title=\"" + column_help(own_column_def()) +
                                    "\">Eigene</th><th"));
    EXPECT_TRUE(contains(index, "<td data-sort=\"1.106701389\" title=\"Eigene&#10;Wert: 26:34 (1.107 d)&#10;Eigene "
                                "Stationen: G96, 703&#10;Eigene Beobachtungen: 8&#10;"));
    EXPECT_TRUE(contains(index, "&#10;2026-05-19 15:18:21 UT  703  2026-05-19 16:18:21 UT\">26:34</td>"));
    EXPECT_EQ(count_of(index, "Keine Beobachtungen der eigenen Stationen im MPEC."), 7u);

    // The data file and the station page.
    const Json data = parse_json(file_text(folder / "website/data/stationen.json"));
    const Json& own = data["own_stations"];
    EXPECT_EQ(own["stations"], Json::parse(R"(["G96", "703"])"));
    EXPECT_EQ(own["mpec_count"], 5);
    EXPECT_EQ(own["observation_count"], 27);
    std::vector<std::string> mpecs;
    for (const Json& record : own["records"]) mpecs.push_back(record["mpec"].get<std::string>());
    EXPECT_EQ(mpecs, (std::vector<std::string>{"2026-K20", "2026-K13", "2026-K05", "2026-K03", "2026-K02"}));
    EXPECT_EQ(own["records"][0]["last_submission"], "2026-05-19T16:18:21Z");
    EXPECT_NEAR(own["records"][0]["days_pub_minus_last_submission"].get<double>(), k20_days, 1e-12);
    const std::string page = file_text(folder / "website/stationen.html");
    EXPECT_TRUE(contains(page, "<h2 id=\"eigene\">Eigene Stationen</h2><p>Eigene Stationen: G96, 703 - 5 MPECs mit 27 "
                               "eigenen Beobachtungen; "));
    EXPECT_TRUE(contains(page, "<tr><td data-sort=\"Eigene Stationen\">Eigene Stationen</td><td "
                               "data-sort=\"5.000000000\">5</td>"));
    EXPECT_TRUE(contains(page, "<table id=\"own-table\">"));
    EXPECT_TRUE(contains(page, "<td data-sort=\"2026-05-19 16:18:21 UT\">2026-05-19 16:18:21 UT</td><td "
                               "data-sort=\"2026-05-20 18:52:00 UT\">2026-05-20 18:52:00 UT</td><td "
                               "data-sort=\"1.106701389\">26:34</td></tr>"));
    EXPECT_TRUE(contains(page, sortable_script("own-table")));

    // The report over the same cache.
    const std::string report = file_text(folder / "reports/stationen.txt");
    EXPECT_TRUE(contains(report, "\nEigene Stationen: G96, 703 - 5 MPECs mit 27 eigenen Beobachtungen; "));
    EXPECT_TRUE(contains(report, "\nEigene Stationen  5  "));

    // The table's exports over the same records.
    const CacheContents cache = load_cache_records_with_stats();
    const OwnStationTable table(own_stations_setting().codes, cache.records);
    const std::vector<ExportRow> rows = export_rows_for_records(cache.records, &table);
    write_csv_export(folder / "export.csv", rows);
    const std::string csv = file_text(folder / "export.csv");
    EXPECT_TRUE(contains(csv, ",Publikation minus letzte Einsendung,Eigene,Unc.,"));
    const auto k20 = std::find_if(rows.begin(), rows.end(), [](const ExportRow& row) { return row[0].second == "2026-K20"; });
    ASSERT_NE(k20, rows.end());
    EXPECT_EQ((*k20)[11], (std::pair<std::string, std::string>{"Eigene", "26:34 (1.107 d)"}));
    long with_value = 0;
    for (const ExportRow& row : rows) with_value += row[11].second != "-";
    EXPECT_EQ(with_value, 5);
}

}  // namespace
}  // namespace orvanta
