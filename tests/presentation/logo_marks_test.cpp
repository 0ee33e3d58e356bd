// The logo's geometry as SVG text: one element per mark, in painting order, on a square field.
#include <gtest/gtest.h>

#include <regex>

#include "presentation/logo_marks.hpp"

namespace orvanta {
namespace {

// The outer size is 48, while the viewBox stays a 96-unit square that starts at y -16, so every
// mark is drawn at half size.
TEST(LogoMarks, SvgHoldsEveryMarkOnASquareField) {
    const std::string svg = logo_svg(48);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" "
                        "height=\"48\" viewBox=\"0 -16 96 96\">\n",
                        0),
              0u)
        << svg;
    // The square's background first, then the marks in painting order.
    std::vector<std::string> elements;
    // Matches only elements that start a line with two spaces of indent and captures their name,
    // so the order of the elements is checked without their attributes.
    const std::regex element(R"(\n  <(rect|ellipse|line|text)[ >])");
    for (std::sregex_iterator it(svg.begin(), svg.end(), element), end; it != end; ++it) elements.push_back((*it)[1]);
    const std::vector<std::string> expected{"rect", "rect", "ellipse", "ellipse", "line", "ellipse", "ellipse",
                                            "rect", "line", "line", "text"};
    EXPECT_EQ(elements, expected);
    // The background rect is written by logo_svg and is not part of logo_marks, hence the + 1.
    ASSERT_EQ(logo_marks().size() + 1, expected.size());
    EXPECT_NE(svg.find("<rect x=\"0\" y=\"-16\" width=\"96\" height=\"96\" fill=\"#12202f\"/>"), std::string::npos);
    EXPECT_NE(svg.find("<ellipse cx=\"47\" cy=\"33\" rx=\"41\" ry=\"25\" fill=\"none\" stroke=\"#6ec5ff\" stroke-width=\"2\"/>"),
              std::string::npos);
    EXPECT_NE(svg.find("<ellipse cx=\"62\" cy=\"28\" rx=\"6\" ry=\"6\" fill=\"#f5c84b\"/>"), std::string::npos);
    EXPECT_NE(svg.find("<rect x=\"31\" y=\"22\" width=\"23\" height=\"21\" fill=\"#f7f9fb\" stroke=\"#d3dbe3\" "
                       "stroke-width=\"1\" shape-rendering=\"crispEdges\"/>"),
              std::string::npos);
    EXPECT_NE(svg.find("font-weight=\"bold\" font-size=\"14.67\" fill=\"#f7f9fb\">O</text>"), std::string::npos);
    // The document ends with the closing svg tag and a newline.
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

}  // namespace
}  // namespace orvanta
