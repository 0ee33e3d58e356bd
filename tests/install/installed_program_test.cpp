// The program as a Linux installation gives it to a user: the files of `cmake --install` in a
// temporary DESTDIR (made by the CTest fixture install_destdir), checked by the desktop's own
// validators; the installed programs run against the offline replay with HOME and XDG_DATA_HOME
// in a temporary folder and carry Debian's hardening (hardening-check); and the Debian package,
// read with dpkg-deb and checked by Debian's own checker, lintian.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/app_id.hpp"
#include "core/constants.hpp"
#include "core/file_io.hpp"
#include "presentation/logo_marks.hpp"
#include "tests/support/background_program.hpp"
#include "tests/support/replayed_mpc.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::ReplayedMpc;

const fs::path DESTDIR = fs::path(ORVANTA_INSTALL_DESTDIR);
const fs::path PREFIX = DESTDIR / "usr";
const fs::path PROGRAM = PREFIX / "bin/orvanta";
const fs::path WEBSITE_PROGRAM = PREFIX / "bin/orvanta-website";
const std::string APP_ID_TEXT(APP_ID);

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// Runs a shell command; its output lands in `scratch`.
ProgramRun run(const std::string& command, const fs::path& scratch) {
    const fs::path out = scratch / "run-out.txt";
    const fs::path err = scratch / "run-err.txt";
    const int status = std::system(fmt::format("{} >'{}' 2>'{}'", command, out.string(), err.string()).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text_file_if_exists(out).value_or(""),
            read_text_file_if_exists(err).value_or("")};
}

bool on_path(const std::string& program) { return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0; }

// The text of a gzip-compressed file (manual pages, changelog), or "" when it cannot be read.
std::string gunzipped(const fs::path& file) {
    const ProgramRun unpacked = run("gzip -dc '" + file.string() + "'", DESTDIR.parent_path());
    return unpacked.status == 0 ? unpacked.out : std::string();
}

// Compressed as Debian wants it: gzip -9 (the header's extra flags say "best compression") and -n
// (no file name, no time stamp, so the same text gives the same bytes).
void expect_gzip_9n(const fs::path& file) {
    const std::string bytes = read_file_bytes(file);
    ASSERT_GE(bytes.size(), 10u) << file;
    EXPECT_EQ(bytes.substr(0, 3), std::string("\x1f\x8b\x08", 3)) << file << ": no gzip file";
    EXPECT_EQ(static_cast<unsigned char>(bytes[3]) & 0x08, 0) << file << ": carries its file name";
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << file << ": carries a time stamp";
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]), 2) << file << ": not compressed with -9";
}

// hardening-check (devscripts) on a program: every protection of Debian's hardening flags present.
// Control-flow protection is the one left out: Debian 12's C library start files carry no IBT/SHSTK
// mark, so no program built there has it (packaging/hardening.cmake).
void expect_hardened(const fs::path& program) {
    const fs::path scratch = DESTDIR.parent_path();
    const ProgramRun checked = run("hardening-check --nocfprotection '" + program.string() + "'", scratch);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    for (const char* line : {" Position Independent Executable: yes\n", " Stack protected: yes\n", " Fortify Source functions: yes",
                             " Read-only relocations: yes\n", " Immediate binding: yes\n"}) {
        EXPECT_NE(checked.out.find(line), std::string::npos) << program << ": no \"" << line << "\" in\n" << checked.out;
    }
    // hardening-check of Debian 12 recognises only the probe loop of a variable-sized allocation and
    // says "unknown" without one. A stack frame larger than a page is probed page by page, "sub
    // rsp,0x1000" then "or QWORD PTR [rsp],0x0", which the compiler emits only with
    // -fstack-clash-protection (the 64 KiB buffer of read_file_bytes has such a frame).
    if (checked.out.find(" Stack clash protection: yes\n") == std::string::npos) {
        const ProgramRun probes =
            run("objdump -d -M intel --no-show-raw-insn '" + program.string() + "' | grep -c -E 'or +QWORD PTR \\[rsp\\],0x0'", scratch);
        EXPECT_GT(std::atoi(probes.out.c_str()), 0) << program << ": no stack clash probe\n" << checked.out << probes.err;
    }
}

