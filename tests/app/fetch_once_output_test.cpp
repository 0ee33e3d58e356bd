// How "--fetch-once" talks: the kind of each log line (for --quiet), the progress line and its
// redrawing on a terminal, and the program itself on a real pseudo-terminal and through a pipe.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli_log_kind.hpp"
#include "app/cli_progress_line.hpp"
#include "app/cli_terminal_screen.hpp"
#include "core/file_io.hpp"
#include "core/translate.hpp"
#include "mpc/previous_designation_client.hpp"
#include "mpc/recent_mpec_scan.hpp"
#include "record_store/findorb_refit.hpp"
#include "refresh/refresh.hpp"
#include "wamo/wamo_report.hpp"
#include "tests/support/language_scope.hpp"
#include "tests/support/replayed_mpc.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = ProgressLine::Clock;

// log_line_kind decides by the text alone. An empty line counts as information.
TEST(FetchOnceOutput, LogLinesAreToldApartForQuietRuns) {
    struct Case {
        std::string line;
        LogLineKind kind;
    };
    // The progress line "[3/12] Analysiere ..." is information, not a warning.
    const Case cases[] = {
        {"Lade aktuelle NEOCP-Liste ...", LogLineKind::info},
        {"Cache geschrieben: cache/raw/neocp_current.html", LogLineKind::info},
        {"[3/12] Analysiere 2026-K18: 2026 KA", LogLineKind::info},
        {"find_orbit nicht gefunden; Residuen werden aus den MPEC-Residualtabellen gelesen.", LogLineKind::info},
        {"Zuvor nicht ladbares MPEC 2026-K15 nachgeladen.", LogLineKind::info},
        {"Kein Vorher-Link in 2026-K18; versuche berechneten Vorgaenger 2026-K17.", LogLineKind::info},
        {"Warnung: angefordert waren 200 MPECs, geladen wurden nur 150.", LogLineKind::warning},
        {"Überspringe nicht ladbares MPEC 2026-K15: Konnte URL nicht laden: x (HTTP 503)", LogLineKind::warning},
        {"MPEC 2026-K15 bleibt übersprungen: Konnte URL nicht laden: x (HTTP 503)", LogLineKind::warning},
        {"Cache-Datei unlesbar, frage neu: cache/previous_designations/2026_KG1.json", LogLineKind::warning},
        {"WAMO-Cache konnte nicht gelesen werden: cache/wamo/x.json (kaputt)", LogLineKind::warning},
        {"Kein gecachtes MPEC für Find_Orb gefunden: 2026-K15", LogLineKind::warning},
        {"Fehler beim Schreiben: cache/mpec_cache.json", LogLineKind::error},
        {"", LogLineKind::info},
    };
    for (const Case& c : cases) EXPECT_EQ(log_line_kind(c.line), c.kind) << c.line;
}

// The lines as their producers write them, in German and in English: the quiet mode keeps the
// warnings in either language (and English ones under German too), never an information line that
// merely quotes a warning's words.
TEST(FetchOnceOutput, LogLinesAreToldApartInEitherLanguage) {
    struct Case {
        // A function rather than a string, so that each line is produced only after the language
        // has been switched.
        std::function<std::string()> line;
        LogLineKind kind;
    };
    const std::vector<Case> cases{
        {[] { return trf(SKIPPED_MPEC_LOG, "2026-K15", "HTTP 503"); }, LogLineKind::warning},
        {[] { return trf(REFRESH_FEWER_MPECS, 200, 150); }, LogLineKind::warning},
        {[] { return trf(REFRESH_SEARCH_INDEX_NOT_WRITTEN, "cache/previous_searches/index.json"); },
         LogLineKind::warning},
        {[] { return trf(FINDORB_NO_CACHED_MPEC, "2026-K15"); }, LogLineKind::warning},
        {[] { return trf(FINDORB_MPEC_UNREADABLE, "Is a directory"); }, LogLineKind::warning},
        {[] { return trf(FINDORB_NO_OBSERVATIONS, "2026-K15"); }, LogLineKind::warning},
        {[] { return trf(UNREADABLE_CACHE_FILE_LOG, "cache/previous_designations/x.json"); },
         LogLineKind::warning},
        {[] { return trf(STILL_SKIPPED_MPEC_LOG, "2026-K15", "HTTP 503"); }, LogLineKind::warning},
        {[] { return trf(UNREADABLE_WAMO_CACHE_LOG, "cache/wamo/x.json", "broken"); },
         LogLineKind::warning},
        {[] { return std::string(tr_ctx("beginning of a log line", "Error")) + ": cache/mpec_cache.json"; },
         LogLineKind::error},
        {[] { return trf("Loading the last {} MPECs ...", 200); }, LogLineKind::info},
        {[] { return trf("[{}/{}] Analysing {}: {}", 3, 12, "2026-K18", "2026 KA"); }, LogLineKind::info},
        {[] { return trf("[{}/{}] Analysing {}: {}", 3, 12, "2026-K18", trf(FINDORB_NO_CACHED_MPEC, "x")); },
         LogLineKind::info},
        {[] { return trf("Cache written: {} ({} matches in total, last run {}).", "cache/mpec_cache.json", 12, 3); },
         LogLineKind::info},
        {[] { return trf("Computing/reading the local Find_Orb pseudo-MPEC for {} ...", "2026-K15"); },
         LogLineKind::info},
    };
    std::vector<std::string> english_lines;
    for (const Language language : {Language::german, Language::english}) {
        // Switches the language for the rest of this loop pass.
        const InLanguage in(language);
        for (const Case& c : cases) {
            const std::string line = c.line();
            EXPECT_EQ(log_line_kind(line), c.kind) << line;
            if (language == Language::english) english_lines.push_back(line);
        }
    }
    // Shows that the English lines really were produced in English.
    EXPECT_EQ(english_lines.front(), "Skipping MPEC 2026-K15 that could not be loaded: HTTP 503");
    // Checks the English lines again after the InLanguage scope has ended.
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(log_line_kind(english_lines[i]), cases[i].kind) << i;
}

// The second argument of text() is a width. With 12, only "Gescannt" padded to 12 characters
// remains.
TEST(FetchOnceOutput, ProgressLineShowsPhaseCountsRateAndTimeLeft) {
    const Clock::time_point t0{};
    ProgressLine line;
    line.update(0, 200, 0, "Geladen", t0);
    EXPECT_EQ(line.text(t0, 200), "Geladen      0/200    0%");
    line.update(50, 200, 0, "Geladen", t0 + 2s);
    // 50 in 2 s gives 25/s, and the 150 still to load need 6 s: "noch 0:06".
    EXPECT_EQ(line.text(t0 + 2s, 200), "Geladen     50/200   25%  25/s  noch 0:06");
    line.update(1, 200, 0, "Gescannt", t0 + 3s);  // a new phase starts its own rate
    EXPECT_EQ(line.text(t0 + 3s, 200), "Gescannt     1/200    1%");
    line.update(4, 200, 1, "Gescannt", t0 + 5s);
    // The rate counts from the first update of this phase: (4-1)/2 s = 1.5/s. The remaining 196
    // then need about 131 s, shown as 2:11.
    EXPECT_EQ(line.text(t0 + 5s, 200), "Gescannt     4/200    2%  1.5/s  noch 2:11");
    EXPECT_EQ(line.text(t0 + 5s, 12), "Gescannt    ");
    line.update(200, 200, 12, "Analysiert", t0 + 6s);
    line.update(200, 200, 30, "Analysiert", t0 + 8s);
    // With all 200 done, the line shows hits instead. Their rate is (30-12)/2 s = 9.0/s.
    EXPECT_EQ(line.text(t0 + 8s, 200), "Analysiert 30 Treffer  9.0/s");
    // 3723 s is 1 h, 2 min and 3 s. A negative time shows as 0:00.
    EXPECT_EQ(time_left_text(3723.4), "1:02:03");
    EXPECT_EQ(time_left_text(-1), "0:00");
}

TEST(FetchOnceOutput, ProgressLineInEnglishKnowsTheAnalysisByItsLabel) {
    const InLanguage english(Language::english);
    const Clock::time_point t0{};
    ProgressLine line;
    line.update(50, 200, 0, refresh_phase_label(RefreshPhase::loaded), t0);
    line.update(100, 200, 0, refresh_phase_label(RefreshPhase::loaded), t0 + 2s);
    // (100-50)/2 s gives 25/s, and the remaining 100 take 4 s.
    EXPECT_EQ(line.text(t0 + 2s, 200), "Loaded     100/200   50%  25/s  0:04 left");
    line.update(200, 200, 1, refresh_phase_label(RefreshPhase::analysed), t0 + 3s);
    // The first update of the analysis has no rate yet. One hit is "match", more are "matches":
    // (3-1)/2 s gives 1.0/s.
    EXPECT_EQ(line.text(t0 + 3s, 200), "Analysed   1 match");
    line.update(200, 200, 3, refresh_phase_label(RefreshPhase::analysed), t0 + 5s);
    EXPECT_EQ(line.text(t0 + 5s, 200), "Analysed   3 matches  1.0/s");
}

TEST(FetchOnceOutput, TerminalScreenPrintsLogLinesAboveTheRedrawnProgressLine) {
    Clock::time_point now{};
    std::ostringstream out;
    {
        // A width of 40 and a clock the test advances by hand.
        TerminalScreen screen(out, 40, [&] { return now; });
        screen.log_line("Lade aktuelle NEOCP-Liste ...");
        screen.progress(1, 10, 0, "Geladen");
        now += 10ms;
        screen.progress(2, 10, 0, "Geladen");  // too soon: not drawn
        now += 200ms;
        screen.progress(3, 10, 0, "Geladen");
        screen.log_line("3 MPEC-Eintraege gefunden.");
        screen.progress(0, 10, 0, "Pruefung");  // a new phase: drawn at once
    }  // the screen erases its line when it goes
    // Each redraw begins with a carriage return and the ANSI erase-to-end-of-line. A log line
    // erases the progress line, prints itself with a newline and redraws the last progress.
    EXPECT_EQ(out.str(),
              "Lade aktuelle NEOCP-Liste ...\n"
              "\r\x1b[KGeladen     1/10   10%"
              "\r\x1b[KGeladen     3/10   30%"
              "\r\x1b[K3 MPEC-Eintraege gefunden.\n"
              "\r\x1b[KGeladen     3/10   30%"
              "\r\x1b[KPruefung    0/10    0%"
              "\r\x1b[K");
}

// Runs the program against the replay with stdout on a pseudo-terminal of 100 columns; gives
// (exit status, everything the terminal received).
std::pair<int, std::string> run_on_terminal(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv_text{std::string(ORVANTA_BINARY_DIR) + "/orvanta_gui"};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers refer into argv_text, which lives until execv. execv needs the closing nullptr.
    for (auto& argument : argv_text) argv.push_back(argument.data());
    argv.push_back(nullptr);
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 30;
    int master = -1;
    // The child gets a pseudo-terminal of 100 columns and 30 rows as its terminal. If exec fails,
    // the child exits with 127.
    const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string received;
    char buffer[4096];
    for (;;) {
        pollfd descriptor{master, POLLIN, 0};
        // Waits up to 60 s for output. A timeout or a poll error ends the reading.
        if (::poll(&descriptor, 1, 60000) <= 0) break;
        const ssize_t got = ::read(master, buffer, sizeof(buffer));
        if (got <= 0) break;  // EIO once the program has ended
        received.append(buffer, static_cast<size_t>(got));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    // -1 when the program did not end normally.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, received};
}

std::pair<int, std::string> run_through_pipe(const std::string& arguments, const fs::path& scratch) {
    const fs::path out = scratch / "out.txt";
    // stdout goes to a file, so the program sees no terminal there. stderr is discarded.
    const std::string command =
        fmt::format("'{}/orvanta_gui' {} >'{}' 2>/dev/null", ORVANTA_BINARY_DIR, arguments, out.string());
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), read_text_file_if_exists(out).value_or("")};
}

