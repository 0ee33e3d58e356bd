#pragma once
// PNG files of the website decoded with the library that drew them, for looking at their pixels.
#ifdef ORVANTA_HAVE_CAIRO
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "build_website/png_plots.hpp"

namespace orvanta::testing {

// A PNG file decoded into its pixels.
class Image {
public:
    explicit Image(const std::filesystem::path& path)
        : surface_(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy) {
        decoded_ = cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS;
        if (decoded_) cairo_surface_flush(surface_.get());
    }
    bool decoded() const { return decoded_; }
    int width() const { return cairo_image_surface_get_width(surface_.get()); }
    int height() const { return cairo_image_surface_get_height(surface_.get()); }
    Rgb at(int x, int y) const {
        const unsigned char* row =
            cairo_image_surface_get_data(surface_.get()) + y * cairo_image_surface_get_stride(surface_.get());
        const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
        return Rgb{static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
                   static_cast<int>(pixel & 0xff)};
    }
    // Pixels of exactly this colour, optionally only within x0 <= x < x1.
    std::vector<std::pair<int, int>> find(Rgb colour, int x0 = 0, int x1 = -1) const {
        std::vector<std::pair<int, int>> found;
        for (int y = 0; y < height(); ++y) {
            for (int x = x0; x < (x1 < 0 ? width() : x1); ++x) {
                if (at(x, y) == colour) found.emplace_back(x, y);
            }
        }
        return found;
    }

private:
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface_;
    bool decoded_ = false;
};

}  // namespace orvanta::testing

#endif  // ORVANTA_HAVE_CAIRO
