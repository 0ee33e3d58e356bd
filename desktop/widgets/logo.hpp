#pragma once
// The program's marks: the header logo (orbits, a path, a sun, a circular) and the window icon.
#include <QImage>
#include <QWidget>

class QPainter;

namespace orvanta {

inline constexpr int LOGO_WIDTH = 96;
inline constexpr int LOGO_HEIGHT = 64;

// Draws the logo (presentation/logo_marks) on a 96 x 64 area whose top left is the painter's
// origin, background #12202f.
void draw_logo(QPainter& painter);

// The 32 x 32 icon: #12202f, a frame in #6ec5ff (rows 8 and 24 for x 6...26, columns 6 and 26 for
// y 9...23) and a rising line in #f5c84b from (7, 24) to (26, 11).
QImage window_icon_image();

// The logo as a canvas of the header: fixed size, no focus.
class LogoCanvas : public QWidget {
    Q_OBJECT

public:
    explicit LogoCanvas(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvanta
