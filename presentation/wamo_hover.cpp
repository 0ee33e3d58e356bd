/*
 * Builds the WAMO hover text of a record from a cached WAMO answer file. wamo_payload_for_hover
 * tries the cache of all MPEC observations, then the discovery block's cache, and returns the
 * first that parses as JSON together with a label naming it. wamo_results_hover walks that
 * answer's found entries and drops repeats of the same line, submission id and status. It sorts
 * the rows by submission time and lays them out as a fixed-width table. Above the table it puts
 * the source, the report path and the answer's counts.
 */
#include "presentation/wamo_hover.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <tuple>
#include <vector>

#include "core/paths.hpp"
#include "core/translate.hpp"
#include "formatting/html_report.hpp"
#include "formatting/text_cells.hpp"
#include "formatting/value_format.hpp"
#include "wamo/submission_times.hpp"
#include "wamo/wamo_answer.hpp"
#include "wamo/wamo_query.hpp"
#include "wamo/wamo_report.hpp"
#include "wamo/wamo_report_format.hpp"

namespace orvanta {

namespace {

// Empty fields show a dash so the padded columns keep a visible value.
std::string or_dash(std::string text) { return text.empty() ? std::string("-") : text; }

struct HoverRow {
    std::string submitted;
    std::string station;
    std::string status;
    std::string block;
    std::string ref;
};

}  // namespace

std::pair<std::optional<Json>, std::string> wamo_payload_for_hover(const CacheRecord& record) {
    // Order matters: when both files exist, the all-observations cache wins over the discovery
    // block's.
    const std::pair<std::string_view, std::string_view> sources[] = {
        {WAMO_SCOPE_ALL, N_("all MPEC observations")},
        {"", N_("discovery block")},
    };
    for (const auto& [scope, label] : sources) {
        const auto path = wamo_cache_path(record.mpec, scope);
        std::error_code error;
        // The error_code overload is used, so a missing file or a failing check skips this source
        // instead of throwing.
        if (!std::filesystem::is_regular_file(path, error)) continue;
        try {
            Json payload = read_json_file(path);
            // The labels are string literals, so data() hands tr a null-terminated text.
            return {std::move(payload), fmt::format("{}: {}", tr(label.data()), display_path(path))};
        } catch (const std::exception&) {
            // unreadable or not JSON: try the next one
        }
    }
    return {std::nullopt, tr("no WAMO cache found")};
}

std::string wamo_results_hover(const CacheRecord& record) {
    const auto [payload, source] = wamo_payload_for_hover(record);
    if (!payload) return tr("WAMO results:\nNo WAMO cache found.");

    std::vector<HoverRow> rows;
    std::vector<std::tuple<std::string, std::string, std::string>> seen;
    for_each_found_entry(*payload, [&](const std::string& line, const Json& entry) {
        const std::string submission_id = entry_submission_identifier(entry);
        const std::string status = entry_text(entry, "status");
        auto key = std::make_tuple(line, submission_id, status);
        // An entry repeating the same line, submission id and status is counted once, keeping the
        // first occurrence.
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) return;
        seen.push_back(std::move(key));
        // A submission id that gives no time shows "-" in the time column.
        const auto submitted = parse_submission_time(submission_id);
        const std::string block_id = entry_text(entry, "submission_block_id");
        // The block column prefers submission_block_id and falls back to the submission id.
        rows.push_back(HoverRow{submitted ? iso_text(*submitted) : std::string("-"), or_dash(line_end_station(line)),
                                or_dash(status), or_dash(block_id.empty() ? submission_id : block_id),
                                or_dash(entry_text(entry, "ref"))});
    });
    // Rows compare by their ISO time text, which orders like the times, and rows showing "-" sort
    // before them. Stable sorting keeps the walk order among equal times.
    std::stable_sort(rows.begin(), rows.end(), [](const HoverRow& a, const HoverRow& b) { return a.submitted < b.submitted; });

    size_t line_count = 0;
    // This counts the members of every object group in "found", not the rows after dropping
    // repeats, so it can exceed the number of rows shown.
    if (payload->is_object() && payload->contains("found") && (*payload)["found"].is_array()) {
        for (const Json& group : (*payload)["found"]) {
            if (group.is_object()) line_count += group.size();
        }
    }
    const auto report = wamo_report_path(record.mpec);
    std::error_code error;
    const std::string report_text = std::filesystem::exists(report, error) ? display_path(report) : tr("not created yet");

    std::vector<std::string> lines{
        tr("WAMO results:"),
        source,
        trf("Report: {}", report_text),
        fmt::format("found={} malformed={} not_found={}", line_count, answer_list_size(*payload, "malformed"),
                    answer_list_size(*payload, "not_found")),
    };
    if (rows.empty()) {
        lines.emplace_back(tr("No found WAMO entries in the cache."));
    } else {
        lines.emplace_back("");
        // TRANSLATORS: heading of the hover's table: submission time, station, status, block, reference
        lines.push_back(fmt::format("{} {} {} {} Ref", pad_right(tr("Submission"), 22), pad_right("Sta", 3),
                                    pad_right("St", 2), pad_right("Block", 36)));
        // At most WAMO_HOVER_MAX_ROWS rows are listed. With 100 rows, 90 are listed and a closing
        // line reports 10 more.
        const size_t shown = std::min(rows.size(), static_cast<size_t>(WAMO_HOVER_MAX_ROWS));
        for (size_t i = 0; i < shown; ++i) {
            const HoverRow& row = rows[i];
            lines.push_back(fmt::format("{} {} {} {} {}", pad_right(format_datetime(row.submitted), 22),
                                        pad_right(row.station, 3), pad_right(row.status, 2),
                                        pad_right(truncate_cell(row.block, 36), 36), row.ref));
        }
        if (rows.size() > shown) {
            const size_t more = rows.size() - shown;
            lines.push_back(trf_n("... ({} more WAMO entry)", "... ({} more WAMO entries)", more, more));
        }
    }
    std::string out;
    // Lines are joined by line ends with none after the last.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

}  // namespace orvanta
