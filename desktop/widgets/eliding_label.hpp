#pragma once
// A one-line plain-text label that takes the width its layout gives it and, when the text is
// longer, shows it cut with "…" at the right instead of widening the window. text() stays whole.
#include <QLabel>

namespace orvanta {

class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidingLabel(const QString& text, QWidget* parent = nullptr, int minimum_width = 80);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int minimum_width_;
};

}  // namespace orvanta