// A user's surroundings: HOME and XDG_DATA_HOME in a fresh temporary folder, no ORVANTA_ROOT. The
// folder lies beside the installation (same file system, for the hard link of a build tree).
struct UserSurroundings {
    fs::path base;
    fs::path home, data_home, work;

    UserSurroundings() {
        std::string pattern = (DESTDIR.parent_path() / "user-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp: " + pattern);
        base = pattern;
        home = base / "home";
        data_home = base / "data";
        work = base / "work";
        for (const fs::path& folder : {home, data_home, work}) fs::create_directories(folder);
    }
    ~UserSurroundings() {
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }

    // `env` settings for a program run: no ORVANTA_ROOT, HOME and XDG_DATA_HOME as given ("-" unsets).
    std::string command(const fs::path& program, const std::string& arguments, const std::string& home_value,
                        const std::string& xdg_value) const {
        std::string settings = "-u ORVANTA_ROOT -u HOME -u XDG_DATA_HOME";
        if (home_value != "-") settings += " HOME='" + home_value + "'";
        if (xdg_value != "-") settings += " XDG_DATA_HOME='" + xdg_value + "'";
        return fmt::format("cd '{}' && /usr/bin/env {} '{}' {}", work.string(), settings, program.string(), arguments);
    }
    std::string command(const fs::path& program, const std::string& arguments) const {
        return command(program, arguments, home.string(), data_home.string());
    }
};

// Every path below a folder (relative), to see that a run wrote nothing there.
std::set<std::string> listing(const fs::path& folder) {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) paths.insert(entry.path().lexically_relative(folder).string());
    return paths;
}

std::pair<uint32_t, uint32_t> png_size(const fs::path& png) {
    const std::string bytes = read_file_bytes(png);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    const auto number = [&](size_t at) {
        return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
               (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
    };
    return {number(16), number(20)};
}

// The long options a text names: "--fetch-once" ... (in a manual page written "\-\-fetch\-once").
std::set<std::string> long_options(std::string text) {
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    std::set<std::string> options;
    const std::regex option(R"((^|[^A-Za-z0-9-])(--[a-z][a-z-]*[a-z]))");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) options.insert((*it)[2]);
    return options;
}

