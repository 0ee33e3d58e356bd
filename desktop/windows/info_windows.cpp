#include "desktop/windows/info_windows.hpp"

#include <fmt/format.h>

#include <optional>
#include <system_error>

#include "build_website/website_layout.hpp"
#include "core/constants.hpp"
#include "core/language.hpp"
#include "core/paths.hpp"
#include "core/program_folder.hpp"
#include "core/settings.hpp"
#include "desktop/session/session.hpp"
#include "desktop/windows/page_window.hpp"
#include "presentation/desktop_texts.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

bool file_exists(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string program_folder_line() {
    const ProgramFolder chosen = current_program_folder();
    return fmt::format("Programmordner: {} ({})", chosen.folder.string(), chosen.origin);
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
         "Klick auf MPEC zeigt das gecachte MPEC.",
         "Doppelklick auf Objekt oeffnet den lokalen Find_Orb-Pseudo-MPEC-Orbit.",
         "Klick auf Unc. zeigt die 10-Tage-Ephemeride.", program_folder_line(), program_folder_rule_text(),
         language_info_line()});
}

void InfoWindows::open_help() {
    // Beside the program or where it is installed, then below the program folder; when it is
    // nowhere, the line names the place below the program folder and there is no button.
    const std::optional<fs::path> found = help_page_path();
    const fs::path help = found ? *found : at_root("docs") / help_page_name(current_language());
    std::vector<WindowButton> buttons;
    if (found) {
        buttons.push_back({"HTML-Hilfe oeffnen", [host = host_, help] { open_page(host, "Hilfe", help); }});
    }
    SmallWindow::open(host_, "Hilfe - Orvanta",
                        {"Die ausfuehrliche Hilfe liegt als HTML-Datei neben dem Programm (docs/hilfe.html) oder "
                         "in seiner Installation (share/doc/orvanta).",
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
    const WebsiteWindowText text =
        website_window_text(built ? std::optional(start_page.string()) : std::nullopt, online);
    std::vector<WindowButton> buttons;
    if (text.local_button) {
        buttons.push_back({"Lokale Website", [session = &host_.session(), start_page] {
                               open_file_in_browser(*session, start_page);
                           }});
    }
    if (text.online_button) {
        buttons.push_back({"Online-Website", [session = &host_.session(), online] {
                               open_in_browser(*session, QUrl(QString::fromStdString(online)));
                           }});
    }
    SmallWindow::open(host_, "Webseite - Orvanta", text.lines, buttons);
}

}  // namespace orvanta
