// A stand-in for the console Find_Orb of Linux ("fo"), built with the tests.
//
//   fake_find_orb <input> [-x CONFIG_DIR/] [-O OUTPUT_DIR] [-e EPHEMERIS_FILE] [NAME=VALUE ...] [-c [NAME]]
//
// Like the real program it needs a configuration folder holding "cospar.txt": the one named by
// -x (the text is used as a prefix, so without its trailing slash the folder is missed) or else
// $HOME/.find_orb/; without one it aborts (exit status 134). It reads "environ.dat" there, reads
// the observations from <input> relative to the current folder, and writes its outputs only
// into the -O folder (without -O they would go to a temporary folder that is deleted at exit, so
// nothing is written). The outputs have the real shapes: elements.txt with "From 26 observations
// ...; mean residual 0".44" when all are used, "29 of 37 observations ..." when some are not (an
// "X" in column 15 marks an observation to leave out), "U  6.6" at the end of the P line;
// covar.txt with a "Sigmas:" block ending in "U=6.6"; total.json with "ids" and "objects"; and
// debug.txt, which records where environ.dat was read and what it held.
//
// Arguments of the form NAME=VALUE are settings. With -e and the settings EPHEM_START ("2024 12 20
// 15:21", UTC), EPHEM_STEPS and EPHEM_STEP_SIZE ("1h", "3h" ...) it writes a geocentric ephemeris
// to EPHEMERIS_FILE (relative to the current folder) in the shape of the real one: a title line
// "#(500) Geocentric: <name>", a column header, a rule, then EPHEM_STEPS rows "YYYY MM DD HH" with
// R.A., Dec., distance, r, elongation, magnitude, position uncertainty and its angle, the first
// for the hour of EPHEM_START. Without all three settings, or with one it cannot read, it writes
// no ephemeris.
//
// Environment:
//   FAKE_FIND_ORB_MODE      comma-separated: "sleep" (start a child and sleep 30 s, both),
//                           "fail" (elements.txt only, message on stderr, exit 3), "nothing"
//                           (exit 0, no outputs), "cut_json" (only a cut-off total.json),
//                           "no_total" (every output but total.json)
//   FAKE_FIND_ORB_CALLS     file to which every start appends one line: folder and arguments
//   FAKE_FIND_ORB_PID_FILE  "sleep" writes "<own pid> <child pid>" there
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool has_mode(const std::string& flag) {
    std::stringstream modes(env("FAKE_FIND_ORB_MODE"));
    std::string item;
    while (std::getline(modes, item, ',')) {
        if (item == flag) return true;
    }
    return false;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void write_file(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string latin1_to_utf8(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

[[noreturn]] void abort_without_core() {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    std::abort();
}

std::string elements_text(const std::string& name, size_t count, size_t used) {
    std::string observations =
        used == count ? "From " + std::to_string(count) : std::to_string(used) + " of " + std::to_string(count);
    return "Orbital elements:  " + name +
           "\n"
           "   Perihelion 2026 Jun 9.02233 +/- 0.0665 TT =  0:32:09 (JD 2461200.52233)\n"
           "Epoch 2026 May 25.0 TT = JDT 2461185.5   Earth MOID: 0.0612   Ma: 0.0049\n"
           "M 330.80554309 +/- 0.028            (J2000 ecliptic)             Find_Orb\n"
           "n   0.25604156 +/- 0.000107         Peri.   72.43784 +/- 0.053\n"
           "a   2.45619250 +/- 0.000684         Node    47.77754 +/- 0.036\n"
           "e   0.5744773 +/- 8.8e-5            Incl.    0.14295 +/- 0.00017\n"
           "P   3.84940                H 16.41  G  0.15   U  6.6\n"
           "q 1.04516564 +/- 9.27e-5    Q 3.86721936 +/- 0.00129\n" +
           observations +
           " observations 2026 May 20-25; mean residual 0\".44\n"
           "# State vector (heliocentric equatorial J2000):\n"
           "#   +1.483775768600  +0.726704145567  +0.313523098696 AU\n"
           "# 1 oppositions\n"
           "# Elements written: 25 May 2026 14:03:00 (JD 2461186.085417)\n"
           "# Full range of obs: 2026 May 20-25 (" +
           std::to_string(count) +
           " observations)\n"
           "# Find_Orb ver: 2026 Jul 22\n"
           "# Perturbers: 00000000 (unperturbed orbit);  not using JPL DE\n"
           "# Score: 0.864658\n"
           "# Sigmas avail: 1\n";
}

const char* const COVARIANCE_TEXT =
    "Orbit: 1.8744589 0.4990649 -0.0026266 -0.0101070 0.0090815 0.0000339\n"
    "Covariance:\n"
    "   1.36e-7   2.62e-8 -3.96e-10  8.36e-10 -8.59e-10   3.3e-12\n"
    "\n"
    "Planet orbiting: 0\n"
    "Sigmas:\n"
    "sigma_Tp       0.0665 days\n"
    "sigma_e        8.8e-5 \n"
    "sigma_q       9.27e-5 AU (13874 km)\n"
    "sigma_a:     0.000684 AU (102377 km)\n"
    "U=6.6\n";

std::string total_json(const std::string& name, const std::vector<std::string>& lines, size_t used) {
    nlohmann::ordered_json residuals = nlohmann::ordered_json::array();
    for (const std::string& line : lines) {
        residuals.push_back({{"JD", 2461180.5},
                             {"obscode", line.size() >= 80 ? line.substr(77, 3) : std::string("500")},
                             {"dRA", 0.262},
                             {"dDec", 0.068}});
    }
    const std::string utf8_name = latin1_to_utf8(name);
    nlohmann::ordered_json object = {
        {"object", utf8_name},
        {"Find_Orb_version", 2461243.5},
        {"Find_Orb_version_iso", "2026-07-22T00:00:00Z"},
        {"elements", {{"rms_residual", 0.43993}, {"weighted_rms_residual", 1.1548}, {"U", 6.6195}}},
        {"observations", {{"count", lines.size()}, {"used", used}, {"residuals", residuals}}},
    };
    nlohmann::ordered_json document = {
        {"num", 1}, {"ids", nlohmann::ordered_json::array({utf8_name})}, {"objects", {{utf8_name, object}}}};
    return document.dump(2);
}

// "2024 12 20 15:21" as the hour it falls in; nothing for text of another shape or no real date.
std::optional<std::chrono::sys_time<std::chrono::hours>> ephemeris_start_hour(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d %d %d %d:%d%c", &year, &month, &day, &hour, &minute, &rest) != 5) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    return std::chrono::sys_days(date) + std::chrono::hours(hour);
}

// "1h", "6h": the step in whole hours; nothing otherwise.
std::optional<int> step_hours(const std::string& text) {
    int hours = 0;
    char unit = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%c", &hours, &unit, &rest) != 2 || unit != 'h' || hours <= 0) {
        return std::nullopt;
    }
    return hours;
}

// Hours or degrees as "12 30 36.000" / "+19 58 30.00", rounded as a whole to the decimals.
std::string sexagesimal(double value, int decimals, bool sign) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const long long total = std::llround(std::fabs(value) * 3600.0 * static_cast<double>(scale));
    const long long seconds = total % (60 * scale);
    char text[48];
    std::snprintf(text, sizeof text, "%s%02lld %02lld %02lld.%0*lld", sign ? (value < 0 ? "-" : "+") : "",
                  total / (3600 * scale), total / (60 * scale) % 60, seconds / scale, decimals, seconds % scale);
    return text;
}

// The ephemeris text, or nothing when the settings do not describe one.
std::optional<std::string> ephemeris_text(const std::string& name, const std::map<std::string, std::string>& settings) {
    const auto start_it = settings.find("EPHEM_START");
    const auto steps_it = settings.find("EPHEM_STEPS");
    const auto size_it = settings.find("EPHEM_STEP_SIZE");
    if (start_it == settings.end() || steps_it == settings.end() || size_it == settings.end()) return std::nullopt;
    const auto start = ephemeris_start_hour(start_it->second);
    const auto step = step_hours(size_it->second);
    const int steps = std::atoi(steps_it->second.c_str());
    if (!start || !step || steps <= 0) return std::nullopt;

    std::string text = "#(500) Geocentric: " + name +
                       "\n"
                       "Date (UTC) HH   RA             Dec           delta  r     elong  mag \" sig PA\n"
                       "---- --------  ------------   ------------  ------ ------ -----  --- --------\n";
    for (int i = 0; i < steps; ++i) {
        const auto at = *start + std::chrono::hours(i * *step);
        const auto day = std::chrono::floor<std::chrono::days>(at);
        const std::chrono::year_month_day date{day};
        const long hour = (at - day).count();
        const double hours = static_cast<double>(i * *step);
        const double ra = std::fmod(12.5 + hours * 0.01, 24.0);
        const double dec = 20.0 - hours * 0.05;
        char row[160];
        std::snprintf(row, sizeof row, "%04d %02u %02u %02ld  %s   %s  .%05d 1.0452 %5.1f %4.1f %4.2f %3d\n",
                      static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), hour, sexagesimal(ra, 3, false).c_str(),
                      sexagesimal(dec, 2, true).c_str(), 5000 + i * 10, 95.0 - hours * 0.1, 19.5 + hours * 0.002,
                      0.65 + hours * 0.001, 61);
        text += row;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::string calls = env("FAKE_FIND_ORB_CALLS"); !calls.empty()) {
        std::ofstream log(calls, std::ios::app);
        log << fs::current_path().string();
        for (int i = 1; i < argc; ++i) log << '\t' << argv[i];
        log << '\n';
    }
    if (argc < 2) {
        std::cerr << "fake_find_orb: keine Eingabedatei\n";
        return 1;
    }
    const std::string input = argv[1];
    std::string config_prefix = env("HOME") + "/.find_orb/";
    std::string output_dir;
    std::string ephemeris_file;
    std::map<std::string, std::string> settings;
    std::string rename;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-x" && i + 1 < argc) {
            config_prefix = argv[++i];
        } else if (arg == "-O" && i + 1 < argc) {
            output_dir = argv[++i];
        } else if (arg == "-e" && i + 1 < argc) {
            ephemeris_file = argv[++i];
        } else if (const auto equals = arg.find('='); arg[0] != '-' && equals != std::string::npos) {
            settings[arg.substr(0, equals)] = arg.substr(equals + 1);
        } else if (arg == "-c" && i + 1 < argc && argv[i + 1][0] != '-') {
            rename = argv[++i];
        }
    }

    if (!fs::exists(config_prefix + "cospar.txt")) {
        std::cerr << "fake_find_orb: cospar.txt not found in '" << config_prefix << "'\n";
        abort_without_core();
    }
    const std::string environment = read_file(config_prefix + "environ.dat");

    if (has_mode("sleep")) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::sleep(30);
            ::_exit(0);
        }
        if (const std::string pid_file = env("FAKE_FIND_ORB_PID_FILE"); !pid_file.empty()) {
            write_file(pid_file, std::to_string(::getpid()) + " " + std::to_string(child) + "\n");
        }
        ::sleep(30);
        return 0;
    }

    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << "fake_find_orb: cannot read '" << input << "'\n";
        return 1;
    }
    std::vector<std::string> lines;
    size_t used = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        lines.push_back(line);
        if (line.size() < 15 || line[14] != 'X') ++used;
    }
    const std::string name = !rename.empty() ? rename : (lines.empty() ? "" : trimmed(lines.front().substr(0, 12)));

    std::cout << "Processing " << (lines.empty() ? 0 : 1) << " objects\n1: " << name << "\nProcess 0 is done\n";
    if (output_dir.empty() || has_mode("nothing")) return 0;

    const fs::path out(output_dir);
    if (has_mode("cut_json")) {
        write_file(out / "total.json", "{\n  \"num\": 0,\n  \"ids\":\n  [\n  ],\n  \"objects\":\n  {\n");
        return 0;
    }
    write_file(out / "elements.txt", elements_text(name, lines.size(), used));
    if (has_mode("fail")) {
        std::cerr << "fake_find_orb: orbit determination failed\n";
        return 3;
    }
    write_file(out / "covar.txt", COVARIANCE_TEXT);
    if (!has_mode("no_total")) write_file(out / "total.json", total_json(name, lines, used));
    write_file(out / "mpc_fmt.txt", name + "16.41  0.15 K265P 330.80554   72.43785   47.77754    0.14295\n");
    write_file(out / "debug.txt", "environ.dat from " + config_prefix + "\n" + environment);
    if (!ephemeris_file.empty()) {
        if (const auto ephemeris = ephemeris_text(name, settings)) write_file(ephemeris_file, *ephemeris);
    }
    return 0;
}
