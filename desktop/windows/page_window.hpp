#pragma once
// A report page in the program's own window, for when no browser starts: the page's HTML as Qt
// renders it, with the file's path above it, links between the local pages followed inside.
#include <QWidget>

#include <filesystem>
#include <string>

#include "desktop/windows/text_windows.hpp"

namespace orvanta {

class PageWindow : public QWidget {
    Q_OBJECT

public:
    // Made, registered and shown.
    static PageWindow* open(const WindowHost& host, const std::string& title, const std::filesystem::path& page);

private:
    PageWindow(const WindowHost& host, const std::string& title, const std::filesystem::path& page);
};

// Opens the page in the browser. When the browser does not start (logged by open_in_browser), the
// page shows in a PageWindow titled `title` and the log says where it is. Gives true when the
// browser took it.
bool open_page(const WindowHost& host, const std::string& title, const std::filesystem::path& page);

}  // namespace orvanta
