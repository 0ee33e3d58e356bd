// The program's start: "--fetch-once" runs one refresh without a window.
#include <CLI/CLI.hpp>

#include <iostream>

#include "core/constants.hpp"

int main(int argc, char** argv) {
    CLI::App app{std::string(orvanta::APP_TITLE)};
    bool fetch_once = false;
    int mpec_count = 200;
    app.add_flag("--fetch-once", fetch_once, "Einmal aktualisieren und ohne Fenster beenden");
    app.add_option("--mpec-count", mpec_count, "Anzahl der zu pruefenden MPECs")->default_val(200);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        return status == 0 ? 0 : 2;
    }
    std::cerr << "Die Aktualisierung ist in dieser Installation noch nicht verfuegbar." << std::endl;
    return 1;
}
