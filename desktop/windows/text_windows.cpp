/*
 * Builds the two auxiliary window kinds and the helpers they share. Each window is a top-level
 * child of the main window, set up and registered under its title. Each has a bold title label and
 * a copy symbol wired to the session's clipboard seam and to the shared tooltip. The static open
 * functions construct a window and then show, raise and focus it; the main window owns it. Button,
 * copy and save actions run inside session.guarded, and the free functions at the end route file
 * dialogs, the clipboard and browser launches through session.seams() and log the outcome.
 */
#include "desktop/windows/text_windows.hpp"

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
#include "desktop/widgets/copy_logo.hpp"
#include "desktop/widgets/detail_object_names.hpp"
#include "desktop/session/session.hpp"
#include "desktop/widgets/child_windows.hpp"
#include "desktop/widgets/tooltip.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

// Both window kinds get the object name, title and registration in this same order.
void set_up_auxiliary_window(QWidget* window, const std::string& title, const char* object_name) {
    window->setObjectName(object_name);
    window->setWindowTitle(qt(title));
    register_child_window(window, title);
}

QLabel* title_label(QWidget* parent, const std::string& title) {
    auto* label = new QLabel(qt(title), parent);
    label->setObjectName(object_names::WINDOW_TITLE_LABEL);
    label->setTextFormat(Qt::PlainText);
    label->setFont(QFont(QStringLiteral("Segoe UI"), 10, QFont::Bold));
    return label;
}

// The text is moved into the click lambda, so the symbol copies the text as it was when the window
// was built. The hover text is translated once, here. Without a tooltip, the hover signals stay
// unconnected.
CopyLogo* copy_logo(const WindowHost& host, QWidget* parent, std::string text, const char* hover_text) {
    auto* logo = new CopyLogo(parent);
    logo->setObjectName(object_names::COPY_LOGO);
    Session* session = &host.session();
    // Using `logo` as the context object drops the connection when the logo is destroyed.
    QObject::connect(logo, &CopyLogo::clicked, logo, [session, text = std::move(text)] {
        session->guarded(N_("Copy"), [&] { copy_text_to_clipboard(*session, text); });
    });
    if (Tooltip* tooltip = host.tooltip()) {
        QObject::connect(logo, &CopyLogo::hovered, logo,
                         [tooltip, hover = QString::fromUtf8(orvanta::tr(hover_text))](const QPoint& at) { tooltip->show(hover, at); });
        QObject::connect(logo, &CopyLogo::left, logo, [tooltip] { tooltip->hide(); });
    }
    return logo;
}

QPushButton* push_button(QWidget* parent, const std::string& label, const char* object_name) {
    auto* button = new QPushButton(qt(label), parent);
    button->setObjectName(object_name);
    return button;
}

// Paths have no blanks: a zero-width space after each separator lets a long one wrap there too.
QString breakable_text(QString text) {
    // Only forward slashes get the zero-width space, so "a/b" becomes a, slash, zero-width space,
    // b. Backslashes are left as they are.
    text.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    return text;
}

// The small window's minimum and initial size: 420 x 210 and 520 x 250, each made taller where
// the wrapped lines need more height at that width.
void fit_small_window(QWidget* window, QLayout* layout) {
    // activate() makes the layout compute its sizes before they are read below.
    layout->activate();
    const auto height_at = [layout](int width, int at_least) {
        // For example, lines that need 180 px at 420 px width keep the minimum height at 210,
        // while lines that need 300 px raise it to 300.
        return std::max(at_least, layout->totalHeightForWidth(width));
    };
    // The minimum width passes 420 only when the layout demands it, for instance a long button
    // row; the initial width is then that minimum instead of 520.
    const int min_width = std::max(420, layout->totalMinimumSize().width());
    window->setMinimumSize(min_width, height_at(min_width, 210));
    const int width = std::max(520, min_width);
    window->resize(width, height_at(width, 250));
}

void show_raised(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
    // Focus is set after activation so that keyboard input goes to the new window.
    window->setFocus();
}

}  // namespace

SmallWindow* SmallWindow::open(const WindowHost& host, const std::string& title, const std::vector<std::string>& lines,
                               const std::vector<WindowButton>& buttons) {
    auto* window = new SmallWindow(host, title, lines, buttons);
    show_raised(window);
    return window;
}

