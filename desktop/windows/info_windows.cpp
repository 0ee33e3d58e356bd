#include "desktop/windows/info_windows.hpp"

#include <fmt/format.h>

#include <system_error>

#include "build_website/website_layout.hpp"
#include "core/constants.hpp"
#include "core/paths.hpp"
#include "core/settings.hpp"
#include "desktop/session/session.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

inline constexpr std::string_view HELP_FILE = "docs/hilfe.html";

bool file_exists(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

InfoWindows::InfoWindows(const WindowHost& host, QObject* parent) : QObject(parent), host_(host) {}

void InfoWindows::show_info() {
    SmallWindow::open(
        host_, "Info - Orvanta",
        {"Orvanta prueft MPECs gegen fruehere NEOCP/PCCP-Bezeichnungen.",
         "Die GUI zeigt Einsendezeit, Publikationsabstaende, Find_Orb-Residuen und Unc.",
         "Die alten Temp-Bezeichnungen stammen aus der MPC-Seite Previous NEOCP Designations: trksub, iau_desig "
         "und MPEC-Verweis.",
         "Klick auf MPEC zeigt das gecachte MPEC.", "Klick auf Objekt oeffnet den lokalen Find_Orb-Pseudo-MPEC-Orbit.",
         "Klick auf Unc. zeigt die 10-Tage-Ephemeride."});
}

void InfoWindows::open_help() {
    const fs::path help = at_root(HELP_FILE);
    std::vector<WindowButton> buttons;
    if (file_exists(help)) {
        buttons.push_back({"HTML-Hilfe oeffnen", [session = &host_.session(), help] { open_file_in_browser(*session, help); }});
    }
    SmallWindow::open(host_, "Hilfe - Orvanta",
                        {"Die ausfuehrliche Hilfe liegt als HTML-Datei im Programmordner.",
                         fmt::format("Pfad: {}", help.string()),
                         "Der linke Orientierungsrahmen bleibt auf der Website sichtbar."},
                        buttons);
}

void InfoWindows::show_about() {
    SmallWindow::open(host_, "Ueber Orvanta",
                        {std::string(APP_NAME), fmt::format("Version {}", APP_VERSION),
                         "Lokales Werkzeug fuer MPEC-/WAMO-/Find_Orb-Auswertung.", "Quillmarsh"});
}

void InfoWindows::open_website() {
    const fs::path start_page = at_root(WEBSITE_START_PAGE);
    const bool built = file_exists(start_page);
    const std::string online = online_website_url();
    std::vector<WindowButton> buttons;
    if (built) buttons.push_back({"Lokale Website", [session = &host_.session(), start_page] { open_file_in_browser(*session, start_page); }});
    buttons.push_back({"Online-Website", [session = &host_.session(), online] { open_in_browser(*session, QUrl(QString::fromStdString(online))); }});
    SmallWindow::open(host_, "Webseite - Orvanta",
                        {"Die lokale Website wird aus dem aktuellen Cache gebaut.",
                         fmt::format("Lokal: {}", built ? start_page.string() : std::string("noch nicht erzeugt")),
                         fmt::format("Online: {}", online)},
                        buttons);
}

}  // namespace orvanta
