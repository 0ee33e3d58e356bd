#include "desktop/widgets/tooltip.hpp"
#include "core/translate.hpp"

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

// Observation lines of the circulars are 80 columns wide: a monospace block wraps no narrower.
constexpr int MONOSPACE_COLUMNS = 80;
// The screen's edges kept free above and below (the bottom one for a task bar).
constexpr int TOP_MARGIN = 12;
constexpr int BOTTOM_MARGIN = 88;

// The wrap width in pixels: the wrap length, or 80 characters of the label's font where that is
// wider (the stand-in for "Consolas" is wider than the font the wrap length was made for).
int wrap_width(const QLabel& label, int wrap_length) {
    const QFontMetrics metrics(label.font());
    return std::max(wrap_length, metrics.horizontalAdvance(QString(MONOSPACE_COLUMNS, QLatin1Char('0'))) + 2);
}

int label_height(const QLabel& label) {
    return label.wordWrap() ? label.heightForWidth(label.maximumWidth()) : label.sizeHint().height();
}

// Shows in the label as many of the text's first lines as fit into `max_height`, followed by a line
// that says how many more there are; the whole text when it fits.
void fit_label_height(QLabel& label, const QString& text, int max_height) {
    label.ensurePolished();  // its padding and border count
    label.setText(text);
    if (label_height(label) <= max_height) return;
    const QStringList lines = text.split(QLatin1Char('\n'));
    const auto shortened = [&lines](qsizetype kept) {
        QStringList shown = lines.mid(0, kept);
        const auto hidden = static_cast<unsigned long>(lines.size() - kept);
        shown << QString::fromStdString(trf_n("… {} more line not shown", "… {} more lines not shown", hidden, hidden));
        return shown.join(QLatin1Char('\n'));
    };
    qsizetype low = 0;  // lines that fit for sure (none: only the note)
    qsizetype high = lines.size() - 1;
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        label.setText(shortened(middle));
        if (label_height(label) <= max_height) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    label.setText(shortened(low));
}

}  // namespace

Tooltip::Tooltip(QWidget* root, int wrap_length) : QObject(root), root_(root), wrap_length_(wrap_length) {}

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
    const int wrap = wrap_width(*label, wrap_length_);
    if (text_width(*label, text) > wrap) {
        label->setWordWrap(true);
        label->setFixedWidth(wrap + 2 * PAD_X + 2);
    }
    // Never taller than the screen leaves between its kept edges.
    fit_label_height(*label, text, screen_area(global_position).height() - TOP_MARGIN - BOTTOM_MARGIN);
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

QRect Tooltip::screen_area(const QPoint& global_position) const {
    QScreen* screen = QGuiApplication::screenAt(global_position);
    if (screen == nullptr && root_) screen = root_->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 640, 480);
    return {area.topLeft(), QSize(std::max(640, area.width()), std::max(480, area.height()))};
}

void Tooltip::place(const QPoint& global_position) {
    if (!window_) return;
    window_->adjustSize();
    window_->move(placement(global_position, window_->size(), screen_area(global_position)));
}

bool Tooltip::eventFilter(QObject* watched, QEvent* event) {
    // The label fills the window: leaving either is leaving the tooltip.
    if (event->type() == QEvent::Leave && window_ && (watched == window_ || watched->parent() == window_)) hide();
    return QObject::eventFilter(watched, event);
}

}  // namespace orvanta
