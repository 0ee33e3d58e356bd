#pragma once
// What a plot reaches outside itself: the save dialog, the "Orvanta" boxes, the clipboard, the
// registry of auxiliary windows, the log and the shared hover text. The application fills them
// from its seams; an empty function does nothing (an empty dialog counts as cancelled).
#include <QImage>
#include <QPoint>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace orvanta {

struct PlotSaveRequest {
    QString title;           // "Grafik als PNG exportieren"
    QString proposed;        // "Anz._vs_UncM.png"
    QString default_suffix;  // "png"
    QString filter;          // "PNG (*.png)"
};

struct PlotServices {
    std::function<std::optional<std::filesystem::path>(QWidget* parent, const PlotSaveRequest& request)> save_file;
    std::function<void(QWidget* parent, const QString& text)> error_box;
    std::function<void(QWidget* parent, const QString& text)> warning_box;
    std::function<void(const QString& text)> set_clipboard_text;
    // Throws when the image cannot be put on the clipboard.
    std::function<void(const QImage& image)> set_clipboard_image;
    std::function<void(QWidget* window, const std::string& title)> register_window;
    std::function<void(const std::string& line)> log;
    // The shared hover text at a screen position; absent functions mean no hover texts.
    std::function<void(const QString& text, const QPoint& global_position)> show_tooltip;
    std::function<void()> hide_tooltip;
};

}  // namespace orvanta
