#pragma once
// The interactive scatter plot: paints its axes, ticks and points from the Qt-free drawing of
// plots/scatter_geometry, shows the hover text of the point under the pointer, and opens an
// enlarged copy of itself (after the pointer rested on it for three seconds, or at once on a
// click) whose buttons export it as SVG, GIF, JPG, PNG or BMP or copy it to the clipboard.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/plots/plot_services.hpp"
#include "plots/popup_geometry.hpp"
#include "plots/scatter_geometry.hpp"

class QTimer;

namespace orvanta {

using LogGetter = std::function<bool()>;
using PlotPoints = std::shared_ptr<const std::vector<PlotPoint>>;

struct ScatterPlotOptions {
    std::string x_kind = "number";
    std::string y_kind = "number";
    LogGetter log_x_getter;  // absent: always linear
    LogGetter log_y_getter;
    bool popup_enabled = true;
    int requested_height = 0;  // the height the layout is asked for; 0 leaves it to the layout
};

class ScatterPlot : public QWidget {
    Q_OBJECT

public:
    ScatterPlot(QWidget* parent, std::string title, std::string x_label, std::string y_label, std::string color,
                ScatterPlotOptions options = {}, std::shared_ptr<const PlotServices> services = nullptr);
    ~ScatterPlot() override;
    ScatterPlot(const ScatterPlot&) = delete;
    ScatterPlot& operator=(const ScatterPlot&) = delete;

    // The title, the axis captions and the axes' kinds ("number", "datetime", ...); drawn anew at
    // the next paint.
    void set_axes(std::string title, std::string x_label, std::string y_label, std::string x_kind, std::string y_kind);
    const std::string& title() const { return title_; }
    const std::string& x_label() const { return x_label_; }
    const std::string& y_label() const { return y_label_; }
    const std::string& x_kind() const { return x_kind_; }
    const std::string& y_kind() const { return y_kind_; }
    const std::string& color() const { return color_; }

    // Hover texts on (true) or off; the texts go through the services' tooltip functions.
    void set_tooltip(bool enabled);
    bool has_tooltip() const;
    // Replaces the points (shared, never copied) and redraws.
    void set_points(PlotPoints points);
    const PlotPoints& points() const { return points_; }
    void set_log_getters(LogGetter log_x, LogGetter log_y);
    // Draws everything anew at the next paint (the log callbacks are asked then).
    void redraw();

    // What the last drawing put on the canvas, in drawing order (drawn now if a drawing is due).
    const std::vector<PlottedPoint>& plotted_points();
    const ScatterDrawing& drawing();
    // The title, captions, kinds and current log flags.
    ScatterSettings settings() const;

    // A copy under the parent with the same title, captions, colour, kinds, log callbacks, tooltip
    // and the same points list; it never opens an enlarged view.
    ScatterPlot* clone_into(QWidget* parent) const;

    std::string to_svg() const;
    std::string plot_data_text() const;
    // The plot rendered at device pixel ratio 1, at its current size.
    QImage render_image();

    // Ask for a file and write it; failures are logged and shown in an "Orvanta" box.
    void export_svg();
    void export_raster(const std::string& extension);
    // Copies the plot as an image, else its data text with a warning.
    void copy_plot_data();

    // The enlarged view.
    void open_popup(const QPoint& pointer_global, bool animated);
    void close_hover_popup();
    QWidget* popup_window() const { return popup_window_; }
    bool popup_is_hover() const { return popup_is_hover_; }
    bool popup_pending() const;
    bool popup_enabled() const { return popup_enabled_; }
    // The size of the enlarged view and its placement on this plot's screen.
    PopupSize popup_size(bool animated) const;
    PopupGeometry clamped_geometry(int width, int height, const QPoint& pointer_global) const;
    // The plot inside the enlarged window (null while none is open).
    ScatterPlot* popup_plot() const { return popup_plot_; }

    // How many save dialogs of plots are open right now (a hover view stays open meanwhile).
    static int dialogs_open();

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void on_motion(const QPointF& position, const QPoint& global_position);
    void on_leave();
    void schedule_popup(const QPoint& pointer_global);
    void popup_destroyed(QObject* window);
    void grow_popup(const QPoint& pointer_global, PopupSize start, PopupSize target);
    void hide_tooltip() const;
    // Runs a save dialog; while it is open a hover view does not close on Leave.
    std::optional<std::filesystem::path> ask_save_path(const std::string& extension, const QString& type);
    void report_failure(const QString& what, const std::exception& error);

    std::string title_;
    std::string x_label_;
    std::string y_label_;
    std::string x_kind_;
    std::string y_kind_;
    std::string color_;
    LogGetter log_x_getter_;
    LogGetter log_y_getter_;
    bool popup_enabled_ = true;
    int requested_height_ = 0;
    std::shared_ptr<const PlotServices> services_;
    bool tooltip_ = false;
    PlotPoints points_;
    std::optional<ScatterDrawing> drawing_;  // absent while a drawing is due
    QTimer* popup_timer_ = nullptr;
    QPoint popup_timer_position_;
    QPointer<QWidget> popup_window_;
    QPointer<ScatterPlot> popup_plot_;
    bool popup_is_hover_ = false;
};

// Puts the image on the clipboard as 24-bit RGB; throws OrvantaError with a German message when
// that is not possible.
void copy_image_to_clipboard(const QImage& image, const PlotServices& services);

}  // namespace orvanta
