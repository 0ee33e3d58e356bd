/*
 * Wraps cairo for the website's PNG plots, and is compiled only when ORVANTA_HAVE_CAIRO is
 * defined. PngCanvas owns an RGB24 image surface and a drawing context on it, paints the surface
 * white when it is built, and draws lines, rectangles, dots and text; png_bytes encodes the
 * surface to PNG in memory. load_font looks up TrueType files and loads each one once through
 * FreeType into a cached cairo font face; when none is found it falls back to cairo's toy
 * sans-serif face. text_size and draw_center measure with the canvas's own context, which leaves
 * that context's font face and size set. Any cairo failure while building the canvas or encoding
 * turns into an OrvantaError through check.
 */
#ifdef ORVANTA_HAVE_CAIRO

#include "build_website/png_canvas.hpp"

#include <cairo-ft.h>
#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <map>
#include <mutex>

#include "build_website/font_files.hpp"
#include "core/error.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// Scales 0–255 channels to cairo's 0–1 range, so 255 becomes 1.0 and 51 becomes 0.2.
void set_colour(cairo_t* context, Rgb colour) {
    cairo_set_source_rgb(context, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
}

void check(cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw OrvantaError(trf("PNG plot cannot be drawn: {}", cairo_status_to_string(status)));
    }
}

// Only this object's address is used as the user-data key; its contents are never read.
const cairo_user_data_key_t FT_FACE_KEY{};

// Cairo calls this when the font face is destroyed, so the FT_Face lives exactly as long as the
// cairo face that draws with it.
void release_ft_face(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

// The font face of a font file, loaded once per file; none when FreeType cannot read it.
std::shared_ptr<cairo_font_face_t> font_face_from_file(const std::filesystem::path& path) {
    // These statics are shared by all calls and guarded by the mutex. The FreeType library starts
    // on the first call and is never released. The cache also stores empty results, so a file that
    // cannot be read is not tried again.
    static std::mutex mutex;
    static FT_Library library = nullptr;
    static std::map<std::filesystem::path, std::shared_ptr<cairo_font_face_t>> loaded;
    const std::lock_guard lock(mutex);
    if (const auto known = loaded.find(path); known != loaded.end()) return known->second;

    std::shared_ptr<cairo_font_face_t> result;
    // If FreeType fails to start, library stays null and a later call for another path tries
    // again.
    if (library || FT_Init_FreeType(&library) == 0) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
            // Creating the cairo face does not take over the FT_Face; attaching the face as user
            // data with release_ft_face hands it to the cairo face.
            cairo_font_face_t* cairo_face = cairo_ft_font_face_create_for_ft_face(face, 0);
            if (cairo_font_face_status(cairo_face) == CAIRO_STATUS_SUCCESS &&
                cairo_font_face_set_user_data(cairo_face, &FT_FACE_KEY, face, release_ft_face) ==
                    CAIRO_STATUS_SUCCESS) {
                result.reset(cairo_face, cairo_font_face_destroy);
            } else {
                // When the user data was not attached, the two objects are freed one by one.
                cairo_font_face_destroy(cairo_face);
                FT_Done_Face(face);
            }
        }
    }
    loaded.emplace(path, result);
    return result;
}

}  // namespace

// Names are tried in order; the first one that find_font_file locates and FreeType loads wins.
PngFont load_font(double size, bool bold) {
    const std::array<std::string_view, 2> names = bold ? std::array<std::string_view, 2>{"segoeuib.ttf", "arialbd.ttf"}
                                                       : std::array<std::string_view, 2>{"segoeui.ttf", "arial.ttf"};
    for (const auto name : names) {
        if (const auto path = find_font_file(name)) {
            if (auto face = font_face_from_file(*path)) return PngFont{std::move(face), size};
        }
    }
    // The toy fallback is made anew on every call and is not cached.
    std::shared_ptr<cairo_font_face_t> fallback(
        cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                   bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL),
        cairo_font_face_destroy);
    return PngFont{std::move(fallback), size};
}

