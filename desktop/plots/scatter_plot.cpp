/*
 * A scatter-plot widget that paints its points from a cached drawing and offers hover texts, an
 * enlarged popup and exports. set_points, set_log_getters, set_axes and resizes each drop the
 * cached ScatterDrawing and schedule a repaint. drawing() then rebuilds it lazily from settings()
 * and the shared point list, and painting, image export and point lookup all read that one cache.
 * The log switches are read through getters each time settings() is built, so a redraw picks up
 * their current state. Entering the plot starts a single-shot timer that opens the growing popup;
 * a left click opens it at once.
 */
#include "desktop/plots/scatter_plot.hpp"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "desktop/plots/plot_painting.hpp"
#include "plots/plot_data_text.hpp"
#include "plots/scatter_svg.hpp"
#include "core/translate.hpp"

namespace orvanta {

// A null `services` is replaced by an empty PlotServices, so every service can be reached after
// checking its function; the point list starts empty rather than null.
ScatterPlot::ScatterPlot(QWidget* parent, std::string title_text, std::string x_caption, std::string y_caption,
                         std::string color, ScatterPlotOptions options, std::shared_ptr<const PlotServices> services)
    : QWidget(parent),
      title_(std::move(title_text)),
      x_label_(std::move(x_caption)),
      y_label_(std::move(y_caption)),
      x_kind_(std::move(options.x_kind)),
      y_kind_(std::move(options.y_kind)),
      color_(std::move(color)),
      log_x_getter_(std::move(options.log_x_getter)),
      log_y_getter_(std::move(options.log_y_getter)),
      popup_enabled_(options.popup_enabled),
      requested_height_(options.requested_height),
      services_(services ? std::move(services) : std::make_shared<const PlotServices>()),
      points_(std::make_shared<const std::vector<PlotPoint>>()) {
    // Mouse tracking delivers moves without a pressed button, which the hover texts need.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    popup_timer_ = new QTimer(this);
    popup_timer_->setSingleShot(true);
    popup_timer_->setInterval(POPUP_HOVER_DELAY_MS);
    // An exception from opening is caught and reported here rather than leaving the Qt event
    // handler.
    connect(popup_timer_, &QTimer::timeout, this, [this] {
        try {
            open_popup(popup_timer_position_, true);
        } catch (const std::exception& error) {
            report_failure(QString::fromUtf8(orvanta::tr("Could not open the enlarged plot")), error);
        }
    });
}

ScatterPlot::~ScatterPlot() {
    // The enlarged window is a child: delete it while this plot is still whole, so that its
    // destroyed signal does not reach a half-destroyed plot.
    if (QWidget* window = popup_window_.data()) {
        window->removeEventFilter(this);
        disconnect(window, nullptr, this, nullptr);
        popup_window_ = nullptr;
        delete window;
    }
}

void ScatterPlot::set_tooltip(bool enabled) {
    tooltip_ = enabled;
}

// Hover texts need both the switch and a show_tooltip service.
bool ScatterPlot::has_tooltip() const {
    return tooltip_ && services_->show_tooltip;
}

// A null list becomes an empty one, so *points_ is always valid.
void ScatterPlot::set_points(PlotPoints points) {
    points_ = points ? std::move(points) : std::make_shared<const std::vector<PlotPoint>>();
    redraw();
}

void ScatterPlot::set_log_getters(LogGetter log_x, LogGetter log_y) {
    log_x_getter_ = std::move(log_x);
    log_y_getter_ = std::move(log_y);
    redraw();
}

void ScatterPlot::set_axes(std::string title, std::string x_label, std::string y_label, std::string x_kind,
                           std::string y_kind) {
    title_ = std::move(title);
    x_label_ = std::move(x_label);
    y_label_ = std::move(y_label);
    x_kind_ = std::move(x_kind);
    y_kind_ = std::move(y_kind);
    redraw();
}

void ScatterPlot::redraw() {
    drawing_.reset();
    update();
}

ScatterSettings ScatterPlot::settings() const {
    ScatterSettings settings;
    settings.title = title_;
    settings.x_label = x_label_;
    settings.y_label = y_label_;
    settings.color = color_;
    settings.x_kind = x_kind_;
    settings.y_kind = y_kind_;
    // A missing getter counts as a linear axis.
    settings.log_x = log_x_getter_ && log_x_getter_();
    settings.log_y = log_y_getter_ && log_y_getter_();
    return settings;
}

// Rebuilds when nothing is cached or the cached width or height differs from the widget size
// raised to CANVAS_MIN_WIDTH and CANVAS_MIN_HEIGHT.
const ScatterDrawing& ScatterPlot::drawing() {
    if (!drawing_ || drawing_->width != std::max(width(), CANVAS_MIN_WIDTH) ||
        drawing_->height != std::max(height(), CANVAS_MIN_HEIGHT)) {
        drawing_ = scatter_drawing(settings(), *points_, width(), height());
    }
    return *drawing_;
}

const std::vector<PlottedPoint>& ScatterPlot::plotted_points() {
    return drawing().plotted;
}

// The copy shares the same point list and log getters, so it follows the switches as the original
// does; its popup is off and its tooltip flag is copied.
ScatterPlot* ScatterPlot::clone_into(QWidget* parent) const {
    ScatterPlotOptions options;
    options.x_kind = x_kind_;
    options.y_kind = y_kind_;
    options.log_x_getter = log_x_getter_;
    options.log_y_getter = log_y_getter_;
    options.popup_enabled = false;
    auto* copy = new ScatterPlot(parent, title_, x_label_, y_label_, color_, std::move(options), services_);
    copy->tooltip_ = tooltip_;
    copy->points_ = points_;
    return copy;
}

// Built from the current settings and widget size, independent of the cached drawing.
std::string ScatterPlot::to_svg() const {
    return scatter_svg(settings(), *points_, width(), height());
}

std::string ScatterPlot::plot_data_text() const {
    return orvanta::plot_data_text(settings(), *points_);
}

// At least 1×1 pixels at pixel ratio 1, filled white and painted from the same cached drawing as
// the screen.
QImage ScatterPlot::render_image() {
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    image.setDevicePixelRatio(1.0);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint_scatter(painter, drawing(), image.width(), image.height());
    return image;
}

QSize ScatterPlot::minimumSizeHint() const {
    return {120, 80};
}

QSize ScatterPlot::sizeHint() const {
    // The requested height applies only when it is positive.
    return {CANVAS_MIN_WIDTH, requested_height_ > 0 ? requested_height_ : CANVAS_MIN_HEIGHT};
}

void ScatterPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_scatter(painter, drawing(), width(), height());
}

