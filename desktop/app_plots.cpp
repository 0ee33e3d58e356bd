// The application's side of the plots: the services the plots use, taken from the seams, and the
// chart area.
#include <QGuiApplication>

#include "core/error.hpp"
#include "desktop/orvanta_app.hpp"
#include "desktop/plot_panels.hpp"

namespace orvanta {

// Builds a fresh set of callbacks on each call; every one captures this and forwards to the seams,
// the log or the window registry of this app.
std::shared_ptr<const PlotServices> OrvantaApp::plot_services() {
    auto services = std::make_shared<PlotServices>();
    services->save_file = [this](QWidget* parent, const PlotSaveRequest& request) {
        // Without a save seam the plot gets an empty result instead of a call to a missing
        // function.
        if (!seams().save_file) return std::optional<std::filesystem::path>();
        FileDialogRequest dialog;
        dialog.title = request.title;
        dialog.proposed = request.proposed;
        dialog.default_suffix = request.default_suffix;
        dialog.filters = QStringList{request.filter};
        return seams().save_file(parent, dialog);
    };
    services->error_box = [this](QWidget* parent, const QString& text) {
        // Missing error, warning and clipboard-text seams turn these calls into no-ops.
        if (seams().error) seams().error(parent, text);
    };
    services->warning_box = [this](QWidget* parent, const QString& text) {
        if (seams().warning) seams().warning(parent, text);
    };
    services->set_clipboard_text = [this](const QString& text) {
        if (seams().set_clipboard_text) seams().set_clipboard_text(text);
    };
    services->set_clipboard_image = [this](const QImage& image) {
        // Copying an image, unlike text, fails with OrvantaError when there is no application
        // clipboard or no image seam.
        if (!QGuiApplication::clipboard() || !seams().set_clipboard_image) {
            throw OrvantaError("Keine Zwischenablage fuer Bilder vorhanden.");
        }
        seams().set_clipboard_image(image);
    };
    services->register_window = [this](QWidget* window, const std::string& title) {
        register_child_window(window, title);
    };
    services->log = [this](const std::string& line) { log(line); };
    return services;
}

PlotPanels* OrvantaApp::build_plot_panels(QWidget* parent) {
    // The panels ask for display_records through this accessor on each use, so they see the
    // current list; the pointer is also kept in plot_panels_.
    plot_panels_ = new PlotPanels(parent, plot_services(),
                                  [this]() -> const std::vector<CacheRecord>& { return display_records; });
    return plot_panels_;
}

}  // namespace orvanta
