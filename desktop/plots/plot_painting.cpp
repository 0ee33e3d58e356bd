/*
 * Paints a prepared ScatterDrawing with QPainter in a fixed order: white fill, lines, texts,
 * circles, then the border, so later items lie over earlier ones. Each text is aligned inside a
 * large box around its anchor, turned a quarter for upward labels. The painter state is saved and
 * restored, so the caller's pen, brush and hints survive.
 */
#include "desktop/plots/plot_painting.hpp"

#include <QPainter>

namespace orvanta {

namespace {

QColor colour_of(PlotRgb rgb) {
    // Sets the top byte to full alpha, so every plot colour is drawn opaque.
    return QColor(QRgb(0xff000000u | rgb));
}

// A box wide enough for any label around the anchor point.
constexpr double TEXT_BOX = 2000.0;

void paint_text(QPainter& painter, const PlotText& text) {
    painter.setFont(plot_font(text.point_size, text.bold));
    painter.setPen(colour_of(text.colour));
    const QString content = QString::fromStdString(text.text);
    // Translating to the anchor and rotating by -90 degrees makes the text read bottom to top,
    // centred on the anchor.
    if (text.upward) {
        painter.save();
        painter.translate(text.x, text.y);
        painter.rotate(-90.0);
        painter.drawText(QRectF(-TEXT_BOX / 2, -TEXT_BOX / 2, TEXT_BOX, TEXT_BOX), Qt::AlignCenter, content);
        painter.restore();
        return;
    }
    // The box ends at x, so the text's right edge sits on the anchor, centred vertically.
    if (text.anchor == TextAnchor::right_end) {
        painter.drawText(QRectF(text.x - TEXT_BOX, text.y - TEXT_BOX / 2, TEXT_BOX, TEXT_BOX),
                         Qt::AlignRight | Qt::AlignVCenter, content);
    } else {
        painter.drawText(QRectF(text.x - TEXT_BOX / 2, text.y - TEXT_BOX / 2, TEXT_BOX, TEXT_BOX), Qt::AlignCenter,
                         content);
    }
}

}  // namespace

QFont plot_font(int point_size, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(point_size);
    font.setBold(bold);
    return font;
}

void paint_scatter(QPainter& painter, const ScatterDrawing& drawing, int width, int height) {
    painter.save();
    // Lines, texts and circles are all drawn without antialiasing.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, width, height), Qt::white);

    for (const PlotLine& line : drawing.lines) {
        painter.setPen(QPen(colour_of(line.colour), 1));
        painter.drawLine(QPointF(line.x1, line.y1), QPointF(line.x2, line.y2));
    }
    for (const PlotText& text : drawing.texts) paint_text(painter, text);

    // Pen and brush change only with the colours, so a plot of one colour sets them once.
    std::optional<std::pair<PlotRgb, PlotRgb>> current;
    for (const PlotCircle& circle : drawing.circles) {
        if (!current || current->first != circle.outline || current->second != circle.fill) {
            painter.setPen(QPen(colour_of(circle.outline), 1));
            painter.setBrush(colour_of(circle.fill));
            current = std::make_pair(circle.outline, circle.fill);
        }
        painter.drawEllipse(QPointF(circle.x, circle.y), POINT_RADIUS, POINT_RADIUS);
    }

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour_of(BORDER_RGB), 1));
    // width - 1 and height - 1 keep the 1-pixel border inside the painted area.
    painter.drawRect(QRect(0, 0, width - 1, height - 1));
    painter.restore();
}

}  // namespace orvanta
