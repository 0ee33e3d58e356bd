/*
 * Builds the windows of the Info menu from translated lines and hands them to SmallWindow::open.
 * Each method stands alone and shares only the WindowHost it was made with. The help window looks
 * for the help page on disk and adds its button only when the page is found. The website window
 * checks whether the local start page exists and lets website_window_text decide the lines and
 * which of its two buttons appear.
 */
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
#include "core/translate.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// The error_code overload keeps a missing or unreadable path from throwing; any such error reads
// as false.
bool file_exists(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Names the chosen program folder and, in brackets, its origin as current_program_folder reports
// it.
std::string program_folder_line() {
    const ProgramFolder chosen = current_program_folder();
    return trf("Program folder: {} ({})", chosen.folder.string(), chosen.origin);
}

}  // namespace

InfoWindows::InfoWindows(const WindowHost& host, QObject* parent) : QObject(parent), host_(host) {}

void InfoWindows::show_info() {
    SmallWindow::open(
        host_, orvanta::tr("Info - Orvanta"),
        {orvanta::tr("Orvanta checks MPECs against former NEOCP/PCCP designations."),
         orvanta::tr("The GUI shows submission time, publication delays, Find_Orb residuals and Unc."),
         orvanta::tr("The old temp designations come from the MPC page Previous NEOCP Designations: trksub, iau_desig and "
            "MPEC reference."),
         orvanta::tr("Click on MPEC shows the cached MPEC."),
         orvanta::tr("Double click on object opens the local Find_Orb pseudo-MPEC orbit."),
         orvanta::tr("Click on Unc. shows the 10-day ephemeris."), program_folder_line(), program_folder_rule_text(),
         language_info_line()});
}

void InfoWindows::open_help() {
    // Beside the program or where it is installed, then below the program folder; when it is
    // nowhere, the line names the place below the program folder and there is no button.
    const std::optional<fs::path> found = help_page_path();
    // Without a found page, the line still shows the expected docs path for the current language,
    // so the user sees where the page belongs.
    const fs::path help = found ? *found : at_root("docs") / help_page_name(current_language());
    std::vector<WindowButton> buttons;
    if (found) {
        // The lambda copies the host and the path, so the button still works after open_help has
        // returned.
        buttons.push_back({orvanta::tr("Open HTML help"), [host = host_, help] { open_page(host, orvanta::tr("Help"), help); }});
    }
    SmallWindow::open(host_, orvanta::tr("Help - Orvanta"),
                        {trf("The detailed help is an HTML file beside the program (docs/{}) or in its installation "
                             "(share/doc/orvanta).",
                             help_page_name(current_language())),
                         trf("Path: {}", help.string()),
                         orvanta::tr("The orientation frame on the left stays visible on the website.")},
                        buttons);
}

void InfoWindows::show_about() {
    SmallWindow::open(host_, orvanta::tr("About Orvanta"),
                        {std::string(APP_NAME), trf("Version {}", APP_VERSION),
                         orvanta::tr("Local tool for MPEC/WAMO/Find_Orb evaluation."), "Quillmarsh"});
}

void InfoWindows::open_website() {
    const fs::path start_page = at_root(WEBSITE_START_PAGE);
    // Only a regular file counts as a built website; a directory of that name does not.
    const bool built = file_exists(start_page);
    const std::string online = online_website_url();
    const WebsiteWindowText text =
        website_window_text(built ? std::optional(start_page.string()) : std::nullopt, online);
    std::vector<WindowButton> buttons;
    if (text.local_button) {
        // The session is captured by pointer and the start page by value, so the button needs
        // neither this object nor the local variables.
        buttons.push_back({orvanta::tr("Local website"), [session = &host_.session(), start_page] {
                               open_file_in_browser(*session, start_page);
                           }});
    }
    if (text.online_button) {
        buttons.push_back({orvanta::tr("Online website"), [session = &host_.session(), online] {
                               open_in_browser(*session, QUrl(QString::fromStdString(online)));
                           }});
    }
    SmallWindow::open(host_, orvanta::tr("Website - Orvanta"), text.lines, buttons);
}

}  // namespace orvanta
