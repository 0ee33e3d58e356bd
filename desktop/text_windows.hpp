#pragma once
// The two kinds of auxiliary window: a small window of text lines with buttons, and a large
// read-only text window with copy and save. Both are registered under their title, so that
// "Fenster" can close them, and both copy through the clipboard seam.
#include <QSize>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace orvanta {

class OrvantaApp;

struct WindowButton {
    std::string label;
    std::function<void()> action;
};

inline constexpr QSize DEFAULT_TEXT_WINDOW_SIZE{980, 700};

// Title, one label per line and the buttons in order, then "Schliessen". The copy symbol copies
// the lines joined by "\n" (the lines as given, not as wrapped on screen).
QWidget* create_small_window(OrvantaApp& app, const std::string& title, const std::vector<std::string>& lines,
                             const std::vector<WindowButton>& buttons = {});

// The title, "Speichern" only with a save path, the copy symbol, and the text read-only without
// line wrapping.
QWidget* create_text_window(OrvantaApp& app, const std::string& title, const std::string& text,
                            QSize size = DEFAULT_TEXT_WINDOW_SIZE,
                            const std::optional<std::filesystem::path>& save_path = std::nullopt);

// Asks for a file ("Text speichern"), starting at the default path or at orvanta.txt in the
// program folder, and writes the text as UTF-8; cancelling does nothing. A failed write is logged
// and shown in a box.
void save_text_content(OrvantaApp& app, const std::string& text,
                       const std::optional<std::filesystem::path>& default_path = std::nullopt);

// Puts the text on the clipboard and logs "Fensterinhalt in den Pufferspeicher kopiert.".
void copy_text_to_clipboard(OrvantaApp& app, const std::string& text);

// Opens a local file or web address in the default browser; logs when the launcher fails and
// gives whether it worked.
bool open_in_browser(OrvantaApp& app, const QUrl& url);
bool open_file_in_browser(OrvantaApp& app, const std::filesystem::path& path);

}  // namespace orvanta
