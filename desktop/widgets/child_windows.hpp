#pragma once
// The registry of the auxiliary windows the program opens (detail and text windows, the clearing
// dialog, enlarged plots): in order of registration, each entry removed when its window is
// destroyed, so that "Fenster" can list and close them together.
#include <QPointer>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

namespace orvanta {

class ChildWindowRegistry {
public:
    void add(QWidget* window, std::string title);
    void remove(const QWidget* window);
    // The registered windows that still exist, in registration order, with their titles.
    std::vector<std::pair<QWidget*, std::string>> open_windows() const;
    bool contains(const QWidget* window) const;
    size_t size() const { return open_windows().size(); }

private:
    std::vector<std::pair<QPointer<QWidget>, std::string>> entries_;
};

// The one process-wide registry (window thread only).
extern ChildWindowRegistry OPEN_CHILD_WINDOWS;

// Enters a top-level auxiliary window with its title; Esc closes it, the window is deleted when
// closed and leaves the registry when it is destroyed itself (not when one of its inner widgets is).
void register_child_window(QWidget* window, const std::string& title);

}  // namespace orvanta
