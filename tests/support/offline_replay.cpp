/*
 * Sets up a fake server for offline replay from a data folder. It serves committed circular pages,
 * optional real circulars and an index extended by those circulars, plus the previous-designations
 * form with saved or made-up search answers. It also serves a WAMO route with saved answers,
 * falling back to made-up entries. Made-up values come from a stable hash, so identifiers repeat
 * across runs. A table of every printed observation line, built from all circulars before the WAMO
 * route is installed, ties a line to its circular, designation and last observation of that night.
 */
#include "tests/support/offline_replay.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/timestamps.hpp"
#include "mpc/mpec_identifiers.hpp"
#include "mpc/circular_text.hpp"
#include "mpc/previous_designation_client.hpp"
#include "mpc/previous_designations.hpp"
#include "mpc/recent_mpecs.hpp"
#include "mpec_page/mpec_observations.hpp"
#include "tests/support/fake_previous_designations.hpp"
#include "tests/support/fake_wamo.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta::testing {

namespace fs = std::filesystem;
using std::chrono::sys_seconds;

namespace {

// The server's pages are plain ASCII; the header names no charset, as the MPC's pages do not.
constexpr const char* PAGE_TYPE = "text/html";

// FNV-1a: a stable hash, so made-up identifiers are the same on every run.
uint64_t stable_hash(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// "2026-05-25T14:03:59" with separator 'T', "2026-05-25 14:03:59" with ' ': the time in UTC.
std::string utc_text(sys_seconds instant, char separator) {
    // The trace for 2026-05-25 14:03:59 goes as follows: "2026-05-25T14:03:59Z" loses its final
    // character. Position 10, the date/time separator, is then replaced.
    std::string text = iso_text(PreciseInstant(instant));
    text.pop_back();  // the "Z"
    text[10] = separator;
    return text;
}

std::string base62(uint64_t value, size_t length) {
    static constexpr std::string_view ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::string out;
    // Digits come out least significant first. Once the value is used up it is reseeded from the
    // hash of the digits so far, ORed with 1 so it is never zero, so the result always has exactly
    // `length` characters. For example, value 63 with length 3 gives '1', then '1', then value 0
    // is reseeded from the hash of "11".
    for (size_t i = 0; i < length; ++i) {
        if (value == 0) value = stable_hash(out) | 1;
        out += ALPHABET[value % ALPHABET.size()];
        value /= ALPHABET.size();
    }
    return out;
}

// What the WAMO synthesis knows about a line printed on a circular.
struct PrintedLine {
    std::string mpec;
    std::string designation;
    sys_seconds last_of_night;  // last observation of the line's night and station on that circular
};

using PrintedLines = std::map<std::string, PrintedLine>;

// One circular as the replay serves it.
struct Circular {
    std::string url_path;  // /mpec/K26/K26K20.html
    std::string text;
    RecentMpec summary;
};

// The designation a circular announces: the search term of its title; empty for circulars of
// many objects (orbit updates, observations of comets).
std::string announced_designation(const RecentMpec& summary) {
    return designation_search_term(summary.title).value_or("");
}

void note_printed_lines(const Circular& circular, PrintedLines& printed) {
    const auto observations = parse_observations(circular.text);
    // The first pass finds the latest observation time per station and UTC day on this circular.
    // The second pass gives every line of that station and night the same time, so all of them
    // share one submission.
    std::map<std::tuple<std::string, std::chrono::sys_days>, sys_seconds> last;
    for (const auto& observation : observations) {
        const auto key =
            std::make_tuple(observation.station, std::chrono::floor<std::chrono::days>(observation.observed_at));
        auto [it, inserted] = last.emplace(key, observation.observed_at);
        if (!inserted) it->second = std::max(it->second, observation.observed_at);
    }
    const std::string designation = announced_designation(circular.summary);
    for (const auto& observation : observations) {
        const auto key =
            std::make_tuple(observation.station, std::chrono::floor<std::chrono::days>(observation.observed_at));
        // emplace keeps the first circular that printed a line. Callers pass committed circulars
        // before real ones, so a line on both keeps the committed circular's data.
        printed.emplace(observation.line, PrintedLine{circular.summary.mpec, designation, last.at(key)});
    }
}

Circular read_circular(const fs::path& file, std::string url_path) {
    Circular circular;
    circular.text = read_file_bytes(file);
    // The summary is parsed before url_path is moved into the circular. Reversing these two lines
    // would pass an emptied path.
    circular.summary = parse_mpec_summary_from_page(circular.text, url_path);
    circular.url_path = std::move(url_path);
    return circular;
}

// The committed circulars below data/mpec/ (the index left out), in path order.
std::vector<Circular> committed_circulars(const fs::path& mpec_dir) {
    std::vector<fs::path> files;
    for (const auto& item : fs::recursive_directory_iterator(mpec_dir)) {
        if (item.is_regular_file() && item.path().extension() == ".html" &&
            item.path().filename() != "RecentMPECs.html")
            files.push_back(item.path());
    }
    // Directory iteration order is unspecified. Sorting makes the order, and so which circular
    // claims a shared line first, the same on every run.
    std::sort(files.begin(), files.end());
    std::vector<Circular> circulars;
    for (const auto& file : files)
        circulars.push_back(read_circular(file, "/mpec/" + fs::relative(file, mpec_dir).generic_string()));
    return circulars;
}

// Real circulars are named as on the MPC's server (K24Y17.html) and served below /mpec/K24/;
// newest first.
std::vector<Circular> real_circulars(const fs::path& dir) {
    if (!fs::is_directory(dir)) throw OrvantaError("Ordner mit echten MPEC-Seiten nicht gefunden: " + dir.string());
    std::vector<Circular> circulars;
    for (const auto& item : fs::directory_iterator(dir)) {
        const std::string name = item.path().filename().string();
        if (!item.is_regular_file() || item.path().extension() != ".html" || name.size() < 4) continue;
        // The first three characters of the file name become the folder, so "K24Y17.html" is
        // served at /mpec/K24/K24Y17.html. Names shorter than four characters are skipped so that
        // substr has a prefix to take.
        circulars.push_back(read_circular(item.path(), "/mpec/" + name.substr(0, 3) + "/" + name));
    }
    std::sort(circulars.begin(), circulars.end(), [](const Circular& a, const Circular& b) {
        return mpec_sort_key(a.summary.mpec) > mpec_sort_key(b.summary.mpec);
    });
    return circulars;
}

// The index with entries for the added circulars in front of the list's closing tag.
std::string extended_index(std::string index, const std::vector<Circular>& added) {
    // With nothing to add, the index is returned even if it has no list. Only an actual insertion
    // needs a closing tag.
    if (added.empty()) return index;
    // rfind inserts before the last closing tag, so nested lists earlier on the page are not
    // touched.
    const size_t end = index.rfind("</ul>");
    if (end == std::string::npos) throw OrvantaError("Die Recent-MPECs-Seite der Wiedergabe hat keine Liste.");
    std::string entries;
    for (const auto& circular : added) {
        entries += fmt::format("<p><li><a href=\"{}\"><i>MPEC</i> {}</a> ({})\n<ul><li>{}</ul>\n", circular.url_path,
                               circular.summary.mpec, circular.summary.listed_date, circular.summary.title);
    }
    index.insert(end, entries);
    return index;
}

// The stored answer of a search for an added circular's designation: one row naming it.
std::string search_answer_for(const Circular& circular, const std::string& term) {
    // When no publication time can be read, the date cell stays empty instead of failing.
    const auto issued = parse_publication_datetime(circular.text);
    const std::string when = issued ? utc_text(*issued, ' ') : "";
    const std::string row = fmt::format(
        "<tr><td>{}</td><td>{}</td><td>Designated</td><td><a href=\"{}\">MPEC {}</a></td><td>{}</td></tr>\n",
        "R" + base62(stable_hash(circular.summary.mpec), 6), term, circular.url_path, circular.summary.mpec, when);
    Json answer = Json::object();
    answer["neocp_prev_des"] = row;
    answer["count"] = 1;
    return answer.dump();
}

Json read_json_or_fail(const fs::path& file) {
    try {
        return parse_json(read_file_bytes(file));
    } catch (const nlohmann::json::exception& error) {
        throw OrvantaError("Gespeicherte Antwort ist kein gueltiges JSON: " + file.string() + " (" + error.what() +
                           ")");
    }
}

// Saved WAMO answers: their found groups, not-found lines and malformed lines.
size_t load_saved_wamo(const fs::path& dir, FakeWamoData& data) {
    // A missing wamo folder is allowed and counts as no saved lines.
    if (!fs::is_directory(dir)) return 0;
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(dir))
        if (item.is_regular_file() && item.path().extension() == ".json") files.push_back(item.path());
    // Files are read in name order, and emplace/insert keep the first entry. A line saved in two
    // files therefore takes its answer from the alphabetically first file.
    std::sort(files.begin(), files.end());
    size_t lines = 0;
    for (const auto& file : files) {
        const Json answer = read_json_or_fail(file);
        if (!answer.is_object()) throw OrvantaError("Gespeicherte WAMO-Antwort ist kein JSON-Objekt: " + file.string());
        for (const Json& group : answer.value("found", Json::array())) {
            if (!group.is_object()) continue;
            for (const auto& [line, entries] : group.items()) {
                // Only newly inserted keys are counted, per table. A line that one file saved as
                // found and another as not found counts once in each table.
                if (data.entries_by_line.emplace(line, entries).second) ++lines;
            }
        }
        for (const Json& line : answer.value("not_found", Json::array())) {
            if (line.is_string() && data.not_found.insert(line.get<std::string>()).second) ++lines;
        }
        for (const Json& pair : answer.value("malformed", Json::array())) {
            if (pair.is_array() && !pair.empty() && pair[0].is_string() &&
                data.malformed.insert(pair[0].get<std::string>()).second)
                ++lines;
        }
    }
    return lines;
}

}  // namespace

