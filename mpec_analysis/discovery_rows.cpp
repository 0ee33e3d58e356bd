/*
 * Builds the discovery rows of an MPEC from WAMO's answer about its discovery block.
 * group_wamo_submissions opens one row per submission identifier and sets each row's time relative
 * to the earliest parseable one, and sort_discovery_rows orders the rows by their time text.
 * build_wamo_residual_table then fits the rows cumulatively with Find_Orb, so each row's fit sees
 * the lines of all earlier rows plus its own. When a fit gives no RMS, the row shows the RMS of
 * its published residuals.
 */
#include "mpec_analysis/discovery_rows.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <set>
#include <unordered_map>

#include "core/numbers.hpp"
#include "core/timestamps.hpp"
#include "findorb/result_values.hpp"
#include "mpec_analysis/analysis_fit.hpp"
#include "wamo/submission_times.hpp"
#include "wamo/wamo_answer.hpp"
#include "wamo/wamo_query.hpp"

namespace orvanta {

namespace {

// Every entry without a submission identifier gets this one identifier, so all such entries share
// a single row.
const std::string UNKNOWN_SUBMISSION = "unbekannt";

// A missing or non-text "submitted_at" gives the empty string, which sorts before any time text,
// so rows without a time come first.
std::string submitted_text(const Json& row) {
    const auto it = row.find("submitted_at");
    if (it == row.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

// The decoded status is preferred, and the raw status is used only when the decoded one is empty;
// the residual is null when the record has no residual norm.
Json observation_map(const std::string& line, const ObservationRecord& observation, const Json& entry) {
    std::string status = entry_text(entry, "status_decoded");
    if (status.empty()) status = entry_text(entry, "status");
    Json map = Json::object();
    map["obs80"] = line;
    map["station"] = observation.station;
    map["observed_at"] = iso_text(PreciseInstant{observation.observed_at});
    map["residual"] = observation.residual_norm ? Json(*observation.residual_norm) : Json(nullptr);
    map["status"] = std::move(status);
    return map;
}

// Runs the cumulative fit of one row and stores its status, RMS and count.
void fit_row(Json& row, const std::vector<ObservationRecord>& cumulative, std::string_view mpec,
             std::string_view object_name, size_t number, const LogFn& log, std::chrono::milliseconds timeout) {
    // The row number is padded to three digits, so row 7 gets a tag ending in "_wamo_block_007";
    // each cumulative fit therefore has its own cache tag.
    const std::string tag = fmt::format("{}_wamo_block_{:03d}", mpec, number);
    const FindOrbRun run = run_find_orbit_in_analysis(mpec, object_name, cumulative, log, timeout, tag);
    row["find_orbit_status"] = run.status;
    // observation_count is replaced only when the fit gave an RMS; otherwise the row keeps the
    // count of its own observations.
    if (const auto rms = run.result.rms_residual.real()) {
        row["residual_rms"] = round_to(*rms, 3);
        if (const auto count = run.result.observation_count.whole()) row["observation_count"] = *count;
    }
    // When the fit gave no RMS, the row falls back to the RMS of its own published residuals.
    if (row["residual_rms"].is_null()) row["residual_rms"] = published_row_rms(row);
}

}  // namespace

Json group_wamo_submissions(const Json& answer, const std::vector<ObservationRecord>& block) {
    // emplace does not overwrite, so a line that appears twice in the block keeps its first
    // record.
    std::unordered_map<std::string, const ObservationRecord*> by_line;
    for (const ObservationRecord& observation : block) by_line.emplace(observation.line, &observation);

    Json rows = Json::array();
    std::unordered_map<std::string, size_t> row_of;
    // Entries whose line is not in the block are dropped. Each kept entry joins the row of its
    // identifier, which is opened the first time that identifier appears, so rows stay in
    // first-seen order.
    for_each_found_entry(answer, [&](const std::string& line, const Json& entry) {
        const auto observation = by_line.find(line);
        if (observation == by_line.end()) return;
        std::string identifier = entry_submission_identifier(entry);
        if (identifier.empty()) identifier = UNKNOWN_SUBMISSION;
        // row_of maps an identifier to its row index; `opened` is true only for the entry that
        // creates the row.
        auto [place, opened] = row_of.emplace(identifier, rows.size());
        if (opened) {
            Json row = Json::object();
            row["submitted_at"] = nullptr;
            row["hours_since_first_submission"] = nullptr;
            row["submission_id"] = identifier;
            row["submission_block_id"] = entry_text(entry, "submission_block_id");
            row["observation_count"] = 0;
            row["residual_rms"] = nullptr;
            row["find_orbit_status"] = "";
            row["observations"] = Json::array();
            rows.push_back(std::move(row));
        }
        rows[place->second]["observations"].push_back(observation_map(line, *observation->second, entry));
    });

    // times runs parallel to rows, and first is the earliest parsed time over all rows; times of
    // 10:00 and 08:00 give a first of 08:00.
    std::vector<std::optional<PreciseInstant>> times;
    std::optional<PreciseInstant> first;
    for (const Json& row : rows) {
        times.push_back(parse_submission_time(row["submission_id"].get_ref<const std::string&>()));
        if (times.back() && (!first || *times.back() < *first)) first = times.back();
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        Json& row = rows[i];
        // first is set whenever any times[i] is, so the subtraction is valid; a row at 08:00 with
        // a first of 06:30 gets 1.5 hours.
        if (times[i]) {
            row["submitted_at"] = iso_text(*times[i]);
            const std::chrono::duration<double> since = *times[i] - *first;
            row["hours_since_first_submission"] = round_to(since.count() / 3600.0, 3);
        }
        // This count covers only the row's own observations, not the cumulative set.
        row["observation_count"] = row["observations"].size();
    }
    return rows;
}

void sort_discovery_rows(Json& rows) {
    if (!rows.is_array()) return;
    std::vector<Json> items(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    // The stable sort keeps rows with equal "submitted_at" text in their grouped order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Json& a, const Json& b) { return submitted_text(a) < submitted_text(b); });
    rows = Json::array();
    for (Json& item : items) rows.push_back(std::move(item));
}

Json published_row_rms(const Json& row) {
    const auto observations = row.find("observations");
    if (observations == row.end() || !observations->is_array()) return nullptr;
    double sum = 0;
    size_t count = 0;
    for (const Json& observation : *observations) {
        if (!observation.is_object()) continue;
        const auto residual = observation.find("residual");
        // Missing or non-numeric residuals are skipped rather than counted as zero; residuals 0.3
        // and 0.4 give sqrt((0.09 + 0.16) / 2), which rounds to 0.354.
        if (residual == observation.end() || !residual->is_number()) continue;
        const double value = residual->get<double>();
        sum += value * value;
        ++count;
    }
    if (count == 0) return nullptr;
    return round_to(std::sqrt(sum / static_cast<double>(count)), 3);
}

WamoResidualTable build_wamo_residual_table(std::string_view mpec, std::string_view object_name,
                                            const std::vector<ObservationRecord>& block, const LogFn& log,
                                            std::chrono::milliseconds findorb_timeout) {
    WamoResidualTable table;
    // An empty block returns before WAMO is queried.
    if (block.empty()) {
        table.status = NO_DISCOVERY_OBSERVATIONS_STATUS;
        return table;
    }
    Json answer;
    // Any exception from the query ends the table with no rows and the error text as the status.
    try {
        answer = query_wamo(mpec, block, log);
    } catch (const std::exception& error) {
        table.status = fmt::format("WAMO-Abfrage fehlgeschlagen: {}", error.what());
        return table;
    }

    table.rows = group_wamo_submissions(answer, block);
    sort_discovery_rows(table.rows);

    std::unordered_map<std::string, const ObservationRecord*> by_line;
    for (const ObservationRecord& observation : block) by_line.emplace(observation.line, &observation);
    std::vector<ObservationRecord> cumulative;
    // in_cumulative keeps a line from being added twice, so the fit of row n sees every distinct
    // line of rows 1 to n, in sorted row order.
    std::set<std::string> in_cumulative;
    long total = 0;
    size_t number = 0;
    for (Json& row : table.rows) {
        ++number;
        for (const Json& observation : row["observations"]) {
            const std::string& line = observation["obs80"].get_ref<const std::string&>();
            if (!in_cumulative.insert(line).second) continue;
            // at() cannot miss here, because group_wamo_submissions kept only entries whose line
            // is in the block.
            cumulative.push_back(*by_line.at(line));
        }
        fit_row(row, cumulative, mpec, object_name, number, log, findorb_timeout);
        // This adds each row's observation_count as fit_row left it, which is the fit's count
        // whenever the fit gave an RMS.
        total += json_whole(row["observation_count"]).value_or(0);
    }

    table.status = fmt::format("WAMO: {} Obs in {} Block(s)", total, table.rows.size());
    // The number of lines WAMO did not find is added to the status only when it is greater than
    // zero.
    if (const size_t missing = answer_list_size(answer, "not_found"); missing > 0) {
        table.status += fmt::format(", {} nicht gefunden", missing);
    }
    return table;
}

}  // namespace orvanta
