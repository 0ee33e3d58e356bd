// The website builder's command line: publishes the cache, a public dataset computed once from
// the last N MPECs, or the records of the existing snapshot.
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>

#include "build_website/website_build.hpp"
#include "core/constants.hpp"
#include "core/language.hpp"
#include "core/error.hpp"
#include "core/program_folder.hpp"

int main(int argc, char** argv) {
    orvanta::use_chosen_language();
    CLI::App app{"Orvanta-Website bauen"};
    app.footer(orvanta::program_folder_rule_text() + "\n");
    app.set_help_flag("-h,--help", "Diese Hilfe ausgeben und beenden");
    app.set_version_flag("--version", "orvanta-website " + std::string(orvanta::APP_VERSION), "Version ausgeben und beenden");
    std::optional<long> public_mpec_count;
    bool use_public_snapshot = false;
    app.add_option("--public-mpec-count", public_mpec_count,
                   "oeffentlichen Datensatz einmalig aus den letzten N MPECs berechnen");
    app.add_flag("--use-public-snapshot", use_public_snapshot,
                 "vorhandene website/data/orvanta.json als oeffentlichen Datensatz wiederverwenden");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        return status == 0 ? 0 : 2;
    }

    orvanta::WebsiteBuildOptions options;
    options.public_mpec_count = public_mpec_count;
    options.use_public_snapshot = use_public_snapshot;
    try {
        orvanta::prepare_program_folder();
        orvanta::build({}, options);
        return 0;
    } catch (const orvanta::OrvantaError& error) {
        std::cerr << error.what() << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "Website-Build fehlgeschlagen: " << error.what() << std::endl;
    }
    return 1;
}
