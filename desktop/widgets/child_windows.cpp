#include "desktop/widgets/child_windows.hpp"

#include <algorithm>

namespace orvanta {

ChildWindowRegistry OPEN_CHILD_WINDOWS;

void ChildWindowRegistry::add(QWidget* window, std::string title) {
    remove(window);
    entries_.emplace_back(QPointer<QWidget>(window), std::move(title));
}

void ChildWindowRegistry::remove(const QWidget* window) {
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
    OPEN_CHILD_WINDOWS.add(window, title);
    const bool connected = static_cast<bool>(QObject::connect(window, &QObject::destroyed, [window](QObject* gone) {
        if (gone == window) OPEN_CHILD_WINDOWS.remove(window);
    }));
    if (!connected) OPEN_CHILD_WINDOWS.remove(window);
}

}  // namespace orvanta
