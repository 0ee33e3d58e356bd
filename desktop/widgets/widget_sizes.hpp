#pragma once
// Widths given in characters, as the layout names them: a field, button or choice box that holds
// n average characters of its font.
class QWidget;

namespace orvanta {

// Sets a fixed width of `chars` digit widths of the widget's font plus its frame and padding
// (and the arrow of a choice box or spin box).
void set_width_in_chars(QWidget* widget, int chars);

}  // namespace orvanta