SmallWindow::SmallWindow(const WindowHost& host, const std::string& title, const std::vector<std::string>& lines,
                         const std::vector<WindowButton>& buttons)
    : QWidget(host.main_window(), Qt::Window) {
    QWidget* window = this;
    set_up_auxiliary_window(window, title, object_names::SMALL_WINDOW);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);

    auto* top = new QHBoxLayout();
    top->addWidget(title_label(window, title), 1, Qt::AlignLeft);
    // The copy text is joined from the lines as given, before breakable_text runs, so copied paths
    // carry no zero-width spaces.
    top->addWidget(copy_logo(host, window, joined(lines, "\n"),
                             N_("Click copies the content of this window to the clipboard.")),
                   0, Qt::AlignRight);
    column->addLayout(top);
    column->addSpacing(10);

    // Each line fills the window's width and wraps only there; the window is made tall enough for
    // all lines at its width, and at its minimum width.
    auto* body = new QVBoxLayout();
    body->setSpacing(4);
    for (const std::string& line : lines) {
        // Each label gets break points after slashes, so long paths can wrap inside the window's
        // width.
        auto* label = new QLabel(breakable_text(qt(line)), window);
        label->setObjectName(object_names::WINDOW_LINE_LABEL);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        body->addWidget(label);
    }
    body->addStretch(1);
    column->addLayout(body, 1);
    column->addSpacing(10);

    auto* bar = new QHBoxLayout();
    bar->setSpacing(6);
    bar->addStretch(1);
    for (const WindowButton& given : buttons) {
        QPushButton* button = push_button(window, given.label, object_names::WINDOW_BUTTON);
        Session* session = &host.session();
        // The label and the action are copied into the lambda. An empty action makes the button do
        // nothing, and guarded receives the label untranslated.
        connect(button, &QPushButton::clicked, window, [session, label = given.label, action = given.action] {
            if (action) session->guarded(label.c_str(), action);
        });
        bar->addWidget(button);
    }
    // Close always comes last, after the caller's buttons in their given order.
    QPushButton* close = push_button(window, orvanta::tr("Close"), object_names::CLOSE_BUTTON);
    connect(close, &QPushButton::clicked, window, &QWidget::close);
    bar->addWidget(close);
    column->addLayout(bar);
    // Fitting comes last because the sizes depend on every widget already being in the layout.
    fit_small_window(window, column);
}

TextWindow* TextWindow::open(const WindowHost& host, const std::string& title, const std::string& text, QSize size,
                             const std::optional<fs::path>& save_path) {
    auto* window = new TextWindow(host, title, text, size, save_path);
    show_raised(window);
    return window;
}

TextWindow::TextWindow(const WindowHost& host, const std::string& title, const std::string& text, QSize size,
                       const std::optional<fs::path>& save_path)
    : QWidget(host.main_window(), Qt::Window) {
    QWidget* window = this;
    set_up_auxiliary_window(window, title, object_names::TEXT_WINDOW);
    // The requested size is applied first, and the 760 x 480 minimum then enlarges any smaller
    // size.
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
        QPushButton* save = push_button(window, orvanta::tr("Save"), object_names::SAVE_BUTTON);
        Session* session = &host.session();
        QWidget* over = host.main_window();
        // The lambda holds its own copies of the text and the path, so Save writes exactly the
        // text shown. The dialog opens over the main window, not over this one.
        connect(save, &QPushButton::clicked, window, [session, over, text, path = *save_path] {
            session->guarded(N_("Save"), [&] { save_text_content(*session, over, text, path); });
        });
        top->addWidget(save);
        top->addSpacing(8);
    }
    top->addWidget(copy_logo(host, window, text, N_("Click copies the content of this page to the clipboard.")));
    column->addLayout(top);
    column->addSpacing(6);

    auto* area = new QPlainTextEdit(window);
    area->setObjectName(object_names::WINDOW_TEXT_AREA);
    // Without wrapping, each line of the text stays on one screen line, and both scroll bars stay
    // visible at all times.
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    area->setFont(QFont(QStringLiteral("Consolas"), 9));
    QPalette palette = area->palette();
    palette.setColor(QPalette::Base, QColor(0xfb, 0xfb, 0xfb));
    palette.setColor(QPalette::Text, QColor(0x17, 0x21, 0x2b));
    area->setPalette(palette);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setPlainText(qt(text));
    // The text is set before the area is made read-only.
    area->setReadOnly(true);
    column->addWidget(area, 1);
}

void save_text_content(Session& session, QWidget* parent, const std::string& text,
                       const std::optional<fs::path>& default_path) {
    // With no default path, the dialog starts at orvanta.txt in the program root.
    const fs::path proposed = default_path ? *default_path : program_root() / "orvanta.txt";
    FileDialogRequest request{qt(orvanta::tr("Save text")), qt(proposed.string()), QStringLiteral("txt"),
                              {qt(orvanta::tr("Text (*.txt)")), qt(orvanta::tr("All files (*)"))}};
    const std::optional<fs::path> chosen = session.seams().save_file(parent, request);
    // A cancelled dialog gives no path, and an empty path counts the same: nothing is written or
    // logged.
    if (!chosen || chosen->empty()) return;
    try {
        // Any exception from the write is logged and shown in a box; only a completed write logs
        // "Text saved".
        write_file_atomic(*chosen, text);
    } catch (const std::exception& error) {
        const std::string message = trf("Could not save the text: {}", error.what());
        session.log(message);
        session.seams().error(parent, qt(message));
        return;
    }
    session.log(trf("Text saved: {}", chosen->string()));
}

void copy_text_to_clipboard(Session& session, const std::string& text) {
    session.seams().set_clipboard_text(qt(text));
    // Pending Qt events are processed right after the clipboard is set and before the log line is
    // written.
    QApplication::processEvents();
    session.log(orvanta::tr("Window content copied to the clipboard."));
}

bool open_in_browser(Session& session, const QUrl& url) {
    // Only a failed launch logs, giving the URL as text; success returns silently.
    if (session.seams().open_url(url)) return true;
    session.log(trf("Could not start the browser: {}", url.toString().toStdString()));
    return false;
}

bool open_file_in_browser(Session& session, const fs::path& path) {
    // A local path becomes a file URL, so both functions share one launcher and one failure log
    // line.
    return open_in_browser(session, QUrl::fromLocalFile(QString::fromStdString(path.string())));
}

}  // namespace orvanta