void ScatterPlot::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Drops the cache so the next paint builds the drawing at the new size.
    redraw();
}

void ScatterPlot::mouseMoveEvent(QMouseEvent* event) {
    on_motion(event->position(), event->globalPosition().toPoint());
}

void ScatterPlot::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    try {
        open_popup(event->globalPosition().toPoint(), false);
    } catch (const std::exception& error) {
        report_failure(QString::fromUtf8(orvanta::tr("Could not open the enlarged plot")), error);
    }
}

void ScatterPlot::enterEvent(QEnterEvent* event) {
    schedule_popup(event->globalPosition().toPoint());
}

void ScatterPlot::leaveEvent(QEvent*) {
    on_leave();
}

// Finds the plotted point nearest the pointer; its `index` leads back to the source point whose
// details are shown, and with no nearest point the text is hidden.
void ScatterPlot::on_motion(const QPointF& position, const QPoint& global_position) {
    if (!has_tooltip()) return;
    const std::vector<PlottedPoint>& plotted = plotted_points();
    const std::optional<size_t> nearest = nearest_plotted_point(plotted, position.x(), position.y());
    if (!nearest) {
        hide_tooltip();
        return;
    }
    const PlotPoint& point = (*points_)[plotted[*nearest].index];
    services_->show_tooltip(QString::fromStdString(format_point_details(point)), global_position);
}

// Leaving cancels a pending hover open; a window that is already open is closed by its own Leave
// filter.
void ScatterPlot::on_leave() {
    hide_tooltip();
    popup_timer_->stop();
}

void ScatterPlot::schedule_popup(const QPoint& pointer_global) {
    if (!popup_enabled_) return;
    popup_timer_position_ = pointer_global;
    popup_timer_->start();
}

bool ScatterPlot::popup_pending() const {
    return popup_timer_->isActive();
}

void ScatterPlot::hide_tooltip() const {
    if (tooltip_ && services_->hide_tooltip) services_->hide_tooltip();
}

// The text is "what:\nreason", logged and shown in a box, each only when that service is set.
void ScatterPlot::report_failure(const QString& what, const std::exception& error) {
    const QString text = QStringLiteral("%1:\n%2").arg(what, QString::fromUtf8(error.what()));
    if (services_->log) services_->log(text.toStdString());
    if (services_->error_box) services_->error_box(this, text);
}

// Without a screen an empty rectangle passes sizes of 0.
PopupSize ScatterPlot::popup_size(bool animated) const {
    const QRect screen_area = screen() ? screen()->geometry() : QRect();
    return orvanta::popup_size(animated, screen_area.width(), screen_area.height(), height());
}

PopupGeometry ScatterPlot::clamped_geometry(int width_px, int height_px, const QPoint& pointer_global) const {
    const QRect screen_area = screen() ? screen()->geometry() : QRect();
    return orvanta::clamped_geometry(width_px, height_px, pointer_global.x(), pointer_global.y(), screen_area.width(),
                                     screen_area.height());
}

}  // namespace orvanta
