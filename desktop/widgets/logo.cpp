#include "desktop/widgets/logo.hpp"

#include <QPainter>

#include "core/constants.hpp"

namespace orvanta {

namespace {

const QColor NIGHT(0x12, 0x20, 0x2f);
const QColor ORBIT_OUTER(0x6e, 0xc5, 0xff);
const QColor ORBIT_INNER(0x8b, 0xd1, 0x7c);
const QColor SUN(0xf5, 0xc8, 0x4b);
const QColor PLANET(0xe8, 0x5d, 0x4f);
const QColor PAPER(0xf7, 0xf9, 0xfb);
const QColor PAPER_EDGE(0xd3, 0xdb, 0xe3);

// A box given by its corners, as a canvas takes it.
QRectF corners(double x1, double y1, double x2, double y2) { return QRectF(x1, y1, x2 - x1, y2 - y1); }

}  // namespace

void draw_logo(QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRect(0, 0, LOGO_WIDTH, LOGO_HEIGHT), NIGHT);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ORBIT_OUTER, 2));
    painter.drawEllipse(corners(6, 8, 88, 58));
    painter.setPen(QPen(ORBIT_INNER, 2));
    painter.drawEllipse(corners(22, 17, 72, 49));
    painter.setPen(QPen(SUN, 2));
    painter.drawLine(QPointF(14, 50), QPointF(84, 14));
    painter.setPen(Qt::NoPen);
    painter.setBrush(SUN);
    painter.drawEllipse(corners(56, 22, 68, 34));
    painter.setBrush(PLANET);
    painter.drawEllipse(corners(18, 38, 26, 46));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(PAPER_EDGE, 1));
    painter.setBrush(PAPER);
    painter.drawRect(QRect(31, 22, 54 - 31, 43 - 22));
    painter.setPen(QPen(NIGHT, 1));
    painter.drawLine(35, 28, 50, 28);
    painter.drawLine(35, 34, 48, 34);
    QFont font(QStringLiteral("Segoe UI"), 11, QFont::Bold);
    painter.setFont(font);
    painter.setPen(PAPER);
    const QString initial = QString::fromUtf8(APP_NAME.data(), static_cast<qsizetype>(APP_NAME.size())).left(1).toUpper();
    painter.drawText(QRectF(43 - 20.0, 52 - 12.0, 40.0, 24.0), Qt::AlignCenter, initial);
    painter.restore();
}

QImage window_icon_image() {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(NIGHT);
    for (int x = 6; x <= 26; ++x) {
        image.setPixelColor(x, 8, ORBIT_OUTER);
        image.setPixelColor(x, 24, ORBIT_OUTER);
    }
    for (int y = 9; y <= 23; ++y) {
        image.setPixelColor(6, y, ORBIT_OUTER);
        image.setPixelColor(26, y, ORBIT_OUTER);
    }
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
