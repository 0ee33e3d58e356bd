#pragma once
// The copy symbol ("Ctrl C" on a key) that the export bar, the small and text windows and the
// plots show: a 40 x 26 px canvas whose left click copies something.
#include <QWidget>

#include <functional>

class QPainter;

namespace orvanta {

inline constexpr int COPY_LOGO_WIDTH = 40;
inline constexpr int COPY_LOGO_HEIGHT = 26;

// Draws the symbol with its background on a 40 x 26 px area whose top left is the painter's
// origin: the key (3, 3)-(36, 23) #f7f9fb, the tab (7, 0)-(31, 7) #e5e9ef, both outlined #8291a1,
// "Ctrl" centred at (19, 9) and "C" centred at (19, 18) in #12202f, "Segoe UI" 6 and 9 bold.
void draw_copy_logo(QPainter& painter);

// The symbol as a control: no focus, a fixed size, a left click calls on_click; entering or
// moving over it calls on_hover with the pointer's global position, leaving calls on_leave.
class CopyLogo : public QWidget {
public:
    explicit CopyLogo(QWidget* parent = nullptr);

    std::function<void()> on_click;
    std::function<void(const QPoint& global_position)> on_hover;
    std::function<void()> on_leave;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

}  // namespace orvanta
