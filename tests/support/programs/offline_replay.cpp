// The offline replay server, built with the tests: serves a folder of MPC pages and WAMO answers on
// 127.0.0.1, so that the program's refresh runs end to end on a machine without internet.
//
//   offline_replay [--port N] [--data DIR] [--with-real-fixtures] [--synthetic N]
//
//   --port N               port on 127.0.0.1 (default 8765; 0 takes a free one)
//   --data DIR             folder of pages and answers (default: the committed set,
//                          tests/fixtures/replay/)
//   --with-real-fixtures   also serve the real circulars of ../shared/fixtures/mpc-real/mpec/,
//                          listed at the end of the index
//   --synthetic N          instead: a synthetic MPC of N circulars, every tenth announcing a
//                          former NEOCP object (the refresh benchmarks' archive, for measuring a
//                          whole --fetch-once process)
//
// Once it listens it prints its base URL ("http://127.0.0.1:8765") as the one line of standard
// output, a summary on standard error, and serves until it is ended (SIGINT or SIGTERM). Point the
// program at it with ORVANTA_BASE_URL={url} and ORVANTA_WAMO_API_URL={url}/api/wamo.
#include "tests/support/offline_replay.hpp"

#include <fmt/format.h>
#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "tests/support/fake_server.hpp"
#include "tests/support/synthetic_mpc.hpp"
#include "tests/support/test_env.hpp"

namespace {

using namespace orvanta::testing;

constexpr std::string_view USAGE =
    "Aufruf: offline_replay [--port N] [--data ORDNER] [--with-real-fixtures] [--synthetic N]\n"
    "  --port N               Port auf 127.0.0.1 (Vorgabe 8765; 0 waehlt einen freien)\n"
    "  --data ORDNER          Ordner mit MPC-Seiten und WAMO-Antworten (Vorgabe: tests/fixtures/replay/)\n"
    "  --with-real-fixtures   zusaetzlich die echten MPEC-Seiten aus ../shared/fixtures/mpc-real/mpec/\n"
    "  --synthetic N          statt dessen ein synthetisches MPC mit N Rundschreiben (jedes zehnte ein Treffer)\n";

struct Arguments {
    int port = 8765;
    std::filesystem::path data;
    bool with_real_fixtures = false;
    size_t synthetic = 0;
};

// Reads the command line; a German message for anything it does not understand.
Arguments parse_arguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(fmt::format("Option {} braucht einen Wert.", option));
            return argv[++i];
        };
        if (option == "--port") {
            const std::string text = value();
            size_t used = 0;
            int port = -1;
            try {
                port = std::stoi(text, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != text.size() || port < 0 || port > 65535)
                throw std::invalid_argument(fmt::format("Ungueltiger Port: {} (erlaubt 0 bis 65535).", text));
            arguments.port = port;
        } else if (option == "--data") {
            arguments.data = value();
        } else if (option == "--with-real-fixtures") {
            arguments.with_real_fixtures = true;
        } else if (option == "--synthetic") {
            const std::string text = value();
            size_t used = 0;
            long count = 0;
            try {
                count = std::stol(text, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != text.size() || count < 1 || count > 1000000)
                throw std::invalid_argument(fmt::format("Ungueltige Anzahl: {} (erlaubt 1 bis 1000000).", text));
            arguments.synthetic = static_cast<size_t>(count);
        } else {
            throw std::invalid_argument(fmt::format("Unbekannte Option: {}", option));
        }
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::cout << USAGE;
            return 0;
        }
    }
    Arguments arguments;
    try {
        arguments = parse_arguments(argc, argv);
    } catch (const std::invalid_argument& error) {
        std::cerr << error.what() << "\n" << USAGE;
        return 2;
    }

    // The server's threads inherit the blocked signals, so only the wait below receives them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    try {
        OfflineReplayOptions options;
        options.data_dir = arguments.data;
        if (arguments.with_real_fixtures) {
            const auto real = real_fixture_dir();
            if (!real) {
                std::cerr << "Echtes MPC-Material (../shared/fixtures/mpc-real/) ist nicht vorhanden.\n";
                return 1;
            }
            options.real_mpec_dir = *real / "mpec";
        }
        std::unique_ptr<FakeServer> server;
        try {
            server = std::make_unique<FakeServer>(arguments.port);
        } catch (const std::runtime_error& error) {
            std::cerr << fmt::format("Port {} auf 127.0.0.1 ist nicht verfuegbar ({}).\n", arguments.port,
                                     error.what());
            return 1;
        }
        if (arguments.synthetic > 0) {
            serve_synthetic_mpc(*server, synthetic_mpec_chain(arguments.synthetic), 20);
            std::cout << server->base_url() << std::endl;
            std::cerr << fmt::format("Synthetisches MPC: {} MPEC-Seiten. Ende mit Strg+C.\n", arguments.synthetic);
            int received = 0;
            sigwait(&stop_signals, &received);
            return 0;
        }
        const OfflineReplaySummary summary = install_offline_replay(*server, options);
        std::cout << server->base_url() << std::endl;
        std::cerr << fmt::format(
            "Offline-Wiedergabe aus {}: {} MPEC-Seiten ({} echte), {} Eintraege im Index, {} gespeicherte Suchen, "
            "{} gespeicherte WAMO-Zeilen. Ende mit Strg+C.\n",
            summary.data_dir.string(), summary.mpec_pages, summary.real_pages, summary.index_entries, summary.searches,
            summary.saved_wamo_lines);
        int received = 0;
        sigwait(&stop_signals, &received);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "Offline-Wiedergabe nicht gestartet: " << error.what() << "\n";
        return 1;
    }
}
