/*
 * Shows a local HTML page, either in the default browser or in a window of its own when the
 * browser does not start. open_page is the entry point: it tries the browser first and builds a
 * PageWindow only when that fails, then logs where the page went. The window is a top-level child
 * of the main window, registered under its title like the other auxiliary windows. It stacks a
 * bold heading, the file's path, the rendered page and a Close button.
 */
#include "desktop/windows/page_window.hpp"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <fmt/format.h>

#include "desktop/session/session.hpp"
#include "desktop/widgets/child_windows.hpp"
#include "desktop/widgets/detail_object_names.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace fs = std::filesystem;

PageWindow* PageWindow::open(const WindowHost& host, const std::string& title, const fs::path& page) {
    // The main window becomes the parent through the constructor, so Qt owns the window and the
    // caller never deletes the returned pointer.
    auto* window = new PageWindow(host, title, page);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

PageWindow::PageWindow(const WindowHost& host, const std::string& title, const fs::path& page)
    : QWidget(host.main_window(), Qt::Window) {
    setObjectName(object_names::PAGE_WINDOW);
    setWindowTitle(QString::fromStdString(title));
    register_child_window(this, title);
    resize(DEFAULT_TEXT_WINDOW_SIZE);
    setMinimumSize(600, 400);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    auto* heading = new QLabel(QString::fromStdString(title), this);
    heading->setObjectName(object_names::WINDOW_TITLE_LABEL);
    // Plain text keeps characters in a title from being read as rich-text markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(QFont(QStringLiteral("Segoe UI"), 10, QFont::Bold));
    column->addWidget(heading);
    auto* path = new QLabel(QString::fromStdString(trf("File: {}", page.string())), this);
    path->setObjectName(object_names::PAGE_PATH_LABEL);
    path->setTextFormat(Qt::PlainText);
    path->setWordWrap(true);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(path);

    auto* browser = new QTextBrowser(this);
    browser->setObjectName(object_names::PAGE_BROWSER);
    browser->setAccessibleName(QString::fromStdString(title));
    // Local pages open inside; addresses on the web are not followed from here.
    browser->setOpenExternalLinks(false);
    // HtmlResource makes the file read as HTML whatever its extension, and relative links in it
    // resolve against the page's folder.
    browser->setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())), QTextDocument::HtmlResource);
    // Stretch factor 1 gives the browser all spare height.
    column->addWidget(browser, 1);

    auto* bar = new QHBoxLayout();
    bar->addStretch(1);
    auto* close = new QPushButton(QString::fromUtf8(orvanta::tr("Close")), this);
    close->setObjectName(object_names::CLOSE_BUTTON);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bar->addWidget(close);
    column->addLayout(bar);
}

bool open_page(const WindowHost& host, const std::string& title, const fs::path& page) {
    Session& session = host.session();
    // When the browser takes the page, no window is made and nothing more is logged here.
    if (open_file_in_browser(session, page)) return true;
    PageWindow::open(host, title, page);
    session.log(trf("{} shown in its own window: {}", title, page.string()));
    // False means a window did open instead. report_windows uses this to log the scan report as
    // opened only in the browser case.
    return false;
}

}  // namespace orvanta
