/*
 * Describes the logo once as a list of shapes on the logo field and writes them out as SVG.
 * make_marks builds the list in painting order with the helpers outline and filled. logo_marks
 * keeps that list in a function-local static, so every caller gets the same vector. logo_svg wraps
 * the marks in a square view box, svg_element turns each mark into one SVG element, and paint
 * supplies the fill and stroke attributes.
 */
#include "presentation/logo_marks.hpp"

#include <fmt/format.h>

#include <cctype>

#include "core/constants.hpp"

namespace orvanta {

namespace {

constexpr LogoColour ORBIT_OUTER{0x6e, 0xc5, 0xff};
constexpr LogoColour ORBIT_INNER{0x8b, 0xd1, 0x7c};
constexpr LogoColour SUN{0xf5, 0xc8, 0x4b};
constexpr LogoColour PLANET{0xe8, 0x5d, 0x4f};
constexpr LogoColour PAPER{0xf7, 0xf9, 0xfb};
constexpr LogoColour PAPER_EDGE{0xd3, 0xdb, 0xe3};

// Sets only the geometry and the stroke; filled stays false, so the shape has no fill unless the
// caller sets one.
LogoMark outline(LogoMark::Shape shape, double x1, double y1, double x2, double y2, LogoColour colour, double width,
                 bool smooth = true) {
    LogoMark mark;
    mark.shape = shape;
    mark.x1 = x1;
    mark.y1 = y1;
    mark.x2 = x2;
    mark.y2 = y2;
    mark.stroke = colour;
    mark.stroke_width = width;
    mark.smooth = smooth;
    return mark;
}

// Passes a stroke width of 0, so paint writes no stroke and the shape is a plain fill in the one
// colour.
LogoMark filled(LogoMark::Shape shape, double x1, double y1, double x2, double y2, LogoColour colour) {
    LogoMark mark = outline(shape, x1, y1, x2, y2, colour, 0);
    mark.filled = true;
    mark.fill = colour;
    return mark;
}

std::vector<LogoMark> make_marks() {
    using Shape = LogoMark::Shape;
    std::vector<LogoMark> marks;
    // The whole field as the background, drawn first so every other mark lies on top of it.
    marks.push_back(filled(Shape::rectangle, 0, 0, LOGO_FIELD_WIDTH, LOGO_FIELD_HEIGHT, LOGO_NIGHT));
    marks.push_back(outline(Shape::ellipse, 6, 8, 88, 58, ORBIT_OUTER, 2));
    marks.push_back(outline(Shape::ellipse, 22, 17, 72, 49, ORBIT_INNER, 2));
    marks.push_back(outline(Shape::line, 14, 50, 84, 14, SUN, 2));
    marks.push_back(filled(Shape::ellipse, 56, 22, 68, 34, SUN));
    marks.push_back(filled(Shape::ellipse, 18, 38, 26, 46, PLANET));
    // The circular, on whole pixels: a sheet with an edge and two lines of text.
    LogoMark sheet = outline(Shape::rectangle, 31, 22, 54, 43, PAPER_EDGE, 1, false);
    sheet.filled = true;
    sheet.fill = PAPER;
    marks.push_back(sheet);
    marks.push_back(outline(Shape::line, 35, 28, 50, 28, LOGO_NIGHT, 1, false));
    marks.push_back(outline(Shape::line, 35, 34, 48, 34, LOGO_NIGHT, 1, false));
    // Text uses only x1 and y1, as its centre; x2 and y2 just repeat them. smooth is switched off
    // afterwards because filled always leaves it true.
    LogoMark initial = filled(Shape::text, 43, 52, 43, 52, PAPER);
    initial.smooth = false;
    // The first character of APP_NAME, upper-cased. APP_NAME must not be empty because front() is
    // read, and toupper works on a single byte.
    initial.text = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(APP_NAME.front()))));
    initial.font_points = 11;
    marks.push_back(initial);
    return marks;
}

