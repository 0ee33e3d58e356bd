#pragma once
// A white RGB drawing surface for the website's PNG plots (cairo): lines, dots, text in TrueType
// fonts, and the PNG bytes. Only built where cairo is available.
#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "build_website/png_plots.hpp"

namespace orvanta {

struct PngFont {
    std::shared_ptr<cairo_font_face_t> face;
    double size = 13.0;  // pixels
};

// Bold tries "segoeuib.ttf", then "arialbd.ttf"; regular "segoeui.ttf", then "arial.ttf" (see
// find_font_file); without any of them the system's sans-serif font.
PngFont load_font(double size, bool bold = false);

class PngCanvas {
public:
    PngCanvas(int width, int height);  // white
    PngCanvas(const PngCanvas&) = delete;
    PngCanvas& operator=(const PngCanvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* context() const { return context_.get(); }

    // A line 1 pixel wide (or `width`); horizontal and vertical lines 1 pixel wide cover whole pixels.
    void line(double x1, double y1, double x2, double y2, Rgb colour, double width = 1.0);
    // A filled rectangle without outline.
    void fill_rect(double x, double y, double width, double height, Rgb colour);
    // A dot of radius 3 with a 1-pixel outline.
    void dot(double x, double y, Rgb outline, Rgb fill);
    // The text with the top-left corner of its measured box at (x, y).
    void text(double x, double y, std::string_view text, const PngFont& font, Rgb colour);

    std::string png_bytes() const;

private:
    int width_;
    int height_;
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> context_;
};

// Width and height of the text's box: its advance, and the font's ascent plus descent.
std::pair<double, double> text_size(const PngCanvas& canvas, std::string_view text, const PngFont& font);

// Draws the text with its measured box centred on the point.
void draw_center(PngCanvas& canvas, std::pair<double, double> point, std::string_view text, const PngFont& font,
                 Rgb colour);

}  // namespace orvanta
