/*
 * Paints only the label's first line, cut with an ellipsis at the right to fit the contents width.
 * The size hints never go below minimum_width_, and text() is never changed.
 */
#include "desktop/widgets/eliding_label.hpp"

#include <QPainter>

namespace orvanta {

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent, int minimum_width)
    : QLabel(text, parent), minimum_width_(minimum_width) {
    setTextFormat(Qt::PlainText);
    // The ignored horizontal policy lets the layout give the label less width than its hint, which
    // is what makes the cutting needed.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidingLabel::sizeHint() const {
    const QSize whole = QLabel::sizeHint();
    return {std::max(minimum_width_, whole.width()), whole.height()};
}

QSize ElidingLabel::minimumSizeHint() const { return {minimum_width_, QLabel::minimumSizeHint().height()}; }

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    // Only the first line: a multi-line status stays one line high.
    const QString line = text().section(QLatin1Char('\n'), 0, 0);
    painter.setPen(palette().color(foregroundRole()));
    // Drawn with the label's own alignment and foreground colour.
    painter.drawText(area, static_cast<int>(alignment()),
                     fontMetrics().elidedText(line, Qt::ElideRight, area.width()));
}

}  // namespace orvanta
