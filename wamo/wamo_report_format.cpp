/*
 * Turns WAMO's answer and the MPEC's observations into the plain-text WAMO report.
 * format_wamo_report indexes the observations by line and turns every found entry into an item. It
 * groups the items by submission identifier in first-seen order and lets
 * summarize_wamo_submissions reduce each group to a table row. Both tables are then sorted by
 * submission time and written as lines under fixed headings. Counter keeps counts in insertion
 * order, and most_common sorts them for display. The returned text ends with a newline and carries
 * the latest submission time found.
 */
#include "wamo/wamo_report_format.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <tuple>

#include "core/text.hpp"
#include "core/translate.hpp"
#include "formatting/html_report.hpp"
#include "formatting/text_cells.hpp"
#include "formatting/value_format.hpp"
#include "wamo/submission_times.hpp"
#include "wamo/wamo_answer.hpp"
#include "wamo/wamo_query.hpp"

namespace orvanta {

namespace {

const std::string RULE_DOUBLE(54, '=');
const std::string RULE_SINGLE(54, '-');
// This is the limit passed to first_chars for the raw answer excerpt; malformed and not_found are
// printed whole in their own sections.
constexpr size_t RAW_EXCERPT_CHARS = 15000;

std::string or_dash(std::string text) { return text.empty() ? std::string("-") : text; }

// "{key}:{count}" joined by ", ", most frequent first.
std::string counter_cell(const Counter& counter) {
    std::vector<std::string> parts;
    for (const auto& [key, count] : counter.most_common()) parts.push_back(fmt::format("{}:{}", key, count));
    return joined(parts, ", ");
}

std::string decimals3(std::optional<double> value) {
    return value ? fmt::format("{:.3f}", *value) : std::string("-");
}

// Root mean square: {3, 4} gives sqrt((9 + 16) / 2) ≈ 3.536. No values give absent, which
// decimals3 prints as "-".
std::optional<double> rms_of(const std::vector<double>& values) {
    if (values.empty()) return std::nullopt;
    double sum = 0.0;
    for (double value : values) sum += value * value;
    return std::sqrt(sum / static_cast<double>(values.size()));
}

// Only < is used in keep_min and keep_max, so a value equal to the current one never replaces it.
template <class T>
void keep_min(std::optional<T>& current, const T& value) {
    if (!current || value < *current) current = value;
}
template <class T>
void keep_max(std::optional<T>& current, const T& value) {
    if (!current || *current < value) current = value;
}

// time_point_cast truncates to whole microseconds, so observation times take the PreciseInstant
// type and can be subtracted from submission times.
std::optional<PreciseInstant> precise(std::optional<Instant> instant) {
    if (!instant) return std::nullopt;
    return std::chrono::time_point_cast<std::chrono::microseconds>(*instant);
}

}  // namespace

// A linear search keeps keys in first-added order; a repeated key adds to its count instead of
// making a new entry.
void Counter::add(const std::string& key, long count) {
    for (auto& [existing, value] : counts_) {
        if (existing == key) {
            value += count;
            return;
        }
    }
    counts_.emplace_back(key, count);
}

std::vector<std::pair<std::string, long>> Counter::most_common() const {
    // Sorting a copy leaves counts_ in insertion order for later adds.
    auto sorted = counts_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return sorted;
}

std::string counter_lines(const Counter& counter) {
    // An empty counter still gives one indented line, so each section has a body.
    if (counter.empty()) return "  -";
    std::vector<std::string> lines;
    for (const auto& [key, count] : counter.most_common()) lines.push_back(fmt::format("  {}: {}", key, count));
    return joined(lines, "\n");
}

std::string format_hours_between(std::optional<PreciseInstant> later, std::optional<PreciseInstant> earlier) {
    if (!later || !earlier) return "-";
    // The difference is taken in seconds as a double, then turned into hours: 90 minutes gives 1.5
    // for format_hours. A later time that lies before the earlier one gives a negative value.
    const double seconds = std::chrono::duration<double>(*later - *earlier).count();
    return format_hours(seconds / 3600.0);
}

std::string local_now_text() { return local_time_text(std::chrono::system_clock::now(), "%Y-%m-%d %H:%M:%S"); }

std::string line_end_station(std::string_view line) {
    size_t start = line.size();
    // Walks back over the last three characters, counting only bytes that are not UTF-8
    // continuation bytes, so a multi-byte character counts once. A line shorter than three
    // characters is taken whole.
    for (int taken = 0; taken < 3 && start > 0;) {
        --start;
        if ((static_cast<unsigned char>(line[start]) & 0xC0) != 0x80) ++taken;
    }
    std::string out;
    for (char c : line.substr(start)) {
        // Spaces and tabs are dropped, so an end of "G9 " gives "G9" and a blank end gives empty
        // text, which the caller turns into "-".
        if (c != ' ' && c != '\t') out += c;
    }
    return out;
}

std::vector<WamoSubmissionRow> summarize_wamo_submissions(const ItemsBySubmission& items_by_submission,
                                                          const ObservationsByLine& observations_by_line) {
    std::vector<WamoSubmissionRow> rows;
    rows.reserve(items_by_submission.size());
    // Rows follow the order of items_by_submission; the empty identifier gives a row named "-".
    for (const auto& [submission_id, items] : items_by_submission) {
        WamoSubmissionRow row;
        row.submission_id = or_dash(submission_id);
        row.count = static_cast<long>(items.size());
        std::optional<PreciseInstant> earliest;
        std::set<std::string> blocks;
        std::vector<double> residuals;
        for (const WamoReportItem& item : items) {
            // For each row, this collects the earliest submission time and the distinct block ids,
            // and counts stations, statuses and references over every item.
            if (item.submitted_instant) keep_min(earliest, *item.submitted_instant);
            if (!item.block_id.empty()) blocks.insert(item.block_id);
            row.stations.add(item.station);
            row.statuses.add(item.status);
            row.refs.add(item.ref);
            if (item.residual) residuals.push_back(*item.residual);
            // For lines found in the MPEC, the observation times are compared as ISO text to get
            // the row's first and last observation; items whose line is not in the MPEC add
            // nothing here.
            const auto found = observations_by_line.find(item.line);
            if (found != observations_by_line.end()) {
                const std::string observed = iso_text(precise(found->second->observed_at).value());
                keep_min(row.first_observed, observed);
                keep_max(row.last_observed, observed);
            }
        }
        if (earliest) row.submitted = iso_text(*earliest);
        // block_ids comes from the set, so it is sorted and free of duplicates; the report shows
        // its first element.
        row.block_ids.assign(blocks.begin(), blocks.end());
        row.rms = rms_of(residuals);
        rows.push_back(std::move(row));
    }
    return rows;
}

WamoReportText format_wamo_report(const CacheRecord& record, const std::filesystem::path& page_path,
                                  const std::vector<ObservationRecord>& observations, const Json& payload,
                                  std::optional<std::string> now) {
    ObservationsByLine by_line;
    // emplace keeps the first observation of a repeated line. The map holds pointers into
    // observations, which outlives it within this call.
    for (const ObservationRecord& observation : observations) by_line.emplace(observation.line, &observation);

    // Items, and the lines WAMO matched.
    std::vector<WamoReportItem> items;
    std::set<std::string> matched_lines;
    // Matched lines come from the raw groups, not from the visited entries. A line with a
    // non-empty list counts as matched even when none of its entries is a map and no item is made
    // for it.
    const Json* found = payload.is_object() && payload.contains("found") ? &payload["found"] : nullptr;
    if (found && found->is_array()) {
        for (const Json& group : *found) {
            if (!group.is_object()) continue;
            for (const auto& [line, entries] : group.items()) {
                if (entries.is_array() && !entries.empty()) matched_lines.insert(line);
            }
        }
    }
    for_each_found_entry(payload, [&](const std::string& line, const Json& entry) {
        WamoReportItem item;
        item.line = line;
        item.submission_id = entry_submission_identifier(entry);
        item.block_id = entry_text(entry, "submission_block_id");
        // The time comes from submission_id, or from submission_block_id when that is missing,
        // through the same parser that latest_submission_from_wamo_payload uses.
        item.submitted_instant = parse_submission_time(item.submission_id);
        if (item.submitted_instant) item.submitted = iso_text(*item.submitted_instant);
        const auto observation = by_line.find(line);
        // A line found in the MPEC takes its station, observation time and residual from the
        // observation. Otherwise the station is cut from the line's last three characters, and
        // time and residual stay absent.
        if (observation != by_line.end()) {
            item.station = or_dash(observation->second->station);
            item.observed = iso_text(precise(observation->second->observed_at).value());
            item.residual = observation->second->residual_norm;
        } else {
            item.station = or_dash(line_end_station(line));
        }
        item.status = or_dash(entry_text(entry, "status"));
        item.ref = or_dash(entry_text(entry, "ref"));
        item.iau_desig = or_dash(entry_text(entry, "iau_desig"));
        items.push_back(std::move(item));
    });

    Counter statuses, stations, refs;
    ItemsBySubmission by_submission;
    std::optional<PreciseInstant> first_submission, last_submission;
    for (const WamoReportItem& item : items) {
        statuses.add(item.status);
        stations.add(item.station);
        refs.add(item.ref);
        // Items are grouped by identical submission identifier in first-seen order; every item
        // without an identifier lands in one shared group keyed by empty text.
        auto group = std::find_if(by_submission.begin(), by_submission.end(),
                                  [&](const auto& pair) { return pair.first == item.submission_id; });
        if (group == by_submission.end()) {
            by_submission.emplace_back(item.submission_id, std::vector<WamoReportItem>{});
            group = std::prev(by_submission.end());
        }
        group->second.push_back(item);
        // Items whose identifier has no readable time take no part in the first and last
        // submission.
        if (item.submitted_instant) {
            keep_min(first_submission, *item.submitted_instant);
            keep_max(last_submission, *item.submitted_instant);
        }
    }
    std::vector<WamoSubmissionRow> rows = summarize_wamo_submissions(by_submission, by_line);
    // Both sorts are stable and compare the time text. Rows or items without a time therefore come
    // first, and equal times keep the answer's order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.submitted < b.submitted; });
    std::stable_sort(items.begin(), items.end(), [](const WamoReportItem& a, const WamoReportItem& b) {
        // Ties on submission time are broken by station, then by observation time.
        return std::tie(a.submitted, a.station, a.observed) < std::tie(b.submitted, b.station, b.observed);
    });

    std::optional<PreciseInstant> first_observation, last_observation;
    std::set<std::string> codes;
    // The observation range and the station codes cover every MPEC observation, matched or not;
    // empty station codes are left out.
    for (const ObservationRecord& observation : observations) {
        keep_min(first_observation, precise(observation.observed_at).value());
        keep_max(last_observation, precise(observation.observed_at).value());
        if (!observation.station.empty()) codes.insert(observation.station);
    }
    const auto instant_text = [](const std::optional<PreciseInstant>& instant) {
        return instant ? iso_text(*instant) : std::string("-");
    };
    std::optional<PreciseInstant> publication;
    // Without a publication time, the line for publication minus last submission prints "-".
    if (record.publication_datetime) publication = parse_iso_datetime_precise(*record.publication_datetime);

    // The MPEC's lines that WAMO answered with at least one entry count as matched.
    std::vector<std::string> unmatched;
    for (const ObservationRecord& observation : observations) {
        // Unmatched lines keep MPEC order, and a repeated line is listed once per occurrence.
        if (!matched_lines.contains(observation.line)) unmatched.push_back(observation.line);
    }

    std::vector<std::string> lines;
    const auto add = [&lines](std::string line) { lines.push_back(std::move(line)); };
    add(tr("WAMO report for MPEC"));
    add(RULE_DOUBLE);
    // A given now replaces the local clock in the header, so the same input gives the same text.
    add(trf("Generated: {}", now ? *now : local_now_text()));
    add("MPEC: " + record.mpec);
    add(trf("Object: {}", record.object_name));
    add("Temp: " + or_dash(joined(record.temp_designations, ", ")));
    add(trf("Publication: {}", format_datetime(record.publication_datetime)));
    add(trf("Cached MPEC file: {}", display_path(page_path)));
    add(trf("WAMO cache: {}", display_path(wamo_cache_path(record.mpec, WAMO_SCOPE_ALL))));
    add("");
    add(tr("Input to WAMO"));
    add(RULE_SINGLE);
    add(trf("MPC 80-column observation lines sent: {}", observations.size()));
    add(trf("First observation: {}", instant_text(first_observation)));
    add(trf("Last observation: {}", instant_text(last_observation)));
    add(trf("Station codes: {}", or_dash(joined(std::vector<std::string>(codes.begin(), codes.end()), ", "))));
    add("");
    add(tr("WAMO answer summarised"));
    add(RULE_SINGLE);
    // This counts the groups of the found list, including any that are not maps.
    add(trf("found groups: {}", answer_list_size(payload, "found")));
    // The matched count is observations minus unmatched, so a repeated line counts once per
    // occurrence on both sides; for example, 12 lines with 2 unmatched print 10 / 12.
    add(trf("matched observation lines: {} / {}", observations.size() - unmatched.size(),
                    observations.size()));
    add(fmt::format("malformed: {}", answer_list_size(payload, "malformed")));
    add(fmt::format("not_found: {}", answer_list_size(payload, "not_found")));
    add(trf("Submission blocks: {}", rows.size()));
    add(trf("First submission: {}", instant_text(first_submission)));
    add(trf("Last submission: {}", instant_text(last_submission)));
    add(trf("First submission minus first observation: {}", format_hours_between(first_submission, first_observation)));
    add(trf("Last submission minus last observation: {}", format_hours_between(last_submission, last_observation)));
    add(trf("Publication minus last submission: {}", format_hours_between(publication, last_submission)));
    add("");
    add(tr("Status codes"));
    add(counter_lines(statuses));
    add("");
    add(tr("Stations among the WAMO matches"));
    add(counter_lines(stations));
    add("");
    add(tr("References"));
    add(counter_lines(refs));
    add("");
    add(tr("Submission blocks in time order"));
    add(RULE_SINGLE);
    if (rows.empty()) {
        add(tr("No submission blocks found."));
    } else {
        add(fmt::format("{} {} {} {} {}  {}", pad_right(tr_ctx("column", "Submission"), 22), pad_left("Obs", 4),
                        pad_right(tr_ctx("column", "Stations"), 18), pad_right(tr_ctx("column", "Status"), 14),
                        pad_left("RMS", 7), tr_ctx("column", "Block")));
        for (const WamoSubmissionRow& row : rows) {
            // The block column shows the smallest block id of the row, or its submission
            // identifier when no entry had a block id.
            const std::string block = row.block_ids.empty() ? row.submission_id : row.block_ids.front();
            add(fmt::format("{} {} {} {} {}  {}", pad_right(format_datetime(row.submitted), 22),
                            pad_left(std::to_string(row.count), 4), pad_right(counter_cell(row.stations), 18),
                            pad_right(counter_cell(row.statuses), 14), pad_left(decimals3(row.rms), 7), block));
        }
    }
    add("");
    add(tr("Single WAMO matches"));
    add(RULE_SINGLE);
    // TRANSLATORS: column headings of the WAMO report: observation time (22 characters), station (3),
    // status (2), designation (10), reference (15).
    add(fmt::format("{} {} {} {} {} {} {}", pad_right(tr_ctx("column", "Submission"), 22),
                    pad_right(tr_ctx("column", "Obs. time"), 22),
                    pad_right("Sta", 3), pad_right("St", 2), pad_right("Desig", 10), pad_right("Ref", 15),
                    tr_ctx("column", "Residual")));
    for (const WamoReportItem& item : items) {
        add(fmt::format("{} {} {} {} {} {} {}", pad_right(format_datetime(item.submitted), 22),
                        pad_right(format_datetime(item.observed), 22), pad_right(item.station, 3),
                        pad_right(item.status, 2), pad_right(item.iau_desig, 10), pad_right(item.ref, 15),
                        decimals3(item.residual)));
    }
    if (!unmatched.empty()) {
        add("");
        add(tr("MPEC observation lines that WAMO did not match"));
        add(RULE_SINGLE);
        for (std::string& line : unmatched) add(std::move(line));
    }
    for (const auto& [key, title] : {std::pair<std::string_view, std::string_view>{"malformed", "Malformed"},
                                     std::pair<std::string_view, std::string_view>{"not_found", "Not found"}}) {
        // The malformed and not_found lists get their own section only when they are non-empty
        // lists, which also means payload.at finds the key.
        if (answer_list_size(payload, key) == 0) continue;
        add("");
        add(std::string(title));
        add(RULE_SINGLE);
        add(dump_pretty(payload.at(std::string(key))));
    }
    add("");
    add(tr("Raw answer excerpt"));
    add(RULE_SINGLE);
    add(std::string(first_chars(dump_pretty(payload), RAW_EXCERPT_CHARS)));

    WamoReportText result;
    result.text = joined(lines, "\n") + "\n";
    // The latest submission over all items is handed back as ISO text; build_wamo_report stores it
    // in the record when present.
    if (last_submission) result.last_submission = iso_text(*last_submission);
    return result;
}

}  // namespace orvanta
