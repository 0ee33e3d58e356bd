#include "desktop/desktop_program.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "core/app_id.hpp"
#include "core/language.hpp"
#include "core/constants.hpp"
#include "core/error.hpp"
#include "core/program_folder.hpp"
#include "desktop/main_window/main_window.hpp"
#include "desktop/session/background_threads.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// SIGTERM and SIGINT close the main window like the window manager's close request.
int close_signal_pipe[2] = {-1, -1};

void on_close_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(close_signal_pipe[0], &byte, 1);
}

// Closes the main window; a modal box that is open (an error box of a queue handler, say) is
// closed first and the window only after the handler that opened it has returned.
void request_close(const QPointer<MainWindow>& window) {
    if (window.isNull()) return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        QTimer::singleShot(50, window.data(), [window] { request_close(window); });
        return;
    }
    window->close();
}

void route_close_signals(MainWindow* window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, close_signal_pipe) != 0) return;
    auto* notifier = new QSocketNotifier(close_signal_pipe[1], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window, notifier] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(close_signal_pipe[1], &byte, 1);
        notifier->setEnabled(false);
        request_close(QPointer<MainWindow>(window));
    });
    struct sigaction action {};
    action.sa_handler = on_close_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

bool set_and_not_empty(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

std::optional<std::filesystem::path> qt_data_home() {
    // Qt 6.4 takes a relative XDG_DATA_HOME as it is, and "/" for a missing HOME; the XDG rules
    // ignore the first, and the core takes the account's home folder for the second.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const bool xdg_set = xdg != nullptr && *xdg != '\0';
    const bool xdg_absolute = xdg_set && *xdg == '/';
    const bool home_absolute = home != nullptr && *home == '/';
    if (!xdg_absolute && (xdg_set || !home_absolute)) return std::nullopt;
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!location.startsWith(QLatin1Char('/'))) return std::nullopt;
    return std::filesystem::path(location.toStdString());
}

bool display_available() {
    return set_and_not_empty("DISPLAY") || set_and_not_empty("WAYLAND_DISPLAY") || set_and_not_empty("QT_QPA_PLATFORM");
}

const char* no_display_message() {
    return orvanta::tr("No display found: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are not set. The window needs a "
              "screen; without a window, --fetch-once refreshes the cache in the terminal.");
}

int run_desktop_program(int argc, char** argv) {
    if (!display_available()) {
        std::cerr << no_display_message() << std::endl;
        return 1;
    }
    if (const auto data_home = qt_data_home()) use_desktop_data_home(*data_home);
    QApplication application(argc, argv);
    use_chosen_language();  // QApplication has set the locale anew
    // The menu entry's name, so that the desktop shows the entry's icon and name for the window.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(APP_ID.data(), static_cast<qsizetype>(APP_ID.size())));
    try {
        prepare_program_folder();
    } catch (const OrvantaError& error) {
        std::cerr << error.what() << std::endl;
        // Started from the menu nobody reads the error output; without a screen nobody could
        // close the box.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            QMessageBox::critical(nullptr, QString::fromUtf8(APP_NAME.data(), static_cast<qsizetype>(APP_NAME.size())),
                                  QString::fromStdString(error.what()));
        }
        return 1;
    }
    QPointer<MainWindow> window = new MainWindow();
    route_close_signals(window.data());
    const int status = window->run();
    delete window.data();
    if (live_background_threads() > 0) {
        // Workers may still be inside the network or the file system; they must not meet the
        // static destructors of a returning main.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

}  // namespace orvanta
