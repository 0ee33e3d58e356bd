#pragma once
// Plot images as files: the format from the chosen button and file name, and the bytes of a PNG,
// BMP (24 bits), JPEG (quality 95) or GIF (256 colours, written with giflib since Qt has no GIF
// writer).
#include <QImage>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvanta {

enum class RasterFormat { png, bmp, jpeg, gif };

// The path with ".{extension}" appended when its name has no extension of its own.
std::filesystem::path with_default_extension(const std::filesystem::path& path, std::string_view extension);

// The JPEG button always writes JPEG; the others write the format of the file name's extension
// (png, bmp, gif, jpg, jpeg in any case). Throws OrvantaError for any other extension.
RasterFormat raster_format_for(const std::filesystem::path& path, std::string_view button_extension);

// The image as file bytes; throws OrvantaError when it cannot be encoded.
std::string encode_raster(const QImage& image, RasterFormat format);

// Quantised to a palette of at most 256 colours.
std::string encode_gif(const QImage& image);

}  // namespace orvanta