// Two lower-case hex digits per channel; for example, red 255, green 0 and blue 16 give #ff0010.
std::string hex(LogoColour colour) { return fmt::format("#{:02x}{:02x}{:02x}", colour.red, colour.green, colour.blue); }

std::string paint(const LogoMark& mark) {
    // Unfilled marks get fill="none", so an outlined ellipse stays hollow instead of taking SVG's
    // default black fill.
    std::string paint = fmt::format(" fill=\"{}\"", mark.filled ? hex(mark.fill) : "none");
    if (mark.stroke_width > 0) paint += fmt::format(" stroke=\"{}\" stroke-width=\"{}\"", hex(mark.stroke), mark.stroke_width);
    if (!mark.smooth) paint += " shape-rendering=\"crispEdges\"";
    return paint;
}

std::string svg_element(const LogoMark& mark) {
    switch (mark.shape) {
        case LogoMark::Shape::rectangle:
            // An SVG rect takes a width and a height, so the box corners are turned into a size.
            return fmt::format("  <rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"{}/>\n", mark.x1, mark.y1,
                               mark.x2 - mark.x1, mark.y2 - mark.y1, paint(mark));
        case LogoMark::Shape::ellipse:
            // Centre and half-axes come from the box: the outer orbit's box from (6, 8) to (88,
            // 58) gives centre (47, 33) and radii 41 and 25.
            return fmt::format("  <ellipse cx=\"{}\" cy=\"{}\" rx=\"{}\" ry=\"{}\"{}/>\n", (mark.x1 + mark.x2) / 2,
                               (mark.y1 + mark.y2) / 2, (mark.x2 - mark.x1) / 2, (mark.y2 - mark.y1) / 2, paint(mark));
        case LogoMark::Shape::line:
            // Lines do not use paint: they never have a fill and always write their stroke.
            return fmt::format("  <line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"{}\" stroke-width=\"{}\"{}/>\n",
                               mark.x1, mark.y1, mark.x2, mark.y2, hex(mark.stroke), mark.stroke_width,
                               mark.smooth ? "" : " shape-rendering=\"crispEdges\"");
        case LogoMark::Shape::text: {
            // Points at 96 dots per inch, as the window sets them; the baseline lies below the
            // centre by about half the height of a capital.
            const double pixels = mark.font_points * 96.0 / 72.0;
            return fmt::format(
                "  <text x=\"{}\" y=\"{:.2f}\" text-anchor=\"middle\" font-family=\"Segoe UI, Liberation Sans, Arial, "
                "sans-serif\" font-weight=\"bold\" font-size=\"{:.2f}\" fill=\"{}\">{}</text>\n",
                mark.x1, mark.y1 + 0.36 * pixels, pixels, hex(mark.fill), mark.text);
        }
    }
    // Reached only for a shape value outside the enum, and produces no element.
    return {};
}

}  // namespace

const std::vector<LogoMark>& logo_marks() {
    static const std::vector<LogoMark> marks = make_marks();
    return marks;
}

std::string logo_svg(int size) {
    // Half the difference between width and height: 16 for a field of 96 x 64.
    const int margin = (LOGO_FIELD_WIDTH - LOGO_FIELD_HEIGHT) / 2;
    // The view box starts at y = -16 and is 96 high, so the 64-high field sits in the middle of a
    // square; the extra rect paints the bands above and below in the night colour.
    std::string svg = fmt::format(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{0}\" viewBox=\"0 {1} {2} {2}\">\n"
        "  <title>{3}</title>\n"
        "  <rect x=\"0\" y=\"{1}\" width=\"{2}\" height=\"{2}\" fill=\"{4}\"/>\n",
        size, -margin, LOGO_FIELD_WIDTH, APP_NAME, hex(LOGO_NIGHT));
    for (const LogoMark& mark : logo_marks()) svg += svg_element(mark);
    svg += "</svg>\n";
    return svg;
}

}  // namespace orvanta
