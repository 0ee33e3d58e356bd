/*
 * Keeps the process-wide list of auxiliary windows. register_child_window sets a window to be
 * deleted on close and to close on Esc, then adds it to OPEN_CHILD_WINDOWS; the window's destroyed
 * signal removes it again. Entries hold guarded pointers, so a window already gone counts as
 * absent even before its entry is erased.
 */
#include "desktop/widgets/child_windows.hpp"

#include <QDialog>
#include <QShortcut>

#include <algorithm>

namespace orvanta {

ChildWindowRegistry OPEN_CHILD_WINDOWS;

void ChildWindowRegistry::add(QWidget* window, std::string title) {
    // Removing first keeps one entry per window, so registering a window again moves it to the end
    // with the new title.
    remove(window);
    entries_.emplace_back(QPointer<QWidget>(window), std::move(title));
}

void ChildWindowRegistry::remove(const QWidget* window) {
    // Also drops every entry whose window is already gone, so each removal prunes stale entries.
    std::erase_if(entries_, [window](const auto& entry) { return entry.first.isNull() || entry.first == window; });
}

std::vector<std::pair<QWidget*, std::string>> ChildWindowRegistry::open_windows() const {
    std::vector<std::pair<QWidget*, std::string>> open;
    for (const auto& [window, title] : entries_) {
        if (!window.isNull()) open.emplace_back(window.data(), title);
    }
    return open;
}

bool ChildWindowRegistry::contains(const QWidget* window) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [window](const auto& entry) { return !entry.first.isNull() && entry.first == window; });
}

void register_child_window(QWidget* window, const std::string& title) {
    if (window == nullptr) return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Esc closes it, as it does a dialog (which has that key of its own).
    const QString escape_name = QStringLiteral("escape_closes_window");
    // Dialogs are skipped, and the shortcut's object name keeps a second registration from adding
    // another shortcut.
    if (qobject_cast<QDialog*>(window) == nullptr &&
        window->findChild<QShortcut*>(escape_name, Qt::FindDirectChildrenOnly) == nullptr) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        escape->setObjectName(escape_name);
        escape->setContext(Qt::WindowShortcut);
        QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
    }
    OPEN_CHILD_WINDOWS.add(window, title);
    const bool connected = static_cast<bool>(QObject::connect(window, &QObject::destroyed, [window](QObject* gone) {
        if (gone == window) OPEN_CHILD_WINDOWS.remove(window);
    }));
    // If the connection fails, the window is taken out again at once rather than stay listed with
    // nothing to remove it.
    if (!connected) OPEN_CHILD_WINDOWS.remove(window);
}

}  // namespace orvanta
