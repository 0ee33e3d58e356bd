#pragma once
// Everything through which the window reaches the user or the outside world without being a
// widget of its own: message boxes, the browser launcher, file dialogs, the clipboard and the
// clocks. The real ones by default; tests put in recording or answering ones, so nothing blocks.
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace orvanta {

// What a save or open dialog asks: its title, the proposed file (a name or a path), the default
// suffix without the dot and the file types ("Text (*.txt)", "Alle Dateien (*.*)").
struct FileDialogRequest {
    QString title;
    QString proposed;
    QString default_suffix;
    QStringList filters;
};

struct DesktopSeams {
    // Message boxes titled "Orvanta": information, warning, error and a yes/no question (true:
    // yes). `parent` may be null.
    std::function<void(QWidget* parent, const QString& text)> info;
    std::function<void(QWidget* parent, const QString& text)> warning;
    std::function<void(QWidget* parent, const QString& text)> error;
    std::function<bool(QWidget* parent, const QString& text)> ask_yes_no;

    // Opens a local file or a web address in the default browser; false when that failed.
    std::function<bool(const QUrl& url)> open_url;

    // The chosen file, none when the dialog was cancelled.
    std::function<std::optional<std::filesystem::path>(QWidget* parent, const FileDialogRequest& request)>
        save_file;
    std::function<std::optional<std::filesystem::path>(QWidget* parent, const FileDialogRequest& request)>
        open_file;

    std::function<void(const QString& text)> set_clipboard_text;
    std::function<void(const QImage& image)> set_clipboard_image;

    // Wall-clock time (the log's local time, file names) and monotonic seconds (durations).
    std::function<std::chrono::system_clock::time_point()> now;
    std::function<double()> monotonic_seconds;
};

// The real boxes, dialogs, browser, clipboard and clocks.
DesktopSeams real_desktop_seams();

inline constexpr const char* MESSAGE_BOX_TITLE = "Orvanta";

}  // namespace orvanta
