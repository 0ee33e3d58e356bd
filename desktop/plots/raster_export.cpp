/*
 * Turns a plot image into file bytes and chooses the file format. raster_format_for takes the
 * format from the pressed button and the file extension, and with_default_extension adds an
 * extension when the name has none. encode_raster writes PNG, BMP and JPEG with QImageWriter into
 * a memory buffer and passes GIF to encode_gif. encode_gif quantises the pixels with giflib and
 * gathers the output in a std::string through a write callback. Each failure is thrown as
 * OrvantaError with a translated reason.
 */
#include "desktop/plots/raster_export.hpp"

#include <fmt/format.h>
#include <gif_lib.h>

#include <QBuffer>
#include <QImageWriter>
#include <memory>
#include <vector>

#include "core/error.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// giflib write callback: UserData is the std::string handed to EGifOpen; the bytes are appended
// and reported as fully written.
int append_gif_bytes(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    return length;
}

// Uses the giflib text for the error code, or a translated "unknown error" when there is none.
[[noreturn]] void gif_failure(int code) {
    const char* reason = GifErrorString(code);
    throw OrvantaError(trf("Could not write the GIF: {}", reason ? reason : orvanta::tr("unknown error")));
}

// Deleter for the unique_ptr, so a throw in the middle of encoding still closes the giflib handle;
// its close error is ignored because the encoding has already failed.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
    }
};

}  // namespace

// For example "plot" becomes "plot.png" and "plot.bmp" stays as it is; a name that ends in a bare
// dot counts as having no extension.
std::filesystem::path with_default_extension(const std::filesystem::path& path, std::string_view extension) {
    if (path.has_extension() && path.extension() != ".") return path;
    std::filesystem::path result = path;
    result += fmt::format(".{}", extension);
    return result;
}

// For example the jpg button with "x.png" gives jpeg, the png button with "x.GIF" gives gif, and a
// name with no extension throws "Unknown image format: .".
RasterFormat raster_format_for(const std::filesystem::path& path, std::string_view button_extension) {
    const std::string button = to_lower_ascii(button_extension);
    if (button == "jpg" || button == "jpeg") return RasterFormat::jpeg;
    std::string extension = to_lower_ascii(path.extension().string());
    // Drops the leading dot of ".png".
    if (!extension.empty()) extension.erase(0, 1);
    if (extension == "png") return RasterFormat::png;
    if (extension == "bmp") return RasterFormat::bmp;
    if (extension == "gif") return RasterFormat::gif;
    if (extension == "jpg" || extension == "jpeg") return RasterFormat::jpeg;
    throw OrvantaError(trf("Unknown image format: .{}", extension));
}

std::string encode_raster(const QImage& image, RasterFormat format) {
    if (image.isNull()) throw OrvantaError(orvanta::tr("The plot gave no image."));
    if (format == RasterFormat::gif) return encode_gif(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const char* name = format == RasterFormat::png ? "png" : format == RasterFormat::bmp ? "bmp" : "jpeg";
    QImageWriter writer(&buffer, name);
    if (format == RasterFormat::jpeg) writer.setQuality(95);
    // All three formats are written from a 24-bit RGB copy, so any alpha is dropped.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) {
        throw OrvantaError(trf("Could not encode the image: {}", writer.errorString().toStdString()));
    }
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string encode_gif(const QImage& image) {
    if (image.isNull()) throw OrvantaError(orvanta::tr("The plot gave no image."));
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The pixels are split into separate red, green and blue planes, which the quantiser takes as
    // input; `indices` receives one palette index per pixel.
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), indices(pixels);
    for (int y = 0; y < height; ++y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            red[at] = line[3 * x];
            green[at] = line[3 * x + 1];
            blue[at] = line[3 * x + 2];
        }
    }
    // The palette size is passed by pointer to GifQuantizeBuffer.
    int colours = 256;
    std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> palette(GifMakeMapObject(colours, nullptr),
                                                                         &GifFreeMapObject);
    if (!palette) throw OrvantaError(trf("Could not write the GIF: {}", orvanta::tr("no memory for the colour table")));
    if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &colours, red.data(),
                          green.data(), blue.data(), indices.data(), palette->Colors) == GIF_ERROR) {
        throw OrvantaError(trf("Could not write the GIF: {}", orvanta::tr("colours cannot be reduced")));
    }

    std::string out;
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, append_gif_bytes, &error));
    if (!gif) gif_failure(error);
    // Screen with colour resolution 8, background index 0 and the palette as its global colour
    // table, then one full-size, non-interlaced image without a local table.
    if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, palette.get()) == GIF_ERROR ||
        EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) == GIF_ERROR) {
        gif_failure(gif->Error);
    }
    for (int y = 0; y < height; ++y) {
        if (EGifPutLine(gif.get(), indices.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width) ==
            GIF_ERROR) {
            gif_failure(gif->Error);
        }
    }
    // Released before the explicit close so that GifCloser does not close the handle a second
    // time; closing writes the end of the GIF into `out`.
    GifFileType* open = gif.release();
    if (EGifCloseFile(open, &error) == GIF_ERROR) gif_failure(error);
    return out;
}

}  // namespace orvanta
