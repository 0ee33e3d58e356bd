/*
 * Builds the program's auxiliary windows and the helpers they share for copying, saving and
 * opening in a browser. Each window is a separate top-level widget owned by the app and registered
 * under its title, with a title row whose copy symbol copies the window's text and shows a hover
 * hint through the app's tooltip. The small window stacks wrapped, selectable line labels and its
 * buttons, then sizes itself to fit them. The text window shows the whole text read-only without
 * wrapping, and with a save path it adds a button that goes to save_text_content. Dialogs, message
 * boxes, the clipboard and the browser are reached only through app.seams(), and click handlers
 * run inside app.guarded.
 */
#include "desktop/text_windows.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <fmt/format.h>

#include <algorithm>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "desktop/copy_logo.hpp"
#include "desktop/detail_object_names.hpp"
#include "desktop/orvanta_app.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString qt(const std::string& text) { return QString::fromStdString(text); }

QWidget* new_auxiliary_window(OrvantaApp& app, const std::string& title, const char* object_name) {
    // With the Qt::Window flag the widget is its own top-level window, yet as a child of the app
    // it is deleted along with it.
    auto* window = new QWidget(&app, Qt::Window);
    window->setObjectName(object_name);
    window->setWindowTitle(qt(title));
    app.register_child_window(window, title);
    return window;
}

QLabel* title_label(QWidget* parent, const std::string& title) {
    auto* label = new QLabel(qt(title), parent);
    label->setObjectName(object_names::WINDOW_TITLE_LABEL);
    label->setTextFormat(Qt::PlainText);
    label->setFont(QFont(QStringLiteral("Segoe UI"), 10, QFont::Bold));
    return label;
}

CopyLogo* copy_logo(OrvantaApp& app, QWidget* parent, std::string text, const char* hover_text) {
    auto* logo = new CopyLogo(parent);
    logo->setObjectName(object_names::COPY_LOGO);
    // The text is moved into the click handler, so a click copies the text the window was created
    // with. app is captured by reference, which holds because the logo lives in a window owned by
    // the app.
    logo->on_click = [&app, text = std::move(text)] {
        app.guarded("Kopieren", [&] { copy_text_to_clipboard(app, text); });
    };
    logo->on_hover = [&app, hover = QString::fromUtf8(hover_text)](const QPoint& at) { app.tooltip_show(hover, at); };
    logo->on_leave = [&app] { app.tooltip_hide(); };
    return logo;
}

QPushButton* push_button(QWidget* parent, const std::string& label, const char* object_name) {
    auto* button = new QPushButton(qt(label), parent);
    button->setObjectName(object_name);
    return button;
}

// Paths have no blanks: a zero-width space after each separator lets a long one wrap there too.
QString breakable_text(QString text) {
    // For example, "a/b" becomes "a/" followed by a zero-width space and then "b". Only the shown
    // text changes; the copy symbol still copies the lines as given.
    text.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    return text;
}

// The small window's minimum and initial size: 420 x 210 and 520 x 250, each made taller where
// the wrapped lines need more height at that width.
void fit_small_window(QWidget* window, QLayout* layout) {
    // Activating the layout first brings its geometry up to date for the labels just added, so
    // totalHeightForWidth measures the wrapped lines.
    layout->activate();
    // For example, if the lines wrap to 300 px at width 520, the window opens 520 x 300; if they
    // need only 180 px, it keeps 250.
    const auto height_at = [layout](int width, int at_least) {
        return std::max(at_least, layout->totalHeightForWidth(width));
    };
    // A layout whose controls need 460 px raises the minimum width from 420 to 460; the initial
    // width stays 520 because that is larger.
    const int min_width = std::max(420, layout->totalMinimumSize().width());
    window->setMinimumSize(min_width, height_at(min_width, 210));
    const int width = std::max(520, min_width);
    window->resize(width, height_at(width, 250));
}

void show_raised(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
    window->setFocus();
}

}  // namespace

