/*
 * Paints the program logo from the marks logo_marks gives, one shape per mark in list order,
 * setting antialiasing, pen and brush from each mark. Also builds a fixed 32 x 32 window icon
 * pixel by pixel, and a fixed-size widget whose paint handler draws the logo.
 */
#include "desktop/widgets/logo.hpp"

#include <QPainter>

#include "presentation/logo_marks.hpp"

namespace orvanta {

namespace {

QColor colour(LogoColour c) { return QColor(c.red, c.green, c.blue); }

const QColor NIGHT = colour(LOGO_NIGHT);
const QColor ORBIT_OUTER(0x6e, 0xc5, 0xff);
const QColor SUN(0xf5, 0xc8, 0x4b);

// A box given by its corners, as a canvas takes it.
QRectF corners(double x1, double y1, double x2, double y2) { return QRectF(x1, y1, x2 - x1, y2 - y1); }

}  // namespace

void draw_logo(QPainter& painter) {
    painter.save();
    for (const LogoMark& mark : logo_marks()) {
        painter.setRenderHint(QPainter::Antialiasing, mark.smooth);
        // A stroke width of 0 or less draws no outline; unfilled marks get no brush.
        painter.setPen(mark.stroke_width > 0 ? QPen(colour(mark.stroke), mark.stroke_width) : QPen(Qt::NoPen));
        painter.setBrush(mark.filled ? QBrush(colour(mark.fill)) : QBrush(Qt::NoBrush));
        switch (mark.shape) {
            case LogoMark::Shape::rectangle:
                painter.drawRect(corners(mark.x1, mark.y1, mark.x2, mark.y2));
                break;
            case LogoMark::Shape::ellipse:
                painter.drawEllipse(corners(mark.x1, mark.y1, mark.x2, mark.y2));
                break;
            case LogoMark::Shape::line:
                painter.drawLine(QPointF(mark.x1, mark.y1), QPointF(mark.x2, mark.y2));
                break;
            case LogoMark::Shape::text: {
                QFont font(QStringLiteral("Segoe UI"), static_cast<int>(mark.font_points), QFont::Bold);
                painter.setFont(font);
                // Text takes the fill colour, not the stroke, and is centred in a 40 x 24 box
                // around (x1, y1); x2 and y2 are not used.
                painter.setPen(colour(mark.fill));
                painter.drawText(QRectF(mark.x1 - 20.0, mark.y1 - 12.0, 40.0, 24.0), Qt::AlignCenter,
                                 QString::fromStdString(mark.text));
                break;
            }
        }
    }
    // Restoring resets the render hint, pen, brush and font that the marks changed.
    painter.restore();
}

QImage window_icon_image() {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(NIGHT);
    // An outline from (6, 8) to (26, 24): two rows of 21 pixels, then the columns between them.
    for (int x = 6; x <= 26; ++x) {
        image.setPixelColor(x, 8, ORBIT_OUTER);
        image.setPixelColor(x, 24, ORBIT_OUTER);
    }
    for (int y = 9; y <= 23; ++y) {
        image.setPixelColor(6, y, ORBIT_OUTER);
        image.setPixelColor(26, y, ORBIT_OUTER);
    }
    // A rising line of 20 pixels: i = 0 gives (7, 24), i = 19 gives (26, 11), since 0.7 * 19 =
    // 13.3 truncates to 13.
    for (int i = 0; i < 20; ++i) image.setPixelColor(7 + i, 24 - static_cast<int>(0.7 * i), SUN);
    return image;
}

LogoCanvas::LogoCanvas(QWidget* parent) : QWidget(parent) {
    setFixedSize(LOGO_WIDTH, LOGO_HEIGHT);
    setFocusPolicy(Qt::NoFocus);
}

void LogoCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw_logo(painter);
}

}  // namespace orvanta
