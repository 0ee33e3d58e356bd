#pragma once
// The windows of the "Info" menu: about the program, its help page, the version and its websites.
#include <QObject>

#include "desktop/windows/text_windows.hpp"

namespace orvanta {

class InfoWindows : public QObject {
    Q_OBJECT

public:
    InfoWindows(const WindowHost& host, QObject* parent = nullptr);

    void show_info();
    void open_help();
    void show_about();
    void open_website();

private:
    WindowHost host_;
};

}  // namespace orvanta
