// The program's start: "--fetch-once" runs one refresh in the terminal, "--station-report" writes
// the station report, "--program-folder" names the program folder; otherwise the desktop window
// opens.
#include <CLI/CLI.hpp>
#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>

#include "app/cli_fetch_once.hpp"
#include "app/cli_station_report.hpp"
#include "core/constants.hpp"
#include "core/language.hpp"
#include "core/translate.hpp"
#include "core/program_folder.hpp"
#include "desktop/desktop_program.hpp"

int main(int argc, char** argv) {
    orvanta::use_chosen_language();
    // Translated texts need the chosen language, which is set before any help text is built.
    CLI::App app{orvanta::tr("Orvanta: the window and the cache refresh")};
    app.footer(orvanta::program_folder_rule_text() + "\n");
    app.set_help_flag("-h,--help", orvanta::tr("Print this help and exit"));
    app.set_version_flag("--version", "orvanta " + std::string(orvanta::APP_VERSION), orvanta::tr("Print the version and exit"));
    bool fetch_once = false;
    // Default 200; capture_default_str shows it in the help.
    long mpec_count = 200;
    app.add_flag("--fetch-once", fetch_once, orvanta::tr("Load the data once in the terminal and write the cache"));
    app.add_option("--mpec-count", mpec_count, orvanta::tr("Number of MPECs to load"))->capture_default_str();
    bool quiet = false;
    app.add_flag("--quiet", quiet, orvanta::tr("With --fetch-once, print only warnings, errors and the summary"));
    bool station_report = false;
    app.add_flag("--station-report", station_report,
                 orvanta::tr("Write the station report to reports/stationen.html and .txt"));
    bool show_program_folder = false;
    app.add_flag("--program-folder", show_program_folder,
                 orvanta::tr("Print the program folder (without creating it) and exit"));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // app.exit prints the help, the version or the error; a zero status (help or version)
        // stays 0, and any other parse failure returns 2.
        const int status = app.exit(error);
        return status == 0 ? 0 : 2;
    }
    try {
        // Checked before the folder is prepared, so the folder is printed without being created;
        // an empty folder means none could be chosen, and origin says why.
        if (show_program_folder) {
            const orvanta::ProgramFolder chosen = orvanta::current_program_folder();
            if (chosen.folder.empty()) {
                std::cerr << orvanta::trf("No program folder: {}", chosen.origin) << std::endl;
                return 1;
            }
            std::cout << chosen.folder.string() << std::endl;
            return 0;
        }
        // Only the two command-line modes prepare the program folder here, before either of them
        // reads or writes in it.
        if (fetch_once || station_report) orvanta::prepare_program_folder();
        if (fetch_once) {
            orvanta::FetchOnceOutput how;
            how.quiet = quiet;
            // Terminal output gets the redrawn progress line, while a pipe or file gets plain
            // lines; the width stays at the default 80 when the size query fails or reports zero
            // columns.
            how.terminal = ::isatty(STDOUT_FILENO) == 1;
            winsize size{};
            if (how.terminal && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
                how.terminal_width = size.ws_col;
            // When both flags are given, --fetch-once runs and --station-report is ignored.
            return orvanta::cli_fetch_once(mpec_count, std::cout, how);
        }
        if (station_report) return orvanta::cli_station_report(std::cout);
        return orvanta::run_desktop_program(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
}
