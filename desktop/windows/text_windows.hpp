#pragma once
// The two kinds of auxiliary window: a small window of text lines with buttons (the Info windows),
// and a large read-only text window with copy and save (cached pages, Find_Orb texts, reports).
// Both are registered under their title, so that "Fenster" can close them, and both copy through
// the clipboard seam and log through the session.
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

class CopyLogo;
class Session;
class Tooltip;

struct WindowButton {
    std::string label;
    std::function<void()> action;
};

inline constexpr QSize DEFAULT_TEXT_WINDOW_SIZE{980, 700};

// Where an auxiliary window belongs: the session it logs to, the shared hover window (may be
// null) and the main window it stands over.
class WindowHost {
public:
    WindowHost(Session& session, Tooltip* tooltip, QWidget* main_window)
        : session_(session), tooltip_(tooltip), main_window_(main_window) {}
    Session& session() const { return session_; }
    Tooltip* tooltip() const { return tooltip_; }
    QWidget* main_window() const { return main_window_; }

private:
    Session& session_;
    Tooltip* tooltip_;
    QWidget* main_window_;
};

// Title, one label per line and the buttons in order, then "Schliessen". The copy symbol copies
// the lines joined by "\n" (the lines as given, not as wrapped on screen).
class SmallWindow : public QWidget {
    Q_OBJECT

public:
    // Made, registered and shown.
    static SmallWindow* open(const WindowHost& host, const std::string& title, const std::vector<std::string>& lines,
                             const std::vector<WindowButton>& buttons = {});

private:
    SmallWindow(const WindowHost& host, const std::string& title, const std::vector<std::string>& lines,
                const std::vector<WindowButton>& buttons);
};

// The title, "Speichern" only with a save path, the copy symbol, and the text read-only without
// line wrapping.
class TextWindow : public QWidget {
    Q_OBJECT

public:
    // Made, registered and shown.
    static TextWindow* open(const WindowHost& host, const std::string& title, const std::string& text,
                            QSize size = DEFAULT_TEXT_WINDOW_SIZE,
                            const std::optional<std::filesystem::path>& save_path = std::nullopt);

private:
    TextWindow(const WindowHost& host, const std::string& title, const std::string& text, QSize size,
               const std::optional<std::filesystem::path>& save_path);
};

// Asks for a file ("Text speichern"), starting at the default path or at orvanta.txt in the
// program folder, and writes the text as UTF-8; cancelling does nothing. A failed write is logged
// and shown in a box over `parent`.
void save_text_content(Session& session, QWidget* parent, const std::string& text,
                       const std::optional<std::filesystem::path>& default_path = std::nullopt);

// Puts the text on the clipboard and logs "Fensterinhalt in den Pufferspeicher kopiert.".
void copy_text_to_clipboard(Session& session, const std::string& text);

// Opens a local file or web address in the default browser; logs when the launcher fails and
// gives whether it worked.
bool open_in_browser(Session& session, const QUrl& url);
bool open_file_in_browser(Session& session, const std::filesystem::path& path);

}  // namespace orvanta
