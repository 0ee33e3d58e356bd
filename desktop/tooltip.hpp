#pragma once
// The one shared hover window: a small frameless window with a text next to the pointer. A new
// text replaces the window; the same text only moves it; the pointer leaving it hides it. The
// text wraps at the wrap length, but never inside an 80-column line of the monospace font; a text
// taller than the screen shows its first lines and how many more there are (the table's cells
// open their whole texts on a click or double click).
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

class QLabel;
class QRect;
class QWidget;

namespace orvanta {

class Tooltip : public QObject {
public:
    explicit Tooltip(QWidget* root, int wraplength = 560);
    ~Tooltip() override;
    Tooltip(const Tooltip&) = delete;
    Tooltip& operator=(const Tooltip&) = delete;

    // Shows the text near the screen position (normally the pointer's); an empty text hides.
    void show(const QString& text, const QPoint& global_position);
    void hide();

    // The window now shown (null when hidden) and its text (empty when hidden).
    QWidget* window() const { return window_; }
    const QString& text() const { return text_; }
    int wraplength() const { return wraplength_; }

    // Top-left corner of a window of `size` for a pointer at `pointer` on `screen`: 18 px right of
    // and below the pointer, at least 12 px from the left and top edges, at most up to 32 px
    // before the right and 88 px before the bottom edge; the screen taken as at least 640 x 480.
    static QPoint placement(const QPoint& pointer, const QSize& size, const QRect& screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(const QPoint& global_position);
    // The screen under the position (else the main window's or the primary one), at least 640 x 480.
    QRect screen_area(const QPoint& global_position) const;

    QPointer<QWidget> root_;
    int wraplength_;
    QPointer<QWidget> window_;
    QString text_;
};

}  // namespace orvanta
