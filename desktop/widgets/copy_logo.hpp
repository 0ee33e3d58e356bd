#pragma once
// The copy symbol ("Ctrl C" on a key) that the export bar, the small and text windows and the
// plots show: a 40 x 26 px canvas whose left click copies something.
#include <QWidget>

class QPainter;

namespace orvanta {

inline constexpr int COPY_LOGO_WIDTH = 40;
inline constexpr int COPY_LOGO_HEIGHT = 26;

// Draws the symbol with its background on a 40 x 26 px area whose top left is the painter's
// origin: the key (3, 3)-(36, 23) #f7f9fb, the tab (7, 0)-(31, 7) #e5e9ef, both outlined #8291a1,
// "Ctrl" centred at (19, 9) and "C" centred at (19, 18) in #12202f, "Segoe UI" 6 and 9 bold.
void draw_copy_logo(QPainter& painter);

// The symbol as a control: no focus, a fixed size, a left click emits clicked; entering or
// moving over it emits hovered with the pointer's global position, leaving emits left.
class CopyLogo : public QWidget {
    Q_OBJECT

public:
    explicit CopyLogo(QWidget* parent = nullptr);

signals:
    void clicked();
    void hovered(const QPoint& global_position);
    void left();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

}  // namespace orvanta
