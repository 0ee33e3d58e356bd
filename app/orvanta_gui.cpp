// The program's start: "--fetch-once" runs one refresh in the terminal, "--station-report" writes
// the station report; otherwise the desktop window opens.
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/cli_fetch_once.hpp"
#include "app/cli_station_report.hpp"
#include "desktop/desktop_program.hpp"

int main(int argc, char** argv) {
    CLI::App app{"Orvanta GUI und Cache-Aktualisierung"};
    bool fetch_once = false;
    long mpec_count = 200;
    app.add_flag("--fetch-once", fetch_once, "Daten einmal im Terminal laden und Cache schreiben");
    app.add_option("--mpec-count", mpec_count, "Anzahl der zu ladenden MPECs")->capture_default_str();
    bool station_report = false;
    app.add_flag("--station-report", station_report, "Stationsbericht nach reports/stationen.html und .txt schreiben");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        return status == 0 ? 0 : 2;
    }
    try {
        if (fetch_once) return orvanta::cli_fetch_once(mpec_count, std::cout);
        if (station_report) return orvanta::cli_station_report(std::cout);
        return orvanta::run_desktop_program(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
}
