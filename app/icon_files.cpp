// Writes the program's icon for the Linux desktop from the logo the window draws: the SVG picture
// and PNG pictures of 48, 128 and 256 pixels in the layout of the hicolor icon theme.
// Usage: orvanta_icon_files FOLDER   (writes FOLDER/hicolor/...)
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <iostream>

#include "core/app_id.hpp"
#include "core/constants.hpp"
#include "core/file_io.hpp"
#include "desktop/widgets/logo.hpp"
#include "presentation/logo_marks.hpp"

namespace {

namespace fs = std::filesystem;

// The logo on a square of the field's colour, scaled to size x size pixels.
QImage square_logo(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    const orvanta::LogoColour night = orvanta::LOGO_NIGHT;
    image.fill(QColor(night.red, night.green, night.blue));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const double scale = static_cast<double>(size) / orvanta::LOGO_WIDTH;
    painter.scale(scale, scale);
    painter.translate(0, (orvanta::LOGO_WIDTH - orvanta::LOGO_HEIGHT) / 2.0);
    orvanta::draw_logo(painter);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Aufruf: orvanta_icon_files ORDNER" << std::endl;
        return 2;
    }
    // Painting text needs an application, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const fs::path themes = fs::path(argv[1]) / "hicolor";
    const std::string name(orvanta::APP_ID);
    try {
        orvanta::write_file_atomic(themes / "scalable/apps" / (name + ".svg"), orvanta::logo_svg(256));
        for (const int size : {48, 128, 256}) {
            const fs::path png = themes / (std::to_string(size) + "x" + std::to_string(size)) / "apps" / (name + ".png");
            QByteArray bytes;
            {
                QImage image = square_logo(size);
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                if (!image.save(&buffer, "PNG")) throw std::runtime_error("PNG nicht erzeugt: " + png.string());
            }
            orvanta::write_file_atomic(png, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        }
    } catch (const std::exception& error) {
        std::cerr << "Icons nicht geschrieben: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
