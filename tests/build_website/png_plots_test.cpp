/*
 * Checks font lookup and the website's plot drawing by writing files into a temporary program
 * folder, then decoding the PNGs with the test Image helper and looking for pixels of exact
 * colours, either anywhere or in chosen rows and columns. Font lookup is tested in every build.
 * The drawing tests compile only with Cairo; without it a single test expects drawing to report
 * itself unavailable and throw. The pixel positions all assume a plot area from x = 88 to 1146 and
 * from y = 58, 400 pixels high, so any change to margins or image sizes in the drawing code means
 * updating these numbers. The website tests also read the SVG text returned with each plot.
 */
#include "build_website/png_plots.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>

#include "build_website/font_files.hpp"
#include "build_website/website_plots.hpp"
#include "core/error.hpp"
#include "core/paths.hpp"
#include "plots/axis_ticks.hpp"
#include "plots/date_axis.hpp"
#include "tests/build_website/png_image.hpp"
#include "tests/build_website/website_test_support.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramFolder;
using testing::web_record;

// Matching ignores case and searches subfolders. The working folder wins over the font folders,
// and the font folders are tried in the given order. So "segoeui.ttf" finds the working folder's
// SegoeUI.TTF and not fonts/b/segoeui.ttf. An unknown or empty name gives nullopt.
TEST(PngFonts, FontFilesAreFoundByNameInTheWorkingFolderThenTheFontFolders) {
    TempProgramFolder folder;
    write_file_atomic(folder / "arbeit/SegoeUI.TTF", "font");
    write_file_atomic(folder / "fonts/a/arial.ttf", "font");
    write_file_atomic(folder / "fonts/b/segoeui.ttf", "font");
    write_file_atomic(folder / "mehr/arialbd.ttf", "font");
    // The current path is shared by the whole process, so it is saved here and set back at the end
    // of the test, which keeps it from leaking into later tests.
    const fs::path previous = fs::current_path();
    fs::current_path(folder / "arbeit");
    const std::vector<fs::path> dirs{folder / "fonts", folder / "mehr"};
    const std::pair<const char*, std::optional<fs::path>> cases[] = {
        {"segoeui.ttf", folder / "arbeit/SegoeUI.TTF"},
        {"ARIAL.ttf", folder / "fonts/a/arial.ttf"},
        {"arialbd.ttf", folder / "mehr/arialbd.ttf"},
        {"segoeuib.ttf", std::nullopt},
        {"", std::nullopt},
    };
    // The streamed name labels each failing case.
    for (const auto& [name, found] : cases) EXPECT_EQ(find_font_file(name, dirs), found) << name;
    fs::current_path(previous);
}

#ifdef ORVANTA_HAVE_CAIRO

using testing::Image;

// Exact colours the tests look for. BLUE is passed in as the plot colour. AXIS and YEAR_LINE must
// match what the drawing code uses for axes and year lines, so changing that palette breaks these
// checks.
constexpr Rgb BLUE{31, 119, 180};
constexpr Rgb AXIS{94, 107, 119};
constexpr Rgb YEAR_LINE{138, 148, 160};

// Builds a PlotPoint from only the fields these tests vary; all other fields keep their defaults.
PlotPoint point(std::optional<double> x, std::optional<double> y, bool is_comet = false) {
    PlotPoint p;
    p.x = x;
    p.y = y;
    p.is_comet = is_comet;
    return p;
}