// surface_ is declared before context_, so it is built first, which cairo_create needs, and
// destroyed after the context.
PngCanvas::PngCanvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy),
      context_(cairo_create(surface_.get()), cairo_destroy) {
    // Cairo returns objects in an error state rather than null, so both statuses are checked here.
    check(cairo_surface_status(surface_.get()));
    check(cairo_status(context_.get()));
    cairo_set_source_rgb(context(), 1.0, 1.0, 1.0);
    cairo_paint(context());
}

void PngCanvas::line(double x1, double y1, double x2, double y2, Rgb colour, double width) {
    // A 1-pixel line through pixel centres, so it stays sharp.
    if (width == 1.0 && y1 == y2) y1 = y2 = std::floor(y1) + 0.5;
    if (width == 1.0 && x1 == x2) x1 = x2 = std::floor(x1) + 0.5;
    cairo_t* cr = context();
    set_colour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}

void PngCanvas::fill_rect(double x, double y, double width, double height, Rgb colour) {
    cairo_t* cr = context();
    // Clears any path left over, so only this rectangle is filled.
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, width, height);
    set_colour(cr, colour);
    cairo_fill(cr);
}

void PngCanvas::dot(double x, double y, Rgb outline, Rgb fill) {
    cairo_t* cr = context();
    cairo_new_path(cr);
    // Fills a circle of radius 3.5 in the outline colour, then one of radius 2.5 in the fill
    // colour, which leaves a ring 1 pixel wide; with equal colours the dot is solid. The fill
    // between them clears the path, so the second arc starts with no line joined to it.
    cairo_arc(cr, x, y, 3.5, 0.0, 2.0 * M_PI);
    set_colour(cr, outline);
    cairo_fill(cr);
    cairo_arc(cr, x, y, 2.5, 0.0, 2.0 * M_PI);
    set_colour(cr, fill);
    cairo_fill(cr);
}

void PngCanvas::text(double x, double y, std::string_view text, const PngFont& font, Rgb colour) {
    cairo_t* cr = context();
    // The text passes through utf8_sanitize before cairo_show_text, which reads UTF-8.
    const std::string owned = utf8_sanitize(text);
    cairo_set_font_face(cr, font.face.get());
    cairo_set_font_size(cr, font.size);
    cairo_font_extents_t extents{};
    cairo_font_extents(cr, &extents);
    set_colour(cr, colour);
    // show_text puts the baseline at the current point; adding the ascent puts the top of the box
    // at y, so an ascent of 12 at y 20 gives a baseline at 32.
    cairo_move_to(cr, x, y + extents.ascent);
    cairo_show_text(cr, owned.c_str());
    // Drops the current point that show_text leaves, so the next path does not start from it.
    cairo_new_path(cr);
}

std::string PngCanvas::png_bytes() const {
    std::string bytes;
    // Flushes so that all drawing is in the surface's memory before it is encoded.
    cairo_surface_flush(surface_.get());
    // The lambda captures nothing, so it converts to the function pointer cairo expects; the
    // closure argument is `bytes`.
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    check(cairo_surface_write_to_png_stream(surface_.get(), append, &bytes));
    return bytes;
}

std::pair<double, double> text_size(const PngCanvas& canvas, std::string_view text, const PngFont& font) {
    cairo_t* cr = canvas.context();
    const std::string owned = utf8_sanitize(text);
    cairo_set_font_face(cr, font.face.get());
    cairo_set_font_size(cr, font.size);
    cairo_font_extents_t font_extents{};
    cairo_font_extents(cr, &font_extents);
    cairo_text_extents_t extents{};
    cairo_text_extents(cr, owned.c_str(), &extents);
    // Width is the pen's advance, not the ink box; height comes from the font alone, so all labels
    // in one font get the same height and line up.
    return {extents.x_advance, font_extents.ascent + font_extents.descent};
}

void draw_center(PngCanvas& canvas, std::pair<double, double> point, std::string_view text, const PngFont& font,
                 Rgb colour) {
    const auto [width, height] = text_size(canvas, text, font);
    // A box 40 by 16 centred on (100, 50) starts at (80, 42).
    canvas.text(point.first - width / 2.0, point.second - height / 2.0, text, font, colour);
}

}  // namespace orvanta

#endif  // ORVANTA_HAVE_CAIRO
