/*
 * Writes the site's favicons: an SVG always and, when PNG drawing is available, a 32-pixel PNG and
 * an ICO file that wraps those same PNG bytes. With cairo, logo_png paints the logo marks onto a
 * square canvas; without it, logo_png throws, which write_site_icons avoids by checking
 * png_drawing_available first. ico_with_png needs no drawing library, only the PNG bytes.
 */
#include "build_website/site_icons.hpp"

#include "build_website/png_plots.hpp"
#include "build_website/website_layout.hpp"
#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/translate.hpp"
#include "presentation/logo_marks.hpp"

#ifdef ORVANTA_HAVE_CAIRO
#include "build_website/png_canvas.hpp"
#endif

namespace orvanta {

namespace {

constexpr int ICON_SIZE = 32;

void append_le(std::string& out, unsigned value, int bytes) {
    // Lowest byte first: 22 written as 4 bytes gives 0x16, 0, 0, 0.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

#ifdef ORVANTA_HAVE_CAIRO

Rgb rgb(LogoColour colour) { return Rgb{colour.red, colour.green, colour.blue}; }

void set_colour(cairo_t* context, LogoColour colour) {
    cairo_set_source_rgb(context, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
}

// One mark in the field's coordinates.
void paint(PngCanvas& canvas, const LogoMark& mark) {
    cairo_t* cr = canvas.context();
    // Marks without the smooth flag are drawn with hard, unblended edges.
    cairo_set_antialias(cr, mark.smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    switch (mark.shape) {
        case LogoMark::Shape::text: {
            // Points become pixels at 96 per 72, so 12 points give 16 pixels; text marks return
            // before the fill and stroke below.
            const PngFont font = load_font(mark.font_points * 96.0 / 72.0, true);
            draw_center(canvas, {mark.x1, mark.y1}, mark.text, font, rgb(mark.fill));
            return;
        }
        case LogoMark::Shape::line:
            cairo_move_to(cr, mark.x1, mark.y1);
            cairo_line_to(cr, mark.x2, mark.y2);
            break;
        case LogoMark::Shape::rectangle:
            cairo_rectangle(cr, mark.x1, mark.y1, mark.x2 - mark.x1, mark.y2 - mark.y1);
            break;
        case LogoMark::Shape::ellipse:
            // Restoring drops the scale but keeps the path, so the stroke width later is not
            // stretched along with the ellipse.
            cairo_save(cr);
            cairo_translate(cr, (mark.x1 + mark.x2) / 2.0, (mark.y1 + mark.y2) / 2.0);
            cairo_scale(cr, (mark.x2 - mark.x1) / 2.0, (mark.y2 - mark.y1) / 2.0);
            cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * M_PI);
            cairo_restore(cr);
            break;
    }
    // Lines are never filled; fill_preserve keeps the path so the stroke below can still draw it.
    if (mark.filled && mark.shape != LogoMark::Shape::line) {
        set_colour(cr, mark.fill);
        if (mark.stroke_width > 0) {
            cairo_fill_preserve(cr);
        } else {
            cairo_fill(cr);
        }
    }
    if (mark.stroke_width > 0) {
        set_colour(cr, mark.stroke);
        cairo_set_line_width(cr, mark.stroke_width);
        cairo_stroke(cr);
    }
    // Clears the path so the next mark does not add to this one.
    cairo_new_path(cr);
}

#endif

}  // namespace

#ifdef ORVANTA_HAVE_CAIRO

std::string logo_png(int size) {
    PngCanvas canvas(size, size);
    cairo_t* cr = canvas.context();
    set_colour(cr, LOGO_NIGHT);
    cairo_paint(cr);
    // The field, wider than high, centred on the square.
    const double scale = static_cast<double>(size) / LOGO_FIELD_WIDTH;
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, 0.0, (LOGO_FIELD_WIDTH - LOGO_FIELD_HEIGHT) / 2.0);
    for (const LogoMark& mark : logo_marks()) paint(canvas, mark);
    cairo_restore(cr);
    return canvas.png_bytes();
}

#else

std::string logo_png(int) {
    throw OrvantaError(tr("The image library (cairo) is not available; PNG plots cannot be drawn."));
}

#endif

std::string ico_with_png(const std::string& png, int size) {
    std::string ico;
    append_le(ico, 0, 2);  // reserved
    append_le(ico, 1, 2);  // an icon
    append_le(ico, 1, 2);  // one picture
    // Width and height get one byte each, where 0 stands for 256; sizes of 256 and more are
    // written as 0.
    ico += static_cast<char>(size >= 256 ? 0 : size);
    ico += static_cast<char>(size >= 256 ? 0 : size);
    append_le(ico, 0, 1);  // no palette
    append_le(ico, 0, 1);  // reserved
    append_le(ico, 1, 2);  // colour planes
    append_le(ico, 32, 2);  // bits per pixel
    // The PNG's length, which a reader needs to find the end of the picture.
    append_le(ico, static_cast<unsigned>(png.size()), 4);
    append_le(ico, 22, 4);  // where the picture starts: after this header of 6 + 16 bytes
    return ico + png;
}

std::vector<std::string> write_site_icons() {
    const auto site = at_root(WEBSITE_DIR);
    // The SVG is written first, so it exists even when PNG drawing is unavailable or a later write
    // throws; the returned names are those written below website/.
    write_file_atomic(site / "favicon.svg", logo_svg(ICON_SIZE));
    if (!png_drawing_available()) return {"favicon.svg"};
    const std::string png = logo_png(ICON_SIZE);
    write_file_atomic(site / "favicon-32.png", png);
    write_file_atomic(site / "favicon.ico", ico_with_png(png, ICON_SIZE));
    return {"favicon.svg", "favicon-32.png", "favicon.ico"};
}

}  // namespace orvanta