// With no usable point the image keeps its full size but shows no plot colour and no axes, only
// the fallback text.
TEST(PngPlots, ScatterPlotDrawsPointsAndFallsBackToKeineDaten) {
    TempProgramFolder folder;
    const fs::path empty = folder / "leer.png", filled = folder / "punkte.png", comets = folder / "kometen.png";
    // Points missing a value are no data.
    draw_scatter_png(empty, "Titel", "X", "Y", {point(1.0, std::nullopt), point(std::nullopt, 2.0)}, BLUE, "hours",
                     "unc");
    // Three complete points, so the filled image must show both axes and dots.
    const std::vector<PlotPoint> points{point(1.0, 2.0), point(5.0, 1.0), point(12.0, 0.5)};
    draw_scatter_png(filled, "Titel", "X", "Y", points, BLUE, "hours", "unc");
    // The same points marked as comets, to compare hollow dots with filled ones.
    std::vector<PlotPoint> hollow = points;
    for (auto& p : hollow) p.is_comet = true;
    draw_scatter_png(comets, "Titel", "X", "Y", hollow, BLUE, "hours", "unc");

    for (const auto& path : {empty, filled, comets}) {
        const Image image(path);
        ASSERT_TRUE(image.decoded()) << path;
        // All three images share one size, the no-data image included.
        EXPECT_EQ(image.width(), 1120);
        EXPECT_EQ(image.height(), 620);
    }
    const Image no_data(empty), drawn(filled), hollow_drawn(comets);
    EXPECT_TRUE(no_data.find(BLUE).empty());
    EXPECT_TRUE(no_data.find(AXIS).empty());  // no axes without data
    EXPECT_FALSE(drawn.find(AXIS).empty());
    // Filled dots carry many more pixels of the plot colour than hollow ones.
    EXPECT_GE(drawn.find(BLUE).size(), 3 * 15u);
    // A hollow dot draws only its outline, so all three together stay under half the filled count.
    EXPECT_LT(hollow_drawn.find(BLUE).size(), drawn.find(BLUE).size() / 2);
    // Comparing the file bytes makes sure the no-data fallback does not also happen for real
    // points.
    EXPECT_NE(testing::file_text(filled), testing::file_text(empty));
}

// On a "hours" axis x = -30 is drawn at 0, which lies on the y axis at x = 88.
TEST(PngPlots, NegativeValuesAreDrawnAtZeroExceptOnSignedAxes) {
    TempProgramFolder folder;
    draw_scatter_png(folder / "a.png", "T", "X", "Y", {point(-30.0, 1.0)}, BLUE, "hours", "unc");
    const auto pixels = Image(folder / "a.png").find(BLUE);
    ASSERT_FALSE(pixels.empty());
    // Every plot-colour pixel must lie within 4 pixels of that column.
    for (const auto& [x, y] : pixels) EXPECT_NEAR(x, 88, 4);  // on the y axis: 0 hours

    // On a signed axis the point keeps its place left of 0.
    draw_scatter_png(folder / "b.png", "T", "X", "Y", {point(-30.0, 1.0), point(10.0, 1.0)}, BLUE, "signed", "unc");
    // Here the axis runs from -30 to 10. The first pixel found lies at the left edge (x = -30) and
    // the last one lies right of x = 600 (x = 10).
    const auto signed_pixels = Image(folder / "b.png").find(BLUE);
    ASSERT_FALSE(signed_pixels.empty());
    EXPECT_NEAR(signed_pixels.front().first, 88, 4);
    EXPECT_GT(signed_pixels.back().first, 600);
}

// The date axis spans whole years: points in 2025 and 2026 give 2025-01-01 to 2027-01-01, which is
// 730 days.
TEST(PngPlots, PublicationAxisHasYearLinesAndMonthTicks) {
    TempProgramFolder folder;
    const fs::path path = folder / "datum.png";
    // Turns a UTC calendar day into the hour value the plot expects on its x axis.
    const auto at = [](int year, int month, int day) { return hours_from_moment(*make_utc(year, month, day)); };
    draw_publication_png(path, "Publikationsdatum", "UncM",
                         {point(at(2025, 3, 10), 2.0), point(at(2026, 11, 2), 4.0, true)}, "unc", BLUE);
    const Image image(path);
    ASSERT_TRUE(image.decoded());
    EXPECT_EQ(image.width(), 1180);
    EXPECT_EQ(image.height(), 540);

    // 2025-01-01 to 2027-01-01 over the plot area from x = 88 to 1146, 400 pixels high from y = 58.
    const int middle = 58 + 200;
    std::set<int> year_columns;
    for (int x = 88; x <= 1146; ++x) {
        if (image.at(x, middle) == YEAR_LINE) year_columns.insert(x);
    }
    // Width 1146 - 88 = 1058. 2026-01-01 lies 365 of 730 days in, so 88 + 529 = 617, giving
    // columns {88, 617, 1146}.
    EXPECT_EQ(year_columns, (std::set<int>{88, 88 + static_cast<int>(1058.0 * 365 / 730.0), 1146}));

    // One tick mark below the axis for each of the 25 month starts.
    const int below_axis = 458 + 3;
    int ticks = 0;
    // Counting axis-colour pixels in this row only counts ticks if each tick is exactly one pixel
    // wide.
    for (int x = 80; x < 1160; ++x) ticks += image.at(x, below_axis) == AXIS ? 1 : 0;
    // 2025-01 through 2027-01 inclusive makes 24 + 1 = 25 month starts.
    EXPECT_EQ(ticks, 25);
}

