#pragma once
// The program's logo as geometry: orbits, a path, a sun, a planet and a circular with the
// program's initial on a night-blue field of 96 x 64. The window paints it from these marks; the
// icon files of the Linux desktop are made from them as SVG text and as PNG pictures.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

inline constexpr int LOGO_FIELD_WIDTH = 96;
inline constexpr int LOGO_FIELD_HEIGHT = 64;

struct LogoColour {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const LogoColour&) const = default;
};

// The field's colour, #12202f.
inline constexpr LogoColour LOGO_NIGHT{0x12, 0x20, 0x2f};

struct LogoMark {
    enum class Shape {
        rectangle,  // the box (x1, y1)-(x2, y2)
        ellipse,    // the ellipse inside that box
        line,       // from (x1, y1) to (x2, y2)
        text,       // `text` centred at (x1, y1)
    };
    Shape shape = Shape::rectangle;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool filled = false;
    LogoColour fill;
    double stroke_width = 0;  // 0: no outline
    LogoColour stroke;
    bool smooth = true;       // antialiased; the circular is drawn on whole pixels
    std::string text;         // the initial, bold, `font_points` points
    double font_points = 0;
};

// The marks in painting order, the field first.
const std::vector<LogoMark>& logo_marks();

// The logo as an SVG picture of size x size pixels: the field extended to a square (night blue
// above and below) and the marks centred on it. The initial is set in "Segoe UI" with the usual
// stand-ins.
std::string logo_svg(int size);

}  // namespace orvanta
