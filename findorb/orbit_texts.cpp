/*
 * Builds the texts shown for a Find_Orb target folder: the hover summary with the ephemeris
 * uncertainty, the full report of all output files, and a preview of the orbital elements. Output
 * files are read as Latin-1 and converted to UTF-8, while the program's own summary is read as
 * UTF-8. A missing or unreadable file reads as empty text, so each section is added only when its
 * file has content.
 */
#include "findorb/orbit_texts.hpp"

#include <fmt/format.h>

#include <exception>
#include <system_error>
#include <vector>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/regular_file.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"
#include "findorb/findorb_outputs.hpp"
#include "findorb/findorb_workdir.hpp"
#include "findorb/result_values.hpp"
#include "findorb/stored_texts.hpp"
#include "formatting/text_cells.hpp"
#include "formatting/value_format.hpp"

namespace orvanta {

namespace {

// The file's bytes, or empty text when it is missing or cannot be read.
std::string read_bytes_if_exists(const fs::path& path) {
    // Callers cannot tell a missing file from an empty one.
    return read_regular_file(path).value_or(std::string());
}

// The summary is the program's own file, written as UTF-8; it is shown as such.
std::string read_summary_text(const fs::path& folder) {
    return utf8_sanitize(read_bytes_if_exists(folder / "findorb_summary.json"));
}

// A missing key or a value other than text gives empty text, which callers treat as absent.
std::string text_at(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

// Lines are joined by line feeds, with none after the last; an empty list gives empty text.
std::string join_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

// The target folder relative to the program folder where it exists, else in full.
std::string folder_text(std::string_view mpec, const fs::path& folder, bool exists) {
    // For an existing folder the short form is rebuilt from the cache folder name and the safe
    // name, for example cache/findorb/C_2026_A1 for C/2026 A1, rather than taken from the absolute
    // path.
    if (!exists) return folder.string();
    return (fs::path(FINDORB_CACHE_DIR) / findorb_safe_name(mpec)).make_preferred().string();
}

std::string folder_text(std::string_view mpec, const fs::path& folder) {
    std::error_code error;
    return folder_text(mpec, folder, fs::exists(folder, error));
}

// The result map as far as the texts use it: the entries of elements.txt, then those of
// covar.txt over them. (total.json gives none of the keys shown here.)
Json shown_result_map(const std::string& elements, const std::string& covariance) {
    // Null values from covar.txt are skipped, so an ephemeris_uncertainty found only in
    // elements.txt is kept, while a non-null one from covar.txt replaces it.
    Json map = elements.empty() ? Json::object() : parse_findorb_elements_text(elements);
    if (!covariance.empty()) {
        const Json part = parse_findorb_covariance_text(covariance);
        for (auto it = part.begin(); it != part.end(); ++it) {
            if (!it.value().is_null()) map[it.key()] = it.value();
        }
    }
    return map;
}

}  // namespace

std::string read_text_if_exists(const fs::path& path) {
    return latin1_to_utf8(read_bytes_if_exists(path));
}

std::string findorb_folder_text(std::string_view mpec) {
    return folder_text(mpec, findorb_output_dir(mpec));
}

namespace {

// The summary of the target folder, whose presence the caller knows (one look at it, or one listing
// of all target folders): most records of a cache load have none, and its six files are then not
// looked for.
EphemerisSummary summary_of_folder(std::string_view mpec, const std::optional<std::string>& publication_datetime,
                                   bool present) {
    const fs::path folder = findorb_output_dir(mpec);
    // When the folder is known to be absent, every read gives empty text without touching the file
    // system.
    const auto read = [&](const char* name) { return present ? read_text_if_exists(folder / name) : std::string(); };
    const std::string elements = read("elements.txt");
    const std::string covariance = read("covar.txt");
    const Json result = shown_result_map(elements, covariance);

    EphemerisSummary summary;
    summary.uncertainty = json_real_at(result, "ephemeris_uncertainty");
    // The label is the uncertainty rounded to one decimal: 12.34 gives 12.3. Without an
    // uncertainty the label keeps its default.
    if (summary.uncertainty) summary.label = fmt::format("{:.1f}", *summary.uncertainty);

    std::vector<std::string> lines{
        "Find_Orb Unc.",
        fmt::format("MPEC: {}", mpec),
        fmt::format("Publikationszeit: {}", format_datetime(publication_datetime)),
        fmt::format("Cache: {}", folder_text(mpec, folder, present)),
    };
    if (summary.uncertainty) lines.push_back(fmt::format("U-Wert: {:.1f}", *summary.uncertainty));
    if (const std::string score = text_at(result, "score"); !score.empty()) lines.push_back("Score: " + score);
    if (const std::string epoch = text_at(result, "epoch_line"); !epoch.empty()) lines.push_back("Epoch: " + epoch);
    if (const std::string range = text_at(result, "full_range"); !range.empty()) {
        lines.push_back("Beobachtungsbogen: " + range);
    }
    if (const std::string sigmas = text_at(result, "sigma_summary"); !sigmas.empty()) {
        lines.insert(lines.end(), {"", "Find_Orb Sigmas:", sigmas});
    }
    lines.emplace_back();
    // ephem.json is preferred. ephemeri.txt is read only when ephem.json is empty, and a note
    // stands in when both are empty.
    if (const std::string ephem_json = read("ephem.json"); !ephem_json.empty()) {
        lines.insert(lines.end(), {"Find_Orb ephem.json:", limited_lines(ephem_json, 80)});
    } else if (const std::string ephemeris = read("ephemeri.txt"); !ephemeris.empty()) {
        lines.insert(lines.end(), {"Find_Orb Ephemeride:", limited_lines(ephemeris, 80)});
    } else {
        lines.emplace_back(
            "Keine separate ephemeri.txt/ephem.json im Cache; angezeigt werden Orbit, Epoch und Kovarianz aus "
            "Find_Orb.");
    }
    if (!elements.empty()) lines.insert(lines.end(), {"", "elements.txt:", std::string(strip_space(elements))});
    if (!covariance.empty()) lines.insert(lines.end(), {"", "covar.txt (Auszug):", limited_lines(covariance, 90)});
    if (const std::string mpc_format = read("mpc_fmt.txt"); !mpc_format.empty()) {
        lines.insert(lines.end(), {"", "mpc_fmt.txt:", limited_lines(mpc_format, 40)});
    }
    // The summary file is read as UTF-8, unlike the Find_Orb outputs above.
    if (const std::string stored = (present ? read_summary_text(folder) : std::string()); !stored.empty()) {
        lines.insert(lines.end(), {"", "findorb_summary.json:", limited_lines(stored, 50)});
    }
    summary.detail_text = join_lines(lines);
    return summary;
}

}  // namespace

EphemerisSummary findorb_ephemeris_summary(std::string_view mpec,
                                           const std::optional<std::string>& publication_datetime) {
    std::error_code error;
    // Any error while checking existence counts as absent, and the folder is then not read.
    return summary_of_folder(mpec, publication_datetime, fs::exists(findorb_output_dir(mpec), error));
}

EphemerisSummary findorb_ephemeris_summary(std::string_view mpec,
                                           const std::optional<std::string>& publication_datetime,
                                           const FolderListing& findorb_targets) {
    // An incomplete listing cannot prove absence, so the folder is then looked up directly.
    if (!findorb_targets.complete()) return findorb_ephemeris_summary(mpec, publication_datetime);
    // The listing holds folder names, so the MPEC is matched through the same safe name that names
    // its folder.
    return summary_of_folder(mpec, publication_datetime, findorb_targets.contains(findorb_safe_name(mpec)));
}

std::string find_orbit_report_text(const CacheRecord& record) {
    const fs::path folder = findorb_output_dir(record.mpec);
    std::vector<std::string> lines{
        trf("Find_Orb pseudo-MPEC orbit for {} / {}", record.mpec, record.object_name),
        tr("Source: computed locally from the MPC 80-column observations published in the MPEC."),
        trf("Publication time: {}", format_datetime(record.publication_datetime)),
        trf("Observations: {}", record.observation_count),
        // TRANSLATORS: where the record comes from (NEOCP or PCCP).
        trf("Source: {}", record.source),
        fmt::format("Cache: {}", folder_text(record.mpec, folder)),
        fmt::format("Status: {}",
                    record.find_orbit_status.empty() ? std::string(MISSING_TEXT) : shown_stored_text(record.find_orbit_status)),
        "",
    };
    // The lines before this count are always present. If nothing is added after them, the report
    // ends with the no-outputs line; a stored hover text alone is enough to prevent that line.
    const size_t header = lines.size();
    if (!record.ephemeris_detail_text.empty()) {
        lines.insert(lines.end(), {"Unc.-Hover:", shown_stored_text(record.ephemeris_detail_text), ""});
    }
    const std::string rule(78, '=');
    // Each file with content is framed by two rules of 78 '=' with its name between them, in this
    // fixed order.
    for (const char* name : {"elements.txt", "covar.txt", "mpc_fmt.txt", "zobs.txt", "ephemeri.txt", "ephem.json",
                             "findorb_summary.json", "stdout.txt", "stderr.txt"}) {
        const std::string text = std::string_view(name) == "findorb_summary.json" ? read_summary_text(folder)
                                                                                  : read_text_if_exists(folder / name);
        if (text.empty()) continue;
        lines.insert(lines.end(), {rule, name, rule, std::string(strip_space(text)), ""});
    }
    if (lines.size() == header) lines.emplace_back(tr(NO_FINDORB_OUTPUTS_LINE));
    return join_lines(lines);
}

std::string find_orbit_elements_preview(const CacheRecord& record) {
    const std::string text = read_text_if_exists(findorb_output_dir(record.mpec) / "elements.txt");
    std::vector<std::string> kept;
    size_t begin = 0;
    // Lines are cut at line feeds; a final line feed ends the loop without adding an empty extra
    // line.
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + begin, end - begin);
        begin = end + 1;
        // Reading stops at the first line beginning with '#', and that line is not kept. Blank
        // lines before it are dropped and trailing space is removed.
        if (line.starts_with('#')) break;
        const std::string_view trimmed = strip_space_right(line);
        if (!trimmed.empty()) kept.emplace_back(trimmed);
    }
    // An empty or missing elements.txt, or one whose first line starts with '#', gives empty text
    // rather than the heading alone.
    if (kept.empty()) return {};
    return std::string(tr("Find_Orb elements.txt up to the first # line:")) + "\n" + shown_limited_lines(join_lines(kept), 35);
}

}  // namespace orvanta
