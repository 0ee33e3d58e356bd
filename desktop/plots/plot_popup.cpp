// The enlarged view of a scatter plot: a window of its own with the title, the export buttons, the
// copy symbol and an enlarged copy of the plot. Opened by hovering it grows in ten steps and closes
// when the pointer leaves it; opened by a click it stays until the user closes it.
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "desktop/widgets/copy_logo.hpp"
#include "desktop/plots/plot_painting.hpp"
#include "desktop/plots/scatter_plot.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

constexpr const char* COPY_HINT = N_("Click copies the plot as an image to the clipboard.");

}  // namespace

// Opens the enlarged view at most once per plot: while a window exists, a further call only raises
// and activates it. `animated` true is the hover path started by popup_timer_, which starts small,
// grows and closes on Leave; false is the click path, which opens at full size and stays.
void ScatterPlot::open_popup(const QPoint& pointer_global, bool animated) {
    if (!popup_enabled_) return;
    // Cancels a pending hover open, so the timer does not fire again for this same visit of the
    // pointer.
    popup_timer_->stop();
    if (popup_window_) {
        popup_window_->raise();
        popup_window_->activateWindow();
        return;
    }

    auto* window = new QWidget(this, Qt::Window);
    window->setObjectName(QStringLiteral("plot_popup"));
    // Closing deletes the window, and its destroyed signal, connected below, clears the popup
    // pointers so that the next open builds a new window.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QString::fromStdString(title_));
    popup_window_ = window;
    popup_is_hover_ = animated;
    connect(window, &QObject::destroyed, this, [this](QObject* gone) { popup_destroyed(gone); });
    if (services_->register_window) services_->register_window(window, trf("Plot: {}", title_));

    auto* grid = new QGridLayout(window);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(0);
    grid->setRowStretch(1, 1);
    auto* controls = new QHBoxLayout();
    controls->setContentsMargins(0, 0, 0, 6);
    controls->setSpacing(0);
    auto* heading = new QLabel(QString::fromStdString(title_), window);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(plot_font(10, true));
    controls->addWidget(heading, 1);

    // The copy shares this plot's points and log getters but has its own popup disabled, so the
    // enlarged plot cannot open another one.
    ScatterPlot* copy = clone_into(window);
    copy->setObjectName(QStringLiteral("plot_popup_plot"));
    popup_plot_ = copy;
    // Five widths of the digit '0' plus 16 px, wide enough for each three-letter format name on
    // the export buttons.
    const int button_width = QFontMetrics(window->font()).horizontalAdvance(QLatin1Char('0')) * 5 + 16;
    for (const char* extension : {"svg", "gif", "jpg", "png", "bmp"}) {
        const QString name = QString::fromLatin1(extension).toUpper();
        auto* button = new QPushButton(name, window);
        button->setObjectName(QStringLiteral("plot_export_") + QString::fromLatin1(extension));
        button->setFixedWidth(button_width);
        controls->addSpacing(4);
        controls->addWidget(button);
        // The lambda keeps its own string of the extension: "svg" goes to export_svg, every other
        // name to export_raster.
        const std::string chosen = extension;
        connect(button, &QPushButton::clicked, copy, [copy, chosen] {
            if (chosen == "svg") {
                copy->export_svg();
            } else {
                copy->export_raster(chosen);
            }
        });
    }
    auto* logo = new CopyLogo(window);
    logo->setObjectName(QStringLiteral("plot_copy_logo"));
    logo->setStyleSheet(QStringLiteral("background: #f0f2f4;"));
    controls->addSpacing(8);
    controls->addWidget(logo, 0, Qt::AlignRight);
    connect(logo, &CopyLogo::clicked, copy, [copy] { copy->copy_plot_data(); });
    if (tooltip_ && services_->show_tooltip) {
        // The lambdas capture the shared services by value and do not touch `this`.
        const auto services = services_;
        connect(logo, &CopyLogo::hovered, logo,
                [services](const QPoint& at) { services->show_tooltip(QString::fromUtf8(orvanta::tr(COPY_HINT)), at); });
        connect(logo, &CopyLogo::left, logo, [services] {
            if (services->hide_tooltip) services->hide_tooltip();
        });
    }
    grid->addLayout(controls, 0, 0);
    grid->addWidget(copy, 1, 0);

    // The hover view starts at the POPUP_START size and grows towards `target`; the click view is
    // placed at `target` straight away, in both cases from the pointer position and the screen
    // size.
    const PopupSize target = popup_size(animated);
    const PopupSize start = animated ? PopupSize{POPUP_START_WIDTH, POPUP_START_HEIGHT} : target;
    const PopupGeometry geometry = clamped_geometry(start.width, start.height, pointer_global);
    window->setGeometry(geometry.x, geometry.y, geometry.width, geometry.height);
    if (animated) {
        // The filter lets this plot see the Leave event of the hover window.
        window->installEventFilter(this);
        grow_popup(pointer_global, start, target);
    }
    window->show();
}

// On each tick the window is resized to popup_growth_size for step 1, 2, … and placed again around
// the same pointer position, until the step reaches POPUP_GROWTH_STEPS.
void ScatterPlot::grow_popup(const QPoint& pointer_global, PopupSize start, PopupSize target) {
    // The timer belongs to the window, so the growth ends with it.
    auto* timer = new QTimer(popup_window_);
    timer->setInterval(POPUP_GROWTH_INTERVAL_MS);
    // The step counter is shared so that every call of the lambda sees the same count.
    auto step = std::make_shared<int>(0);
    // The QPointer becomes null once the window is deleted, so a late tick does nothing.
    QPointer<QWidget> window = popup_window_;
    connect(timer, &QTimer::timeout, timer, [this, timer, step, window, pointer_global, start, target] {
        if (!window) return;
        ++*step;
        const PopupSize size = popup_growth_size(start, target, *step);
        const PopupGeometry geometry = clamped_geometry(size.width, size.height, pointer_global);
        window->setGeometry(geometry.x, geometry.y, geometry.width, geometry.height);
        if (*step >= POPUP_GROWTH_STEPS) timer->stop();
    });
    timer->start();
}

// A window opened by a click is left open.
void ScatterPlot::close_hover_popup() {
    if (popup_window_ && popup_is_hover_) popup_window_->close();
}

// Clears the state only when the destroyed object is the current window or no window is set, so a
// signal from an older window cannot wipe a newer one.
void ScatterPlot::popup_destroyed(QObject* gone) {
    if (!popup_window_ || popup_window_.data() == gone) {
        popup_window_ = nullptr;
        popup_plot_ = nullptr;
        popup_is_hover_ = false;
    }
}

bool ScatterPlot::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Leave && popup_window_ && watched == popup_window_.data() && popup_is_hover_) {
        // A file dialog of the view takes the pointer away: the view stays while it is open.
        if (ScatterPlot::dialogs_open() == 0 && !QApplication::activeModalWidget()) close_hover_popup();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace orvanta