std::string man_section(const std::string& page, const std::string& name) {
    const size_t start = page.find("\n.SH " + name + "\n");
    if (start == std::string::npos) return {};
    const size_t end = page.find("\n.SH ", start + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(Installed, FilesInTheirPlaces) {
    for (const fs::path& program : {PROGRAM, WEBSITE_PROGRAM}) {
        ASSERT_TRUE(fs::is_regular_file(program)) << program;
        EXPECT_EQ(::access(program.c_str(), X_OK), 0) << program;
    }
    EXPECT_FALSE(fs::exists(PREFIX / "bin/orvanta_gui"));
    const std::vector<std::string> files{
        "share/applications/" + APP_ID_TEXT + ".desktop",
        "share/metainfo/" + APP_ID_TEXT + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/" + APP_ID_TEXT + ".svg",
        "share/doc/orvanta/help.html",
        "share/doc/orvanta/hilfe.html",
        "share/doc/orvanta/README.md",
        "share/doc/orvanta/systemd/orvanta-refresh.service",
        "share/doc/orvanta/systemd/orvanta-refresh.timer",
        "share/doc/orvanta/changelog.gz",
        "share/doc/orvanta/copyright",
        "share/doc-base/orvanta",
        "share/doc-base/orvanta-de",
        "share/man/man1/orvanta.1.gz",
        "share/man/man1/orvanta-website.1.gz",
        "share/man/de/man1/orvanta.1.gz",
        "share/man/de/man1/orvanta-website.1.gz",
    };
    for (const auto& file : files) EXPECT_TRUE(fs::is_regular_file(PREFIX / file)) << file;
    for (const char* file : {"share/man/man1/orvanta.1.gz", "share/man/man1/orvanta-website.1.gz",
                             "share/man/de/man1/orvanta.1.gz", "share/man/de/man1/orvanta-website.1.gz",
                             "share/doc/orvanta/changelog.gz"}) {
        expect_gzip_9n(PREFIX / file);
    }
    // The changelog's newest entry is this version (NEWS has a section for it).
    const std::string changelog = gunzipped(PREFIX / "share/doc/orvanta/changelog.gz");
    EXPECT_EQ(changelog.substr(0, changelog.find('\n')), fmt::format("orvanta ({}) unstable; urgency=medium", APP_VERSION));
    // The doc-base entries name the help pages where the package puts them, one per language.
    const std::string doc_base = read_file_bytes(PREFIX / "share/doc-base/orvanta");
    EXPECT_NE(doc_base.find("\nIndex: /usr/share/doc/orvanta/help.html\n"), std::string::npos) << doc_base;
    const std::string doc_base_de = read_file_bytes(PREFIX / "share/doc-base/orvanta-de");
    EXPECT_NE(doc_base_de.find("Document: orvanta-de\n"), std::string::npos) << doc_base_de;
    EXPECT_NE(doc_base_de.find("\nIndex: /usr/share/doc/orvanta/hilfe.html\n"), std::string::npos) << doc_base_de;
    // The help pages where the window looks for them beside an installed program.
    for (const char* page : {"help.html", "hilfe.html"}) {
        EXPECT_EQ(read_file_bytes(PROGRAM.parent_path() / "../share/doc/orvanta" / page),
                  read_file_bytes(fs::path(ORVANTA_SOURCE_DIR) / "docs" / page))
            << page;
    }
    // The icons are the logo the window draws.
    EXPECT_EQ(read_file_bytes(PREFIX / ("share/icons/hicolor/scalable/apps/" + APP_ID_TEXT + ".svg")), logo_svg(256));
    for (const uint32_t size : {48u, 128u, 256u}) {
        const fs::path png = PREFIX / fmt::format("share/icons/hicolor/{0}x{0}/apps/{1}.png", size, APP_ID_TEXT);
        EXPECT_EQ(png_size(png), std::make_pair(size, size)) << png;
    }
    const std::string entry = read_file_bytes(PREFIX / ("share/applications/" + APP_ID_TEXT + ".desktop"));
    for (const std::string& line : std::vector<std::string>{"Exec=orvanta\n", "Icon=" + APP_ID_TEXT + "\n", "Categories=Science;Astronomy;Education;\n",
                                   "Name=Orvanta\n", "GenericName=MPEC Publication Times\n",
                                   "GenericName[de]=MPEC-Publikationszeiten\n",
                                   "Keywords[de]=MPEC;NEOCP;PCCP;Minor Planet Center;Asteroid;Komet;Bahn;Find_Orb;\n",
                                   "Comment[de]=Messen, wie schnell das Minor Planet Center"}) {
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    }
    // The name is the same in every language.
    EXPECT_EQ(entry.find("\nName[de]="), std::string::npos);
    const std::string metainfo = read_file_bytes(PREFIX / ("share/metainfo/" + APP_ID_TEXT + ".metainfo.xml"));
    EXPECT_NE(metainfo.find(fmt::format("<release version=\"{}\"", APP_VERSION)), std::string::npos);
    EXPECT_NE(metainfo.find("docs/orvanta_window.png</image>"), std::string::npos);
    // The German texts come from the catalogue.
    for (const char* german : {"<summary xml:lang=\"de\">Messen, wie schnell das MPC NEOCP- und PCCP-Objekte veröffentlicht</summary>",
                               "<p xml:lang=\"de\">Find_Orb gibt es nicht als Debian-Paket;",
                               "<caption xml:lang=\"de\">Das Hauptfenster mit dem Cache der Offline-Wiedergabe</caption>"}) {
        EXPECT_NE(metainfo.find(german), std::string::npos) << german;
    }
}

TEST(Installed, DesktopEntryAndAppStreamFilePassTheirValidators) {
    const fs::path scratch = DESTDIR.parent_path();
    if (!on_path("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is missing";
    ProgramRun checked = run("desktop-file-validate '" + (PREFIX / ("share/applications/" + APP_ID_TEXT + ".desktop")).string() + "'",
                      scratch);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    // Only the hint that Science and Education are both main categories, which the entry means.
    EXPECT_EQ(checked.out.find("error:"), std::string::npos) << checked.out;
    EXPECT_EQ(checked.out.find("warning:"), std::string::npos) << checked.out;
    if (!on_path("appstreamcli")) GTEST_SKIP() << "appstreamcli (appstream) is missing";
    checked = run("appstreamcli validate --no-net '" + (PREFIX / ("share/metainfo/" + APP_ID_TEXT + ".metainfo.xml")).string() +
                      "'",
                  scratch);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

// Each language's manual page lists the options its program's --help lists in that language.
TEST(Installed, VersionAndManualPagesFollowTheOptions) {
    UserSurroundings user;
    const struct {
        fs::path program;
        std::string name;
    } programs[] = {{PROGRAM, "orvanta"}, {WEBSITE_PROGRAM, "orvanta-website"}};
    const struct {
        const char* code;
        const char* man_dir;
        const char* section_title;
        const char* options;
        const char* synopsis;
    } languages[] = {{"en", "share/man/man1/", "User Commands", "OPTIONS", "SYNOPSIS"},
                     {"de", "share/man/de/man1/", "Benutzerbefehle", "OPTIONEN", "UEBERSICHT"}};
    for (const auto& p : programs) {
        const ProgramRun version = run(user.command(p.program, "--version"), user.base);
        EXPECT_EQ(version.status, 0) << version.err;
        EXPECT_EQ(version.out, fmt::format("{} {}\n", p.name, APP_VERSION));

        for (const auto& language : languages) {
            SCOPED_TRACE(fmt::format("{} in {}", p.name, language.code));
            const ProgramRun help = run(
                fmt::format("export ORVANTA_LANGUAGE={} && {}", language.code, user.command(p.program, "--help")), user.base);
            ASSERT_EQ(help.status, 0) << help.err;
            const std::string page = gunzipped(PREFIX / (language.man_dir + p.name + ".1.gz"));
            EXPECT_EQ(page.rfind(fmt::format(".TH {} 1 ", p.name == "orvanta" ? "ORVANTA" : "ORVANTA-WEBSITE"), 0), 0u);
            EXPECT_NE(page.find(fmt::format("\"Orvanta {}\" \"{}\"", APP_VERSION, language.section_title)),
                      std::string::npos);
            const std::set<std::string> in_help = long_options(help.out);
            EXPECT_EQ(long_options(man_section(page, language.options)), in_help) << "options of --help and of the manual page";
            EXPECT_EQ(long_options(man_section(page, language.synopsis)), in_help) << "synopsis";
            EXPECT_TRUE(in_help.contains("--version"));
        }
    }
    // Nothing was written by asking.
    EXPECT_TRUE(fs::is_empty(user.home));
    EXPECT_TRUE(fs::is_empty(user.data_home));
}

TEST(Installed, ProgramsCarryDebiansHardening) {
    if (!ORVANTA_HARDENED_BUILD) GTEST_SKIP() << "built without the hardening flags (Debug or ORVANTA_HARDENING=OFF)";
    if (!on_path("hardening-check")) GTEST_SKIP() << "hardening-check (devscripts) is missing";
    for (const fs::path& program : {PROGRAM, WEBSITE_PROGRAM}) expect_hardened(program);
}

TEST(Installed, FetchOnceWritesTheCacheBelowXdgDataHomeAndNothingBelowThePrefix) {
    ReplayedMpc mpc;
    UserSurroundings user;
    const std::set<std::string> installed = listing(DESTDIR);
    const ProgramRun fetched = run(user.command(PROGRAM, "--fetch-once --mpec-count 3"), user.base);
    ASSERT_EQ(fetched.status, 0) << fetched.err;
    const fs::path folder = user.data_home / "orvanta";
    EXPECT_TRUE(fs::is_regular_file(folder / "cache/mpec_cache.json"));
    EXPECT_NE(fetched.out.find("Cache:    " + (folder / "cache/mpec_cache.json").string()), std::string::npos) << fetched.out;
    EXPECT_EQ(listing(DESTDIR), installed);
    EXPECT_TRUE(fs::is_empty(user.home));
    EXPECT_TRUE(fs::is_empty(user.work));

    // The website builder finds the same folder.
    const ProgramRun built = run(user.command(WEBSITE_PROGRAM, ""), user.base);
    EXPECT_EQ(built.status, 0) << built.err;
    EXPECT_TRUE(fs::is_regular_file(folder / "website/index.html"));
    EXPECT_EQ(listing(DESTDIR), installed);
}

TEST(Installed, TheFolderFollowsXdgDataHomeHomeAndOrvantaRoot) {
    UserSurroundings user;
    // The home folder of the user's account, which stands in for a missing HOME.
    std::optional<fs::path> account;
    if (const struct passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        account = fs::path(entry->pw_dir);
    }
    const std::string home = user.home.string();
    const std::string data = user.data_home.string();
    const struct {
        std::string name, home, xdg, expected;
    } cases[] = {
        {"XDG_DATA_HOME", home, data, data + "/orvanta"},
        {"no XDG_DATA_HOME", home, "-", home + "/.local/share/orvanta"},
        {"empty XDG_DATA_HOME", home, "", home + "/.local/share/orvanta"},
        {"relative XDG_DATA_HOME is ignored", home, "daten", home + "/.local/share/orvanta"},
        {"no HOME, XDG_DATA_HOME", "-", data, data + "/orvanta"},
        {"no HOME, no XDG_DATA_HOME: the account's home", "-", "-",
         account ? (*account / ".local/share/orvanta").string() : std::string()},
    };
    for (const auto& c : cases) {
        const ProgramRun asked = run(user.command(PROGRAM, "--program-folder", c.home, c.xdg), user.base);
        if (c.expected.empty()) {
            EXPECT_EQ(asked.status, 1) << c.name;
            continue;
        }
        EXPECT_EQ(asked.status, 0) << c.name << ": " << asked.err;
        EXPECT_EQ(asked.out, c.expected + "\n") << c.name;
    }
    const ProgramRun rooted = run(fmt::format("cd '{}' && /usr/bin/env HOME='{}' XDG_DATA_HOME='{}' ORVANTA_ROOT='{}' '{}' --program-folder",
                                       user.work.string(), home, data, (user.base / "eigener").string(), PROGRAM.string()),
                           user.base);
    EXPECT_EQ(rooted.out, (user.base / "eigener").string() + "\n");
    // Asking writes nothing.
    EXPECT_TRUE(fs::is_empty(user.home));
    EXPECT_TRUE(fs::is_empty(user.data_home));
    EXPECT_TRUE(fs::is_empty(user.work));
    EXPECT_FALSE(fs::exists(user.base / "eigener"));

    // A relative XDG_DATA_HOME is ignored when the program writes, too.
    const ProgramRun report = run(user.command(PROGRAM, "--station-report", home, "daten"), user.base);
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_TRUE(fs::is_regular_file(user.home / ".local/share/orvanta/reports/stationen.html"));
    EXPECT_TRUE(fs::is_empty(user.work));
}

TEST(Installed, AFolderThatCannotBeCreatedStopsWithTheFolderAndTheVariableNamed) {
    ReplayedMpc mpc;
    UserSurroundings user;
    // A file where the data folder's parent should be: not even root can create a folder below it.
    const fs::path blocked = user.base / "keine-ordner";
    write_file_atomic(blocked, "eine Datei\n");
    const std::set<std::string> installed = listing(DESTDIR);
    const std::string expected_start = "Programmordner " + (blocked / "orvanta").string() + " kann nicht angelegt oder beschrieben werden";
    for (const auto& [program, arguments] : std::vector<std::pair<fs::path, std::string>>{
             {PROGRAM, "--fetch-once --mpec-count 3"}, {PROGRAM, "--station-report"}, {WEBSITE_PROGRAM, ""},
             {PROGRAM, ""} /* the window */}) {
        const ProgramRun failed = run("export QT_QPA_PLATFORM=offscreen; " + user.command(program, arguments, user.home.string(), blocked.string()),
                               user.base);
        EXPECT_EQ(failed.status, 1) << program << " " << arguments;
        EXPECT_NE(failed.err.find(expected_start), std::string::npos) << failed.err;
        EXPECT_NE(failed.err.find("XDG_DATA_HOME=" + blocked.string()), std::string::npos) << failed.err;
        EXPECT_NE(failed.err.find("XDG_DATA_HOME auf einen beschreibbaren Ordner setzen"), std::string::npos) << failed.err;
    }
    EXPECT_EQ(mpc.server.request_count(), 0);
    EXPECT_TRUE(fs::is_empty(user.home));
    EXPECT_TRUE(fs::is_empty(user.work));
    EXPECT_EQ(listing(DESTDIR), installed);
}

// A build tree of the project: the program beside a CMakeCache.txt of the project "orvanta".
fs::path make_build_tree(const fs::path& folder) {
    fs::create_directories(folder);
    write_file_atomic(folder / "CMakeCache.txt", "# This is the CMakeCache file.\nCMAKE_PROJECT_NAME:STATIC=orvanta\n");
    std::error_code linked;
    fs::create_hard_link(PROGRAM, folder / "orvanta_gui", linked);
    if (linked) fs::copy_file(PROGRAM, folder / "orvanta_gui");
    return folder / "orvanta_gui";
}

TEST(Installed, ABuildTreeWithACacheKeepsItsFolderAndANewOneTakesTheDataFolder) {
    ReplayedMpc mpc;
    UserSurroundings user;
    const fs::path collected = user.base / "build-mit-cache";
    const fs::path program = make_build_tree(collected);
    fs::create_directories(collected / "cache");
    ProgramRun fetched = run(user.command(program, "--fetch-once --mpec-count 2"), user.base);
    ASSERT_EQ(fetched.status, 0) << fetched.err;
    EXPECT_TRUE(fs::is_regular_file(collected / "cache/mpec_cache.json"));
    EXPECT_TRUE(fs::is_empty(user.data_home));

    const fs::path fresh = user.base / "build-neu";
    const fs::path fresh_program = make_build_tree(fresh);
    fetched = run(user.command(fresh_program, "--fetch-once --mpec-count 2"), user.base);
    ASSERT_EQ(fetched.status, 0) << fetched.err;
    EXPECT_FALSE(fs::exists(fresh / "cache"));
    EXPECT_TRUE(fs::is_regular_file(user.data_home / "orvanta/cache/mpec_cache.json"));

    // A folder with a cache that is no build tree (an unpacked copy) does not keep it.
    const fs::path copy = user.base / "kopie";
    fs::create_directories(copy / "cache");
    fs::copy_file(program, copy / "orvanta");
    const ProgramRun asked = run(user.command(copy / "orvanta", "--program-folder"), user.base);
    EXPECT_EQ(asked.out, (user.data_home / "orvanta").string() + "\n");
}

TEST(Installed, TheWindowOpensOnTheDataFolder) {
    ReplayedMpc mpc;
    UserSurroundings user;
    testing::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    testing::ScopedEnv root("ORVANTA_ROOT", "");
    testing::ScopedEnv home("HOME", user.home.string());
    testing::ScopedEnv data("XDG_DATA_HOME", user.data_home.string());
    testing::BackgroundProgram window({PROGRAM.string()});
    const fs::path pid_file = user.data_home / "orvanta/orvanta_gui.pid";
    const auto wait_for = [](const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return condition();
    };
    EXPECT_TRUE(wait_for([&] { return fs::exists(pid_file); }));
    // Without a cache the window refreshes by itself; it is closed once that has begun.
    EXPECT_TRUE(wait_for([&] { return mpc.server.request_count() > 0; }));
    EXPECT_TRUE(fs::is_directory(user.data_home / "orvanta/cache"));
    EXPECT_EQ(window.stop(std::chrono::seconds(30)), 0);
    // In the home folder only the window's remembered layout, at the standard place.
    std::vector<std::string> in_home;
    for (const auto& entry : fs::recursive_directory_iterator(user.home)) {
        if (!entry.is_directory()) in_home.push_back(fs::relative(entry.path(), user.home).string());
    }
    EXPECT_EQ(in_home, std::vector<std::string>{".config/orvanta/orvanta.conf"});
}

// The tools that build and read the Debian package, or the first one missing.
std::optional<std::string> missing_package_tool() {
    for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps", "fakeroot"}) {
        if (!on_path(tool)) return std::string(tool) + " is missing (dpkg-dev, fakeroot)";
    }
    return std::nullopt;
}

// Builds the Debian package from the build tree into a fresh folder `out` (each test its own, so
// tests may run side by side): the path of orvanta_<version>_amd64.deb.
fs::path build_package(const fs::path& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    const ProgramRun packed = run(fmt::format("cd '{}' && cpack -G DEB --config '{}/CPackConfig.cmake' -B '{}'", out.string(),
                                       ORVANTA_BINARY_DIR, out.string()),
                           out.parent_path());
    EXPECT_EQ(packed.status, 0) << packed.out << packed.err;
    const fs::path deb = out / fmt::format("orvanta_{}_amd64.deb", APP_VERSION);
    EXPECT_TRUE(fs::is_regular_file(deb)) << packed.out;
    return deb;
}

TEST(DebianPackage, FileListAndControlFields) {
    if (const auto missing = missing_package_tool()) GTEST_SKIP() << *missing;
    const fs::path out = DESTDIR.parent_path() / "deb";
    const fs::path deb = build_package(out);
    ASSERT_TRUE(fs::is_regular_file(deb));

    const ProgramRun contents = run("dpkg-deb -c '" + deb.string() + "'", out.parent_path());
    ASSERT_EQ(contents.status, 0) << contents.err;
    for (const std::string& file : std::vector<std::string>{"./usr/bin/orvanta\n", "./usr/bin/orvanta-website\n",
                                   "./usr/share/applications/" + APP_ID_TEXT + ".desktop\n",
                                   "./usr/share/metainfo/" + APP_ID_TEXT + ".metainfo.xml\n",
                                   "./usr/share/icons/hicolor/scalable/apps/" + APP_ID_TEXT + ".svg\n",
                                   "./usr/share/icons/hicolor/256x256/apps/" + APP_ID_TEXT + ".png\n",
                                   "./usr/share/doc/orvanta/help.html\n", "./usr/share/doc/orvanta/hilfe.html\n",
                                   "./usr/share/doc/orvanta/README.md\n",
                                   "./usr/share/doc/orvanta/systemd/orvanta-refresh.timer\n",
                                   "./usr/share/doc/orvanta/changelog.gz\n", "./usr/share/doc/orvanta/copyright\n",
                                   "./usr/share/doc-base/orvanta\n", "./usr/share/doc-base/orvanta-de\n",
                                   "./usr/share/man/man1/orvanta.1.gz\n",
                                   "./usr/share/man/man1/orvanta-website.1.gz\n",
                                   "./usr/share/man/de/man1/orvanta.1.gz\n",
                                   "./usr/share/man/de/man1/orvanta-website.1.gz\n"}) {
        EXPECT_NE(contents.out.find(file), std::string::npos) << file;
    }
    EXPECT_EQ(contents.out.find("orvanta_gui"), std::string::npos);
    EXPECT_EQ(contents.out.find("/usr/local"), std::string::npos);

    const auto field = [&](const std::string& name) {
        const ProgramRun read = run("dpkg-deb -f '" + deb.string() + "' " + name, out.parent_path());
        return read.out;
    };
    EXPECT_EQ(field("Package"), "orvanta\n");
    EXPECT_EQ(field("Version"), std::string(APP_VERSION) + "\n");
    EXPECT_EQ(field("Architecture"), "amd64\n");
    EXPECT_EQ(field("Section"), "science\n");
    // Computed by dpkg-shlibdeps from the programs' libraries.
    const std::string depends = field("Depends");
    for (const char* library : {"libqt6widgets6", "libcurl4", "libc6", "libzip4"}) {
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    }
    const std::string recommends = field("Recommends");
    for (const char* package : {"fonts-liberation2", "xdg-utils"}) EXPECT_NE(recommends.find(package), std::string::npos) << recommends;
    const std::string description = field("Description");
    // The summary once, as the field's first line, and the text below it.
    EXPECT_EQ(description.find('\n'), description.find(" NEOCP/PCCP objects\n") + 19) << description;
    EXPECT_EQ(description.find("publication times"), description.rfind("publication times")) << description;
    EXPECT_NE(description.find("Find_Orb"), std::string::npos);
    EXPECT_NE(description.find("is not in Debian"), std::string::npos) << description;
    // The programs in the package are stripped of their debugging sections.
    const fs::path unpacked = out / "unpacked";
    ASSERT_EQ(run("dpkg-deb -x '" + deb.string() + "' '" + unpacked.string() + "'", out.parent_path()).status, 0);
    EXPECT_LT(fs::file_size(unpacked / "usr/bin/orvanta"), fs::file_size(fs::path(ORVANTA_BINARY_DIR) / "orvanta_gui"));
    fs::remove_all(out);
}

// Debian's own checker finds no error and no warning in the package (info tags are printed, they
// go into the test's output); the packaged programs, stripped, keep their hardening.
TEST(DebianPackage, LintianFindsNoErrorsOrWarningsAndTheProgramsStayHardened) {
    if (const auto missing = missing_package_tool()) GTEST_SKIP() << *missing;
    if (!on_path("lintian")) GTEST_SKIP() << "lintian is missing";
    const fs::path out = DESTDIR.parent_path() / "deb-lintian";
    const fs::path deb = build_package(out);
    ASSERT_TRUE(fs::is_regular_file(deb));

    const ProgramRun checked = run("lintian --display-info --no-tag-display-limit '" + deb.string() + "'", out);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    std::vector<std::string> complaints;
    for (size_t start = 0; start < checked.out.size();) {
        const size_t end = std::min(checked.out.find('\n', start), checked.out.size());
        const std::string line = checked.out.substr(start, end - start);
        if (line.starts_with("E: ") || line.starts_with("W: ")) complaints.push_back(line);
        start = end + 1;
    }
    EXPECT_TRUE(complaints.empty()) << checked.out;
    std::cout << "lintian:\n" << checked.out;

    if (ORVANTA_HARDENED_BUILD && on_path("hardening-check")) {
        const fs::path unpacked = out / "unpacked";
        ASSERT_EQ(run("dpkg-deb -x '" + deb.string() + "' '" + unpacked.string() + "'", out).status, 0);
        for (const char* program : {"usr/bin/orvanta", "usr/bin/orvanta-website"}) expect_hardened(unpacked / program);
    }
    fs::remove_all(out);
}

}  // namespace
}  // namespace orvanta
