#include "desktop/widgets/tooltip.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QRect>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace orvanta {

namespace {

constexpr int PAD_X = 8;
constexpr int PAD_Y = 6;

// The widest line of the text in the label's font, so that short texts get a narrow window and
// long ones wrap at the wrap length.
int text_width(const QLabel& label, const QString& text) {
    const QFontMetrics metrics(label.font());
    int widest = 0;
    for (const auto& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

}  // namespace

Tooltip::Tooltip(QWidget* root, int wrap_width) : QObject(root), root_(root), wrap_width_(wrap_width) {}

Tooltip::~Tooltip() {
    if (window_) delete window_.data();
}

void Tooltip::show(const QString& text, const QPoint& global_position) {
    if (text.isEmpty()) {
        hide();
        return;
    }
    if (window_ && text == text_) {
        place(global_position);
        return;
    }
    hide();
    text_ = text;
    auto* window = new QWidget(root_, Qt::ToolTip | Qt::FramelessWindowHint);
    window->setObjectName(QStringLiteral("tooltip_window"));
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(window);
    label->setObjectName(QStringLiteral("tooltip_label"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font(QStringLiteral("Consolas"), 9);
    font.setStyleHint(QFont::Monospace);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("QLabel { background: #fff7d6; color: #17212b; border: 1px solid #17212b;"
                                        " padding: %1px %2px; }")
                             .arg(PAD_Y)
                             .arg(PAD_X));
    label->setText(text);
    const int width = text_width(*label, text);
    if (width > wrap_width_) {
        label->setWordWrap(true);
        label->setFixedWidth(wrap_width_ + 2 * PAD_X + 2);
    }
    layout->addWidget(label);
    window->installEventFilter(this);
    label->installEventFilter(this);
    window_ = window;
    place(global_position);
    window->show();
}

void Tooltip::hide() {
    if (window_) {
        QWidget* window = window_.data();
        window_.clear();
        window->removeEventFilter(this);
        window->hide();
        window->deleteLater();
    }
    text_.clear();
}

QPoint Tooltip::placement(const QPoint& pointer, const QSize& size, const QRect& screen) {
    const int sw = std::max(640, screen.width());
    const int sh = std::max(480, screen.height());
    const int w = std::max(1, size.width());
    const int h = std::max(1, size.height());
    const int x = pointer.x() - screen.x();
    const int y = pointer.y() - screen.y();
    const int px = std::min(std::max(12, x + 18), std::max(12, sw - w - 32));
    const int py = std::min(std::max(12, y + 18), std::max(12, sh - h - 88));
    return {screen.x() + px, screen.y() + py};
}

void Tooltip::place(const QPoint& global_position) {
    if (!window_) return;
    window_->adjustSize();
    QScreen* screen = QGuiApplication::screenAt(global_position);
    if (screen == nullptr && root_) screen = root_->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 640, 480);
    window_->move(placement(global_position, window_->size(), area));
}

bool Tooltip::eventFilter(QObject* watched, QEvent* event) {
    // The label fills the window: leaving either is leaving the tooltip.
    if (event->type() == QEvent::Leave && window_ && (watched == window_ || watched->parent() == window_)) hide();
    return QObject::eventFilter(watched, event);
}

}  // namespace orvanta