fs::path offline_replay_data_dir() {
    return project_fixture_dir() / "replay";
}

Json synthesised_wamo_entries(const std::string& line, const std::string& mpec, const std::string& designation,
                              std::optional<sys_seconds> last_of_night) {
    // Without a known night, the time is taken from the line's own date field. A day that stod
    // cannot read, or a date that cannot be converted, leaves the line with no time.
    if (!last_of_night) {
        const auto date = find_observation_date(line);
        if (date) {
            try {
                last_of_night = parse_observation_datetime(date->year, date->month, std::stod(std::string(date->day)));
            } catch (const std::exception&) {
                last_of_night.reset();
            }
        }
    }
    // A text result makes fake_wamo list the line under "malformed" with the service's message.
    if (!last_of_night) return malformed_message(line);
    const std::string station = line.size() >= 3 ? line.substr(line.size() - 3) : line;
    // Example: last of night 2026-05-25T14:03:59 gives the id "2026-05-25T15:03:59.001_0000" plus
    // four base62 characters hashed from mpec, station and "2026-05-25". Every line of one
    // circular, station and night therefore shares the id.
    const sys_seconds submitted = *last_of_night + std::chrono::hours(1);
    const std::string submission_id =
        utc_text(submitted, 'T') + ".001_0000" +
        base62(stable_hash(mpec + "|" + station + "|" + utc_text(*last_of_night, 'T').substr(0, 10)), 4);
    const std::string reference = mpec.empty() ? "" : "MPEC " + mpec;
    std::string obs80 = line;
    // Lines shorter than 80 columns are padded with spaces. Longer ones are kept as they are.
    if (obs80.size() < 80) obs80.resize(80, ' ');
    Json entry = wamo_entry(obs80, submission_id, submission_id + "_01", "P", reference, designation);
    const std::string obsid = base62(stable_hash(line), 25);
    // This replaces the counter-based obsid from wamo_entry with a hash of the line, so the value
    // does not depend on call order.
    entry["obsid"] = obsid;
    std::string decoded = fmt::format("{} ({}) has been", obs80, obsid);
    if (!designation.empty()) decoded += " identified as " + designation + " and";
    decoded += reference.empty() ? " published." : " published in " + reference + ".";
    entry["status_decoded"] = decoded;
    return Json::array({entry});
}

