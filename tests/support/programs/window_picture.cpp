// Writes a PNG of the main window at a given size, for pictures of the window under Xvfb: the
// window starts as the program starts it (loading the cache of ORVANTA_ROOT), is resized, and
// after a few seconds draws itself into the picture.
// window_picture AUSGABE.png BREITE HOEHE [SEKUNDEN]
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "desktop/orvanta_app.hpp"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "Aufruf: window_picture AUSGABE.png BREITE HOEHE [SEKUNDEN]\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const int seconds = argc > 4 ? std::atoi(argv[4]) : 6;
    QApplication application(argc, argv);
    auto* window = new orvanta::OrvantaApp();
    window->resize(width, height);
    window->show();
    int status = 1;
    QTimer::singleShot(seconds * 1000, [&] {
        window->resize(width, height);
        QApplication::processEvents();
        if (window->grab().save(output, "PNG")) status = 0;
        window->close();
    });
    window->run();
    std::fflush(nullptr);
    std::_Exit(status);
}