// Five fixed plots are always written. Preset entries are numbered by their place in the list. The
// entry 7 is not an object and is skipped, so gui-plot-2 is never written. The third entry has
// unknown metrics and gets "Publ.-Eins. vs UncM". The fourth entry is past the limit of three and
// is ignored.
TEST(PngPlots, FixedAndPresetPlotsGoToTheWebsiteFolder) {
    TempProgramFolder folder;
    fs::create_directories(folder / "website/plots");
    std::vector<CacheRecord> records{web_record("2026-K10"), web_record("2026-K11")};
    // Without any UncM value, every plot that uses UncM must fall back to no data.
    for (auto& record : records) record.mpec_uncertainty = std::nullopt;  // no UncM anywhere

    // The second entry is no object, the third names no metrics, the fourth is beyond the three.
    write_file_atomic(folder / "cache/plot_preset.json",
                      R"({"plots": [{"x": "Publ.", "y": "RMS"}, 7, {"x": "Quatsch", "y": null}, {"x": "Anz."}]})");
    // Each returned WebsitePlot carries its title, its link relative to the website folder, and
    // its SVG code.
    const auto plots = write_plot_files(records);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Publikation minus letzte Einsendung vs UncM", "plots/publ-eins-uncm.png"},
        {"Publikation minus letzte Einsendung vs Anz.", "plots/publ-eins-beob.png"},
        {"Anz. vs UncM", "plots/beob-uncm.png"},
        {"Publikationsdatum des MPEC vs UncM", "plots/publikationsdatum-uncm.png"},
        {"Publikationsdatum des MPEC vs Publ.-Erste", "plots/publikationsdatum-publ-erste.png"},
        {"GUI-Plot 1: Publ. vs RMS", "plots/gui-plot-1.png"},
        {"GUI-Plot 3: Publ.-Eins. vs UncM", "plots/gui-plot-3.png"},
    };
    std::vector<std::pair<std::string, std::string>> titles_and_links;
    for (const WebsitePlot& plot : plots) titles_and_links.emplace_back(plot.title, plot.link);
    EXPECT_EQ(titles_and_links, expected);
    // Every listed link must point to a PNG file that decodes.
    for (const auto& [title, link] : titles_and_links) EXPECT_TRUE(Image(folder / ("website/" + link)).decoded()) << link;
    EXPECT_FALSE(fs::exists(folder / "website/plots/gui-plot-2.png"));

    // Without UncM values the UncM plots show no data; the others show their points.
    EXPECT_TRUE(Image(folder / "website/plots/publ-eins-uncm.png").find(AXIS).empty());
    EXPECT_FALSE(Image(folder / "website/plots/publ-eins-beob.png").find(AXIS).empty());

    // Unusable presets give no preset plots.
    for (const std::string text : {"{\"plots\": {}}", "nicht json", "[]", "{\"plots\": [\"a\", 1]}"}) {
        write_file_atomic(folder / "cache/plot_preset.json", text);
        EXPECT_TRUE(write_preset_plot_files(records).empty()) << text;
    }
    fs::remove(folder / "cache/plot_preset.json");
    // With the preset file gone, only the five fixed plots remain.
    EXPECT_EQ(write_plot_files(records).size(), 5u);
}


