/*
 * Works out the own-station figures of circulars from cached files only. own_station_figures reads
 * a record's cached page and gives up early unless a station code occurs in the page text and in a
 * parsed line. It then loads the cached WAMO answers for scope "all" and the empty scope and
 * passes everything to own_station_figures_from, which collects the own lines and the latest
 * submission of each. OwnStationTable runs this once per distinct MPEC and keeps only records that
 * have own observations.
 */
#include "mpec_analysis/own_stations.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>

#include "core/text.hpp"
#include "mpc/circular_text.hpp"
#include "mpec_page/cached_page.hpp"
#include "mpec_page/mpec_observations.hpp"
#include "wamo/submission_times.hpp"
#include "wamo/wamo_answer.hpp"
#include "wamo/wamo_query.hpp"

namespace orvanta {

namespace {

bool is_own(std::span<const std::string> stations, std::string_view station) {
    return std::find(stations.begin(), stations.end(), station) != stations.end();
}

// The page names one of the codes somewhere: only such pages are read line by line.
bool mentions_any(std::string_view page, std::span<const std::string> stations) {
    // A plain substring test is only a cheap pre-check, since a code can appear in unrelated text;
    // the lines are still checked by station afterwards.
    return std::any_of(stations.begin(), stations.end(),
                       [&](const std::string& code) { return page.find(code) != std::string_view::npos; });
}

std::optional<Json> read_answer(const std::filesystem::path& path) {
    std::error_code error;
    // A missing file or a failing status check gives nothing, and parse errors are caught too, so
    // a damaged cached answer cannot end the work.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    try {
        return read_json_file(path);
    } catch (const std::exception&) {
        return std::nullopt;  // an unreadable answer names no submission
    }
}

}  // namespace

std::optional<double> OwnStationFigures::days_pub_minus_first() const {
    return exact_days_between(publication, first_observation);
}
std::optional<double> OwnStationFigures::days_pub_minus_last() const {
    return exact_days_between(publication, last_observation);
}
std::optional<double> OwnStationFigures::days_pub_minus_last_submission() const {
    return exact_days_between(publication, last_submission);
}

OwnStationFigures own_station_figures_from(std::span<const ObservationRecord> observations,
                                           std::span<const Json> answers, std::span<const std::string> stations,
                                           std::optional<Instant> publication) {
    OwnStationFigures figures;
    figures.publication = publication;
    // First and last observation cover only own-station lines, and figures.observations keeps them
    // in page order.
    for (const ObservationRecord& observation : observations) {
        if (!is_own(stations, observation.station)) continue;
        figures.observations.push_back(OwnObservation{observation.station, observation.observed_at, std::nullopt});
        if (!figures.first_observation || observation.observed_at < *figures.first_observation)
            figures.first_observation = observation.observed_at;
        if (!figures.last_observation || observation.observed_at > *figures.last_observation)
            figures.last_observation = observation.observed_at;
    }
    // With no own line, no answer is looked at, and every time except publication stays absent.
    if (figures.observations.empty()) return figures;

    // The submissions of the own lines; a line WAMO names more than once counts with its latest.
    std::map<std::string, Instant, std::less<>> submitted;
    for (const Json& answer : answers) {
        for_each_found_entry(answer, [&](const std::string& line, const Json& entry) {
            const auto time = parse_submission_time(entry_submission_identifier(entry));
            if (!time) return;
            // Submission times are floored to whole seconds before they are compared, so
            // 12:00:05.7 becomes 12:00:05.
            const Instant second = std::chrono::floor<std::chrono::seconds>(*time);
            // Keys drop trailing blanks, so a line padded differently in WAMO's answer and on the
            // page still matches.
            const std::string key(trim_right(line));
            const auto [place, added] = submitted.emplace(key, second);
            // A line named in several entries or answers keeps its latest time.
            if (!added && second > place->second) place->second = second;
        });
    }
    size_t own = 0;
    // This loop uses the same order and the same filter as the first loop, so `own` indexes
    // figures.observations in step with it; the two filters must stay identical.
    for (const ObservationRecord& observation : observations) {
        if (!is_own(stations, observation.station)) continue;
        OwnObservation& entry = figures.observations[own++];
        const auto found = submitted.find(trim_right(observation.line));
        if (found == submitted.end()) continue;
        entry.submitted_at = found->second;
        // last_submission is the latest time among own lines that WAMO matched.
        if (!figures.last_submission || found->second > *figures.last_submission)
            figures.last_submission = found->second;
    }
    return figures;
}

OwnStationFigures own_station_figures(const CacheRecord& record, std::span<const std::string> stations) {
    OwnStationFigures figures;
    // Publication is parsed before any early return, so it is set even without stations or a page.
    figures.publication = parse_iso_datetime(record.publication_datetime);
    if (stations.empty()) return figures;
    const std::optional<std::string> page = read_cached_page(cached_mpec_path(record));
    // No cached page, or a page that names no code, ends here without reading any WAMO answer.
    if (!page || !mentions_any(*page, stations)) return figures;
    const std::string text = extract_pre_text(*page);
    const ObservationSection section = read_observation_section(text);
    const std::vector<ObservationRecord>& lines = section.lines.records;
    if (std::none_of(lines.begin(), lines.end(),
                     [&](const ObservationRecord& line) { return is_own(stations, line.station); })) {
        return figures;
    }
    std::vector<Json> answers;
    // The "all" scope is read first, then the empty scope; a missing or unreadable answer is left
    // out, and with neither answer the lines keep no submission.
    for (const std::string_view scope : {WAMO_SCOPE_ALL, std::string_view()}) {
        if (auto answer = read_answer(wamo_cache_path(record.mpec, scope))) answers.push_back(std::move(*answer));
    }
    std::optional<Instant> publication = figures.publication;
    // The record's publication wins, and the page's publication is used only when the record's
    // does not parse.
    if (!publication) publication = parse_publication_datetime(*page);
    return own_station_figures_from(lines, answers, stations, publication);
}

OwnStationTable::OwnStationTable(std::vector<std::string> stations, std::span<const CacheRecord> records)
    : stations_(std::move(stations)) {
    if (stations_.empty()) return;
    for (const CacheRecord& record : records) {
        // An MPEC already seen keeps the figures of its first record, and later records with the
        // same MPEC are not read.
        if (figures_.count(record.mpec) != 0) continue;
        OwnStationFigures figures = own_station_figures(record, stations_);
        // Only records with at least one own observation are stored, so find gives null for all
        // others.
        if (figures.observation_count() > 0) figures_.emplace(record.mpec, std::move(figures));
    }
}

const OwnStationFigures* OwnStationTable::find(std::string_view mpec) const {
    // The transparent std::less<> lets a string_view be looked up without building a std::string.
    const auto found = figures_.find(mpec);
    return found == figures_.end() ? nullptr : &found->second;
}

}  // namespace orvanta
