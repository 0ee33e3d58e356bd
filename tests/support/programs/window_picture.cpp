// Writes a PNG of the main window at a given size, for pictures of the window under Xvfb: the
// window starts as the program starts it (loading the cache of ORVANTA_ROOT, in the language the
// settings choose), is resized, and after a few seconds draws itself into the picture.
// With ORVANTA_PICTURE_WINDOWS set it then opens the four windows of the "Info" menu and the
// dialog that clears the cache, and writes each beside the first picture (AUSGABE-1.png, ...).
// window_picture AUSGABE.png BREITE HOEHE [SEKUNDEN]
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <libintl.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "core/language.hpp"
#include "core/translate.hpp"
#include "desktop/main_window/main_window.hpp"
#include "desktop/widgets/object_names.hpp"

namespace {

// The windows beside the main window, each drawn into a picture of its own.
bool picture_other_windows(orvanta::MainWindow& window, const QString& output) {
    std::set<QWidget*> before;
    for (QWidget* top : QApplication::topLevelWidgets()) before.insert(top);
    auto* menu = window.findChild<QMenu*>(QString::fromUtf8(orvanta::object_names::INFO_MENU));
    if (menu != nullptr) {
        for (QAction* action : menu->actions()) action->trigger();
    }
    if (auto* clear = window.findChild<QPushButton*>(QStringLiteral("clear_cache_button"))) clear->click();
    QApplication::processEvents();
    int index = 0;
    bool written = true;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (before.count(top) != 0 || !top->isVisible()) continue;
        QString name = output;
        name.replace(QStringLiteral(".png"), QStringLiteral("-%1.png").arg(++index));
        written = top->grab().save(name, "PNG") && written;
    }
    return written;
}

}  // namespace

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
    orvanta::use_chosen_language();  // QApplication has set the locale anew
    // This program lies in tests/programs of the build tree, two folders below its catalogues.
    bindtextdomain(orvanta::MESSAGE_DOMAIN, ORVANTA_BINARY_DIR "/locale");
    auto* window = new orvanta::MainWindow();
    window->resize(width, height);
    window->show();
    int status = 1;
    QTimer::singleShot(seconds * 1000, [&] {
        window->resize(width, height);
        QApplication::processEvents();
        if (window->grab().save(output, "PNG")) status = 0;
        if (std::getenv("ORVANTA_PICTURE_WINDOWS") != nullptr && !picture_other_windows(*window, output)) status = 1;
        window->close();
    });
    window->run();
    std::fflush(nullptr);
    std::_Exit(status);
}
