/*
 * Paints the copy symbol and wraps it in a small widget that reports the pointer as signals.
 * draw_copy_logo paints in the painter's own coordinates and restores its state afterwards, so
 * other painters can use it as well. CopyLogo's paint handler only calls it, and its mouse
 * handlers turn left presses, motion, entering and leaving into clicked, hovered and left.
 */
#include "desktop/widgets/copy_logo.hpp"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orvanta {

namespace {

const QColor BACKGROUND(0xf0, 0xf2, 0xf4);
const QColor KEY_FILL(0xf7, 0xf9, 0xfb);
const QColor TAB_FILL(0xe5, 0xe9, 0xef);
const QColor OUTLINE(0x82, 0x91, 0xa1);
const QColor TEXT(0x12, 0x20, 0x2f);

// A rectangle from corner to corner, outline included, as a canvas draws it.
void corner_rect(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& fill) {
    painter.setPen(QPen(OUTLINE, 1));
    painter.setBrush(fill);
    // Width and height are the corner differences: the key from (3, 3) to (36, 23) becomes a 33 x
    // 20 rectangle.
    painter.drawRect(QRect(x1, y1, x2 - x1, y2 - y1));
}

void centred_text(QPainter& painter, int x, int y, const QString& text, int point_size) {
    QFont font(QStringLiteral("Segoe UI"), point_size, QFont::Bold);
    painter.setFont(font);
    painter.setPen(TEXT);
    // Centred in a 60 x 30 box around (x, y), so the length of the text does not move its centre.
    painter.drawText(QRectF(x - 30.0, y - 15.0, 60.0, 30.0), Qt::AlignCenter, text);
}

}  // namespace

void draw_copy_logo(QPainter& painter) {
    painter.save();
    painter.fillRect(QRect(0, 0, COPY_LOGO_WIDTH, COPY_LOGO_HEIGHT), BACKGROUND);
    corner_rect(painter, 3, 3, 36, 23, KEY_FILL);
    corner_rect(painter, 7, 0, 31, 7, TAB_FILL);
    centred_text(painter, 19, 9, QStringLiteral("Ctrl"), 6);
    centred_text(painter, 19, 18, QStringLiteral("C"), 9);
    painter.restore();
}

CopyLogo::CopyLogo(QWidget* parent) : QWidget(parent) {
    setFixedSize(COPY_LOGO_WIDTH, COPY_LOGO_HEIGHT);
    setFocusPolicy(Qt::NoFocus);
    // Tracking delivers move events without a pressed button, so hovered follows the pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void CopyLogo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    draw_copy_logo(painter);
}

void CopyLogo::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
}

void CopyLogo::mouseMoveEvent(QMouseEvent* event) {
    emit hovered(event->globalPosition().toPoint());
}

void CopyLogo::enterEvent(QEnterEvent* event) {
    emit hovered(event->globalPosition().toPoint());
}

void CopyLogo::leaveEvent(QEvent*) {
    emit left();
}

}  // namespace orvanta