OfflineReplaySummary install_offline_replay(FakeServer& server, const OfflineReplayOptions& options) {
    OfflineReplaySummary summary;
    summary.data_dir = options.data_dir.empty() ? offline_replay_data_dir() : options.data_dir;
    const fs::path data = summary.data_dir;
    const fs::path index_file = data / "mpec" / "RecentMPECs.html";
    // The data folder and its index page are the only required parts. The form and the WAMO
    // answers are optional.
    if (!fs::is_directory(data)) throw OrvantaError("Datenordner der Wiedergabe nicht gefunden: " + data.string());
    if (!fs::is_regular_file(index_file))
        throw OrvantaError("Im Datenordner der Wiedergabe fehlt mpec/RecentMPECs.html: " + data.string());

    // Circulars: the folder's, then the real ones.
    std::vector<Circular> circulars = committed_circulars(data / "mpec");
    std::vector<Circular> added;
    if (options.real_mpec_dir) added = real_circulars(*options.real_mpec_dir);
    summary.real_pages = added.size();
    server.serve_folder("/mpec/", data / "mpec", PAGE_TYPE);
    server.serve_folder("/iau/", data / "iau", PAGE_TYPE);
    // Real circulars lie outside the data folder, so each is registered as a page at its own path.
    for (const auto& circular : added) server.page(circular.url_path, circular.text, PAGE_TYPE);
    const std::string index = extended_index(read_file_bytes(index_file), added);
    server.page("/mpec/RecentMPECs.html", index, PAGE_TYPE);
    // The limit is set high so that every entry of the extended index is counted.
    summary.index_entries = parse_recent_mpecs(index, 100000).size();

    // The previous-designations form and its search.
    const fs::path form_dir = data / "mpcops" / "neocp" / "neocp_prev_des";
    // The form is served only when its page was saved. Without that page there is no search route,
    // and summary.searches stays at its default.
    if (fs::is_regular_file(form_dir / "index.html")) {
        FakePreviousDesignations form;
        form.page = read_file_bytes(form_dir / "index.html");
        form.token = previous_designations_form_token(form.page);
        if (fs::is_regular_file(form_dir / "searches.json")) {
            const Json searches = read_json_or_fail(form_dir / "searches.json");
            for (const auto& [term, answer] : searches.items()) form.answers[term] = answer.dump();
        }
        for (const auto& circular : added) {
            // Saved searches take precedence. A made-up single-row answer is added only for a real
            // circular's term that no saved search covers.
            if (auto term = designation_search_term(circular.summary.title); term && !form.answers.count(*term))
                form.answers[*term] = search_answer_for(circular, *term);
        }
        summary.searches = form.answers.size();
        serve_previous_designations(server, std::move(form));
    }

    // WAMO: saved answers first, made-up ones for every other line.
    FakeWamoData wamo;
    summary.saved_wamo_lines = load_saved_wamo(data / "wamo", wamo);
    // The table is held by a shared_ptr because fake_wamo copies FakeWamoData into the handler.
    // The callback then shares one table instead of copying it with each copy of the callback.
    auto printed = std::make_shared<PrintedLines>();
    // Real circulars are appended after committed ones. As note_printed_lines keeps the first
    // circular per line, committed circulars win any line both print.
    circulars.insert(circulars.end(), added.begin(), added.end());
    for (const auto& circular : circulars) note_printed_lines(circular, *printed);
    summary.mpec_pages = circulars.size();
    wamo.synthesise = [printed](const std::string& line) {
        if (const auto it = printed->find(line); it != printed->end())
            return synthesised_wamo_entries(line, it->second.mpec, it->second.designation, it->second.last_of_night);
        // A line printed on no circular gets an entry without MPEC, reference or designation. Its
        // time is read from the line itself.
        return synthesised_wamo_entries(line, "", "", std::nullopt);
    };
    server.route(REPLAY_WAMO_PATH, fake_wamo(std::move(wamo)));
    return summary;
}

}  // namespace orvanta::testing