QWidget* create_small_window(OrvantaApp& app, const std::string& title, const std::vector<std::string>& lines,
                             const std::vector<WindowButton>& buttons) {
    QWidget* window = new_auxiliary_window(app, title, object_names::SMALL_WINDOW);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);

    auto* top = new QHBoxLayout();
    // The title's stretch factor of 1 pushes the copy symbol to the right edge.
    top->addWidget(title_label(window, title), 1, Qt::AlignLeft);
    top->addWidget(copy_logo(app, window, joined(lines, "\n"),
                             "Klick kopiert den Inhalt dieses Fensters in den Pufferspeicher."),
                   0, Qt::AlignRight);
    column->addLayout(top);
    column->addSpacing(10);

    // Each line fills the window's width and wraps only there; the window is made tall enough for
    // all lines at its width, and at its minimum width.
    auto* body = new QVBoxLayout();
    body->setSpacing(4);
    for (const std::string& line : lines) {
        auto* label = new QLabel(breakable_text(qt(line)), window);
        label->setObjectName(object_names::WINDOW_LINE_LABEL);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        body->addWidget(label);
    }
    // The trailing stretch keeps the lines at the top when the window is taller than they need.
    body->addStretch(1);
    column->addLayout(body, 1);
    column->addSpacing(10);

    auto* bar = new QHBoxLayout();
    bar->setSpacing(6);
    bar->addStretch(1);
    for (const WindowButton& given : buttons) {
        QPushButton* button = push_button(window, given.label, object_names::WINDOW_BUTTON);
        // The label and the action are copied into the handler, so the given vector may go away
        // after the call. An empty action makes the button do nothing, and the label names the
        // step for guarded.
        QObject::connect(button, &QPushButton::clicked, window, [&app, label = given.label, action = given.action] {
            if (action) app.guarded(label.c_str(), action);
        });
        bar->addWidget(button);
    }
    QPushButton* close = push_button(window, "Schliessen", object_names::CLOSE_BUTTON);
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
    bar->addWidget(close);
    column->addLayout(bar);

    // Sizing runs only after every widget has been added, so the measured heights include all
    // lines and the button row.
    fit_small_window(window, column);
    show_raised(window);
    return window;
}

QWidget* create_text_window(OrvantaApp& app, const std::string& title, const std::string& text, QSize size,
                            const std::optional<fs::path>& save_path) {
    QWidget* window = new_auxiliary_window(app, title, object_names::TEXT_WINDOW);
    // A requested size below 760 x 480 is enlarged by the minimum set next.
    window->resize(size);
    window->setMinimumSize(760, 480);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);

    auto* top = new QHBoxLayout();
    top->setSpacing(0);
    top->addWidget(title_label(window, title), 0, Qt::AlignLeft);
    top->addStretch(1);
    if (save_path) {
        QPushButton* save = push_button(window, "Speichern", object_names::SAVE_BUTTON);
        // The handler holds its own copies of the text and the path, which becomes the starting
        // point of the save dialog.
        QObject::connect(save, &QPushButton::clicked, window, [&app, text, path = *save_path] {
            app.guarded("Speichern", [&] { save_text_content(app, text, path); });
        });
        top->addWidget(save);
        top->addSpacing(8);
    }
    top->addWidget(copy_logo(app, window, text, "Klick kopiert den Inhalt dieser Seite in den Pufferspeicher."));
    column->addLayout(top);
    column->addSpacing(6);

    auto* area = new QPlainTextEdit(window);
    area->setObjectName(object_names::WINDOW_TEXT_AREA);
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    area->setFont(QFont(QStringLiteral("Consolas"), 9));
    QPalette palette = area->palette();
    palette.setColor(QPalette::Base, QColor(0xfb, 0xfb, 0xfb));
    palette.setColor(QPalette::Text, QColor(0x17, 0x21, 0x2b));
    area->setPalette(palette);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setPlainText(qt(text));
    area->setReadOnly(true);
    column->addWidget(area, 1);

    show_raised(window);
    return window;
}

void save_text_content(OrvantaApp& app, const std::string& text, const std::optional<fs::path>& default_path) {
    // Without a default path, the dialog proposes orvanta.txt in the program root.
    const fs::path proposed = default_path ? *default_path : program_root() / "orvanta.txt";
    FileDialogRequest request{QStringLiteral("Text speichern"), qt(proposed.string()), QStringLiteral("txt"),
                              {QStringLiteral("Text (*.txt)"), QStringLiteral("Alle Dateien (*)")}};
    const std::optional<fs::path> chosen = app.seams().save_file(&app, request);
    // A cancelled dialog, or one that returns an empty path, writes and logs nothing.
    if (!chosen || chosen->empty()) return;
    try {
        write_file_atomic(*chosen, text);
    } catch (const std::exception& error) {
        const std::string message = fmt::format("Text konnte nicht gespeichert werden: {}", error.what());
        app.log(message);
        app.seams().error(&app, qt(message));
        return;
    }
    app.log(fmt::format("Text gespeichert: {}", chosen->string()));
}

void copy_text_to_clipboard(OrvantaApp& app, const std::string& text) {
    app.seams().set_clipboard_text(qt(text));
    QApplication::processEvents();
    app.log("Fensterinhalt in den Pufferspeicher kopiert.");
}

bool open_in_browser(OrvantaApp& app, const QUrl& url) {
    // Success returns true without logging; on failure the address is logged and false is
    // returned.
    if (app.seams().open_url(url)) return true;
    app.log(fmt::format("Browser konnte nicht gestartet werden: {}", url.toString().toStdString()));
    return false;
}

bool open_file_in_browser(OrvantaApp& app, const fs::path& path) {
    // The path is turned into a file URL so it goes through the same launcher as web addresses.
    return open_in_browser(app, QUrl::fromLocalFile(QString::fromStdString(path.string())));
}

}  // namespace orvanta
