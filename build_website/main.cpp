// The website builder's command line: publishes the cache, a public dataset computed once from
// the last N MPECs, or the records of the existing snapshot.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <iostream>
#include <optional>

#include "build_website/website_build.hpp"
#include "core/constants.hpp"
#include "core/error.hpp"
#include "core/language.hpp"
#include "core/program_folder.hpp"
#include "core/translate.hpp"

int main(int argc, char** argv) {
    // The language is chosen before the App is built, so the help texts below are already
    // translated.
    orvanta::use_chosen_language();
    CLI::App app{orvanta::tr("Build the Orvanta website")};
    app.footer(orvanta::program_folder_rule_text() + "\n");
    app.set_help_flag("-h,--help", orvanta::tr("Print this help and exit"));
    app.set_version_flag("--version", "orvanta-website " + std::string(orvanta::APP_VERSION), orvanta::tr("Print the version and exit"));
    std::optional<long> public_mpec_count;
    bool use_public_snapshot = false;
    app.add_option("--public-mpec-count", public_mpec_count,
                   orvanta::tr("compute the public dataset once from the last N MPECs"));
    app.add_flag("--use-public-snapshot", use_public_snapshot,
                 orvanta::tr("reuse the existing website/data/orvanta.json as the public dataset"));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // app.exit prints the help, the version or the parse error; help and version give 0, and
        // every parse error is turned into exit status 2.
        const int status = app.exit(error);
        return status == 0 ? 0 : 2;
    }

    orvanta::WebsiteBuildOptions options;
    // An absent count leaves the choice of dataset to build.
    options.public_mpec_count = public_mpec_count;
    options.use_public_snapshot = use_public_snapshot;
    try {
        orvanta::prepare_program_folder();
        // An empty progress callback is passed, so the command line reports no progress.
        orvanta::build({}, options);
        return 0;
    } catch (const orvanta::OrvantaError& error) {
        // OrvantaError messages are printed as they are; any other exception gets a translated
        // "build failed" prefix.
        std::cerr << error.what() << std::endl;
    } catch (const std::exception& error) {
        std::cerr << fmt::format(fmt::runtime(orvanta::tr("Website build failed: {}")), error.what()) << std::endl;
    }
    // Reached only after one of the two exceptions above.
    return 1;
}
