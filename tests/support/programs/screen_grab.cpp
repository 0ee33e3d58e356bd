// Writes a PNG of the whole screen of the X display it runs on (DISPLAY), for pictures of the
// window under Xvfb: screen_grab OUTPUT.png
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: screen_grab AUSGABE.png\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fprintf(stderr, "Kein Bildschirm gefunden.\n");
        return 1;
    }
    const QPixmap picture = screen->grabWindow(0);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "Bildschirmfoto konnte nicht geschrieben werden: %s\n", argv[1]);
        return 1;
    }
    return 0;
}
