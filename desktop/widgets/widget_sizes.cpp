/*
 * Fixes a widget's width at chars times the advance of '0' in its font, plus a frame allowance by
 * kind: with a 7 px digit and 10 chars, a combo or spin box gets 92 px, a push button 78 px and
 * anything else 80 px.
 */
#include "desktop/widgets/widget_sizes.hpp"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QWidget>

namespace orvanta {

void set_width_in_chars(QWidget* widget, int chars) {
    const QFontMetrics metrics(widget->font());
    int width = metrics.horizontalAdvance(QLatin1Char('0')) * chars;
    if (qobject_cast<QComboBox*>(widget) != nullptr || qobject_cast<QAbstractSpinBox*>(widget) != nullptr) {
        width += 22;  // frame and arrow
    } else if (qobject_cast<QPushButton*>(widget) != nullptr) {
        width += 8;  // frame and padding
    } else {
        width += 10;  // frame of a field
    }
    widget->setFixedWidth(width);
}

}  // namespace orvanta