TEST(FetchOnceOutput, OnATerminalOneProgressLineIsRedrawnAndThePipeGetsPlainLines) {
    testing::ReplayedMpc mpc;
    const auto [status, screen] = run_on_terminal({"--fetch-once", "--mpec-count", "20"});
    EXPECT_EQ(status, 0);
    EXPECT_NE(screen.find("\r\x1b[KGeladen "), std::string::npos) << screen;
    EXPECT_NE(screen.find("\r\x1b[KGecacht "), std::string::npos);
    EXPECT_NE(screen.find("Lade aktuelle NEOCP-Liste ...\r\n"), std::string::npos) << "log lines stay whole";
    EXPECT_NE(screen.find("\r\nGescannt: 20 MPECs\r\n"), std::string::npos) << "the summary follows the erased line";
    // Progress lines (those not ended by a line break) never wrap.
    for (size_t at = screen.find("\r\x1b[K"); at != std::string::npos; at = screen.find("\r\x1b[K", at + 1)) {
        const size_t end = std::min(screen.find('\r', at + 4), screen.size());
        if (screen.compare(end, 2, "\r\n") == 0) continue;  // a log line
        EXPECT_LT(end - (at + 4), 100u) << "never wraps";
    }

    const fs::path scratch = mpc.folder / "scratch";
    fs::create_directories(scratch);
    const auto [piped_status, piped] = run_through_pipe("--fetch-once --mpec-count 20", scratch);
    EXPECT_EQ(piped_status, 0);
    // Through a pipe there are no carriage returns and no escape sequences at all.
    EXPECT_EQ(piped.find('\r'), std::string::npos);
    EXPECT_EQ(piped.find('\x1b'), std::string::npos);
    EXPECT_NE(piped.find("\nLade aktuelle NEOCP-Liste ...\nCache geschrieben: cache/raw/neocp_current.html\n"),
              std::string::npos)
        << piped.substr(0, 300);
}

TEST(FetchOnceOutput, QuietPrintsOnlyWarningsErrorsAndTheSummary) {
    testing::ReplayedMpc mpc;
    const fs::path scratch = mpc.folder / "scratch";
    fs::create_directories(scratch);
    const auto [status, out] = run_through_pipe("--fetch-once --quiet --mpec-count 20", scratch);
    EXPECT_EQ(status, 0);
    // With --quiet and no warnings, the output begins straight with the summary.
    EXPECT_TRUE(out.starts_with("\nGescannt: 20 MPECs\nGecacht:  12 MPECs\n")) << out.substr(0, 400);

    // Damaged stored search answers: the warnings come through, the rest does not.
    size_t damaged = 0;
    // Overwrites every stored answer in previous_designations with unreadable JSON.
    for (const auto& entry : fs::directory_iterator(mpc.folder / "cache/previous_designations")) {
        write_file_atomic(entry.path(), "{kaputt");
        ++damaged;
    }
    ASSERT_GT(damaged, 0u);
    const auto [warned_status, warned] = run_through_pipe("--fetch-once --quiet --mpec-count 20", scratch);
    EXPECT_EQ(warned_status, 0);
    // Only the warnings and the summary come through.
    EXPECT_TRUE(warned.starts_with("Cache-Datei unlesbar, frage neu: cache/previous_designations/")) << warned;
    EXPECT_EQ(warned.find("Lade aktuelle NEOCP-Liste"), std::string::npos);
    EXPECT_EQ(warned.find("Cache geschrieben"), std::string::npos);
    EXPECT_NE(warned.find("\nGescannt: 20 MPECs\n"), std::string::npos);

    // Quiet on a terminal draws no progress line either; a failure still ends with status 1.
    const auto [terminal_status, screen] = run_on_terminal({"--fetch-once", "--quiet", "--mpec-count", "20"});
    EXPECT_EQ(terminal_status, 0);
    EXPECT_EQ(screen.find('\x1b'), std::string::npos) << screen;
    // The replay server fails the request for the NEOCP list, and the quiet run still ends with
    // status 1.
    mpc.server.fail_next("/iau/NEO/toconfirm_tabular.html", 100, 404, "Not Found");
    EXPECT_EQ(run_through_pipe("--fetch-once --quiet --mpec-count 3", scratch).first, 1);
}

TEST(FetchOnceOutput, QuietInEnglishKeepsTheEnglishWarningAndSummary) {
    testing::ReplayedMpc mpc;
    const testing::ScopedEnv english("ORVANTA_LANGUAGE", "en");
    const fs::path scratch = mpc.folder / "scratch";
    fs::create_directories(scratch);
    const auto [status, out] = run_through_pipe("--fetch-once --quiet --mpec-count 40", scratch);
    EXPECT_EQ(status, 0);
    // 40 MPECs are asked for, but the replay yields only 32. The English warning is followed by a
    // summary that counts what was loaded.
    EXPECT_TRUE(out.starts_with("Warning: 40 MPECs were asked for, only 32 were loaded.\n\nScanned: 32 MPECs\n"))
        << out.substr(0, 400);
    EXPECT_EQ(out.find("Loading"), std::string::npos);
    EXPECT_EQ(out.find("Warnung"), std::string::npos);
}

}  // namespace
}  // namespace orvanta