// The pictures of the graphics page: the export's SVG code in the page's layout, every point with
// its MPEC, object and both values as title and a link to the MPEC's page.
TEST(WebsitePlots, PagePicturesNameAndLinkEveryPoint) {
    // 24 records with publications one month apart over 2025 and 2026. Three records are changed
    // to test escaping, negative delays, a missing UncM and comets.
    TempProgramFolder folder;
    fs::create_directories(folder / "website/plots");
    std::vector<CacheRecord> records;
    for (int i = 0; i < 24; ++i) {
        CacheRecord record = web_record(fmt::format("2026-K{:02d}", i + 10), 2 + i % 26);
        // Publications over two years, a month apart.
        record.publication_datetime = fmt::format("{}-{:02d}-15T12:00:00Z", 2025 + i / 12, 1 + i % 12);
        records.push_back(record);
    }
    // Angle brackets in the name must come out escaped in the SVG title.
    records[0].object_name = "2026 A<B>";
    // -0.2 d × 24 = -4.8 h, shown as -04:48.
    records[1].days_pub_minus_last_submission = -0.2;  // published before the last submission
    records[2].mpec_uncertainty = std::nullopt;          // no UncM: not in the UncM plots
    records[3].is_comet = true;
    const auto plots = write_plot_files(records);
    ASSERT_EQ(plots.size(), 5u);

    const std::string& uncm = plots[0].svg;
    EXPECT_TRUE(uncm.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 480 340\" "
                                 "class=\"plot-svg\" role=\"img\" aria-label=\"Publikation minus letzte Einsendung vs "
                                 "UncM\">"));
    // 24 records minus the one without UncM leaves 23 linked points.
    EXPECT_EQ(testing::count_of(uncm, "<a href=\"mpec/"), 23u);
    EXPECT_EQ(testing::count_of(uncm, "<title>"), 23u);
    EXPECT_NE(uncm.find("<a href=\"mpec/2026-K10.html\"><circle "), std::string::npos);
    EXPECT_NE(uncm.find("<title>MPEC 2026-K10 · 2026 A&lt;B&gt;\nPublikation minus letzte Einsendung: 30:00\n"
                        "UncM: 2.00</title></circle></a>"),
              std::string::npos)
        << uncm;
    // A negative delay stands at 0 like in the PNG; its title keeps the value.
    EXPECT_NE(uncm.find("<a href=\"mpec/2026-K11.html\"><circle cx=\"88.0\" "), std::string::npos);
    EXPECT_NE(uncm.find("Publikation minus letzte Einsendung: -04:48"), std::string::npos);
    // Comets hollow.
    EXPECT_NE(uncm.find("fill=\"#ffffff\" stroke=\"#1f77b4\" stroke-width=\"1\"><title>MPEC 2026-K13"),
              std::string::npos);
    // Text the page can read: the captions and labels at 15 units of a picture 480 wide.
    EXPECT_NE(uncm.find("font-family=\"Segoe UI, Arial, sans-serif\" font-size=\"15\""), std::string::npos);
    // No text at the smaller size 11 may remain anywhere in the picture.
    EXPECT_EQ(uncm.find("font-size=\"11\""), std::string::npos);

    // The date axis: month labels, none running into its neighbour.
    const std::string& dates = plots[3].svg;
    EXPECT_EQ(plots[3].title, "Publikationsdatum des MPEC vs UncM");
    std::vector<std::pair<double, std::string>> labels;
    const std::string marker = "text-anchor=\"middle\" font-family=\"Segoe UI, Arial, sans-serif\" font-size=\"15\" "
                               "fill=\"#51606d\">";
    // For each month label, the x attribute is found by searching back to its opening tag.
    // std::stod stops at the closing quote. The label text runs up to the next '<'.
    for (size_t at = dates.find(marker); at != std::string::npos; at = dates.find(marker, at + 1)) {
        const size_t x = dates.rfind("<text x=\"", at) + 9;
        const size_t end = dates.find('<', at);
        labels.emplace_back(std::stod(dates.substr(x)), dates.substr(at + marker.size(), end - at - marker.size()));
    }
    ASSERT_GE(labels.size(), 3u);
    for (const auto& [x, text] : labels) EXPECT_EQ(text.size(), 7u) << text;  // "05/2025"
    for (size_t i = 1; i < labels.size(); ++i) {
        // Neighbouring label centres must lie at least one label width apart at font size 15, so
        // that no two labels overlap.
        EXPECT_GE(labels[i].first - labels[i - 1].first, tick_label_width(labels[i].second, 15))
            << labels[i - 1].second << " " << labels[i].second;
    }
    // The date plot also leaves out the record without UncM.
    EXPECT_EQ(testing::count_of(dates, "<title>"), 23u);
}

#else

// In builds without Cairo, drawing reports itself unavailable and throws instead of writing a
// file.
TEST(PngPlots, DrawingWithoutTheImageLibraryFailsWithAMessage) {
    TempProgramFolder folder;
    EXPECT_FALSE(png_drawing_available());
    EXPECT_THROW(draw_scatter_png(folder / "a.png", "T", "X", "Y", {}, Rgb{}, "hours", "unc"), OrvantaError);
}

#endif

}  // namespace
}  // namespace orvanta
