// Export and copy of a scatter plot: SVG computed from the points, raster files of the plot
// rendered at device pixel ratio 1 (never a grab of the screen, which would take whatever window
// lies in front), and the image copy with the data text as fallback.
#include <fmt/format.h>

#include <QPointer>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "desktop/plots/raster_export.hpp"
#include "desktop/plots/scatter_plot.hpp"
#include "formatting/text_cells.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// Number of save dialogs open across all scatter plots; ask_save_path raises it before the dialog
// and lowers it after, on a throw as well.
int open_plot_dialogs = 0;

}  // namespace

// Nonzero while any plot's save dialog is showing.
int ScatterPlot::dialogs_open() {
    return open_plot_dialogs;
}

// Without a save_file service nothing is asked and nullopt comes back; the proposed file name is
// the plot title made safe plus the extension.
std::optional<std::filesystem::path> ScatterPlot::ask_save_path(const std::string& extension, const QString& type) {
    if (!services_->save_file) return std::nullopt;
    PlotSaveRequest request;
    request.title = QString::fromStdString(trf("Export plot as {}", type.toStdString()));
    request.proposed = QString::fromStdString(safe_filename(title_) + "." + extension);
    request.default_suffix = QString::fromStdString(extension);
    request.filter = QStringLiteral("%1 (*.%2)").arg(type, QString::fromStdString(extension));
    ++open_plot_dialogs;
    std::optional<std::filesystem::path> chosen;
    try {
        chosen = services_->save_file(this, request);
    } catch (...) {
        --open_plot_dialogs;
        throw;
    }
    --open_plot_dialogs;
    return chosen;
}

void ScatterPlot::export_svg() {
    // The plot may be destroyed while the dialog runs, so `self` is checked before writing and
    // before reporting; a cancelled dialog writes nothing.
    QPointer<ScatterPlot> self(this);
    std::filesystem::path path;
    try {
        const std::optional<std::filesystem::path> chosen = ask_save_path("svg", QStringLiteral("SVG"));
        if (!self || !chosen) return;
        path = *chosen;
        // If the dialog itself throws, `path` is still empty and the failure message shows an
        // empty path.
        write_file_atomic(path, to_svg());
    } catch (const std::exception& error) {
        if (self) {
            report_failure(QString::fromStdString(trf("{} export failed ({})", "SVG", path.string())),
                           error);
        }
    }
}

void ScatterPlot::export_raster(const std::string& extension) {
    QPointer<ScatterPlot> self(this);
    const QString type = QString::fromStdString(extension).toUpper();
    std::filesystem::path path;
    try {
        const std::optional<std::filesystem::path> chosen = ask_save_path(extension, type);
        if (!self || !chosen) return;
        // A chosen name without an extension gets the requested one, and the raster format is
        // picked from that path and extension.
        path = with_default_extension(*chosen, extension);
        const RasterFormat format = raster_format_for(path, extension);
        write_file_atomic(path, encode_raster(render_image(), format));
    } catch (const std::exception& error) {
        if (self) {
            report_failure(
                QString::fromStdString(trf("{} export failed ({})", type.toStdString(), path.string())),
                error);
        }
    }
}

// Throws OrvantaError for a null image or a missing image clipboard; the copy is converted to
// RGB888, which drops any alpha channel.
void copy_image_to_clipboard(const QImage& image, const PlotServices& services) {
    if (image.isNull()) throw OrvantaError(orvanta::tr("The plot gave no image."));
    if (!services.set_clipboard_image) throw OrvantaError(orvanta::tr("No clipboard for images available."));
    services.set_clipboard_image(image.convertToFormat(QImage::Format_RGB888));
}

// If the image copy fails for any reason, the data text goes to the clipboard with a warning
// naming the image error; a failure of that fallback is reported.
void ScatterPlot::copy_plot_data() {
    try {
        copy_image_to_clipboard(render_image(), *services_);
    } catch (const std::exception& error) {
        try {
            if (services_->set_clipboard_text) services_->set_clipboard_text(QString::fromStdString(plot_data_text()));
            if (services_->warning_box) {
                services_->warning_box(this, QString::fromStdString(trf("Could not copy the plot as an image; the data were "
                                                                         "copied as text.\n{}",
                                                                         error.what())));
            }
        } catch (const std::exception& text_error) {
            report_failure(QString::fromUtf8(orvanta::tr("Copying failed")), text_error);
        }
    }
}

}  // namespace orvanta
