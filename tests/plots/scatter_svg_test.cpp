/*
 * Checks the SVG rendering of scatter plots in two ways: whole, against golden files kept in the
 * source tree, and piece by piece, against coordinates worked out by hand. It also checks the
 * plain-text listing of the plot data. When ORVANTA_WRITE_GOLDEN is set, the golden test first
 * writes the current output over the golden files and then compares against them.
 */
#include "plots/scatter_svg.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/file_io.hpp"
#include "plots/plot_data_text.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

// ORVANTA_SOURCE_DIR is a macro that holds the source folder, so the test finds its golden files
// wherever it runs.
fs::path golden(std::string_view name) {
    return fs::path(ORVANTA_SOURCE_DIR) / "tests/plots/golden" / name;
}

// Unlike the geometry tests, this helper also sets the label of the point.
PlotPoint point_at(std::optional<double> x, std::optional<double> y, std::string label, bool comet = false,
                   std::optional<std::string> colour = std::nullopt) {
    PlotPoint point;
    point.x = x;
    point.y = y;
    point.label = std::move(label);
    point.is_comet = comet;
    point.color = std::move(colour);
    return point;
}

ScatterSettings settings_of(std::string title, std::string x_kind, std::string y_kind) {
    ScatterSettings settings;
    settings.title = std::move(title);
    settings.x_label = "Publ.-Eins.";
    settings.y_label = "UncM";
    settings.color = "#1f77b4";
    settings.x_kind = std::move(x_kind);
    settings.y_kind = std::move(y_kind);
    return settings;
}

TEST(ScatterSvg, MatchesTheGoldenDocuments) {
    const std::vector<PlotPoint> points{
        point_at(12.0, 2.3, "2026-K01"),
        point_at(30.0, 0.4, "2026-K02", true),
        point_at(-3.0, 1.0, "2026-K03", false, "#d34a32"),
        point_at(std::nullopt, 1.0, "2026-K04"),
    };
    // The cases are not const, because the escaped captions are set on one case inside the loop.
    struct {
        const char* file;
        ScatterSettings settings;
        std::vector<PlotPoint> points;
        int width, height;
    } cases[] = {
        // Smaller on screen than 900 x 600: drawn at 900 x 600; a negative value lies left of the axis.
        {"hours_unc.svg", settings_of("Publ.-Eins. vs UncM", "hours", "unc"), points, 400, 300},
        // Escaped title and captions, a signed Y axis with its zero grid line in the light colour.
        {"escaped_signed.svg",
         settings_of("A & B <x>", "obs", "signed"),
         {point_at(3.0, -3.2, "2026-K05", false, "#2ca02c\""), point_at(7.0, 5.1, "2026-K06")},
         1000,
         640},
        // Without a complete point only the background and the title.
        {"empty.svg", settings_of("Leer", "number", "number"), {point_at(std::nullopt, 2.0, "2026-K07")}, 900, 600},
    };
    for (auto& c : cases) {
        // These captions hold quotes and angle brackets, which settings_of would overwrite with
        // its fixed labels.
        if (std::string_view(c.file) == "escaped_signed.svg") {
            c.settings.x_label = "Anz. \"roh\"";
            c.settings.y_label = "dUnc. <'>";
        }
        const std::string svg = scatter_svg(c.settings, c.points, c.width, c.height);
        if (std::getenv("ORVANTA_WRITE_GOLDEN")) write_file_atomic(golden(c.file), svg);
        // The comparison is byte for byte, so a change in number formatting or attribute order
        // also fails.
        EXPECT_EQ(svg, read_file_bytes(golden(c.file))) << c.file;
    }
}

// A 10 x 10 request is raised to 900 x 600, so every coordinate below refers to that size.
TEST(ScatterSvg, PlacesPointsByTheSvgMargins) {
    // 900 x 600: plot area left 70, top 42, 806 x 506. X 0..40 (hours), Y 0..3 (unc).
    const std::string svg =
        scatter_svg(settings_of("T", "hours", "unc"), {point_at(30.0, 2.3, "a"), point_at(10.0, 0.0, "b")}, 10, 10);
    EXPECT_NE(svg.find(R"(<svg xmlns="http://www.w3.org/2000/svg" width="900" height="600" viewBox="0 0 900 600">)"),
              std::string::npos);
    // 70 + 0.75 * 806 = 674.5; 548 - 2.3 / 3 * 506 = 160.07
    EXPECT_NE(svg.find(R"(<circle cx="674.5" cy="160.1" r="3" fill="#1f77b4" stroke="#1f77b4" stroke-width="1"/>)"),
              std::string::npos)
        << svg;
    // The grid line at Y value 0 runs from 66, 4 pixels left of the plot area, to 70 + 806 = 876,
    // on the bottom edge 548.
    EXPECT_NE(svg.find(R"(<line x1="66" y1="548.0" x2="876" y2="548.0" stroke="#edf0f3"/>)"), std::string::npos);
    // The last hours tick, 40, is printed as 40:00, centred on the right edge 876 and 18 pixels
    // below the bottom edge 548.
    EXPECT_NE(
        svg.find(
            R"(<text x="876.0" y="566" text-anchor="middle" font-family="Segoe UI" font-size="11" fill="#51606d">40:00</text>)"),
        std::string::npos);
    // A larger plot keeps its size.
    EXPECT_EQ(scatter_svg(settings_of("T", "hours", "unc"), {}, 1200, 700)
                  .rfind(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1200" height="700")", 0),
              0u);
}

// The point without an x is left out, and a point with details prints those instead of its X and
// Y. Without points only the three header lines remain.
TEST(PlotDataText, ListsCompletePointsOnly) {
    ScatterSettings settings = settings_of("Anz. vs UncM", "obs", "unc");
    settings.x_label = "Anz.";
    PlotPoint detailed = point_at(5.0, 1.5, "2026-K01");
    detailed.details = {{"MPEC", "2026-K01"}, {"Anz.", "5"}};
    const std::string text =
        plot_data_text(settings, {detailed, point_at(std::nullopt, 1.0, "2026-K02"), point_at(2.0, 0.0, "2026-K03")});
    EXPECT_EQ(text,
              "Anz. vs UncM\nX: Anz.\nY: UncM\n\n"
              "MPEC  2026-K01\nAnz.         5\n\n"
              "MPEC  2026-K03\nX          2.0\nY            -");
    EXPECT_EQ(plot_data_text(settings, {}), "Anz. vs UncM\nX: Anz.\nY: UncM");
}

}  // namespace
}  // namespace orvanta
