#pragma once
// The text of a WAMO report: which submissions carried the observation lines of an MPEC, when,
// under which status, reference and designation, with the published residuals beside them.
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json_io.hpp"
#include "core/records.hpp"
#include "core/timestamps.hpp"

namespace orvanta {

// Counts in the order the keys were first met.
class Counter {
public:
    void add(const std::string& key, long count = 1);
    bool empty() const { return counts_.empty(); }
    // By count descending; equal counts keep the order of first appearance.
    std::vector<std::pair<std::string, long>> most_common() const;

private:
    std::vector<std::pair<std::string, long>> counts_;
};

// One entry of a "found" group of the answer.
struct WamoReportItem {
    std::string submitted = "-";  // timestamp text of the identifier's time, "-" if none
    std::optional<PreciseInstant> submitted_instant;
    std::string submission_id;  // "submission_id", else "submission_block_id", else empty
    std::string block_id;       // "submission_block_id", else empty
    std::string station = "-";
    std::string observed = "-";  // timestamp text of the MPEC observation, "-" if the line is none of them
    std::string status = "-";
    std::string ref = "-";
    std::string iau_desig = "-";
    std::optional<double> residual;
    std::string line;
};

// One submission among the items.
struct WamoSubmissionRow {
    std::string submitted = "-";      // earliest submitted instant of its items, "-" if none
    std::string submission_id = "-";  // "-" if empty
    std::vector<std::string> block_ids;  // distinct, non-empty, sorted
    long count = 0;
    Counter stations;
    Counter statuses;
    Counter refs;
    std::optional<std::string> first_observed;
    std::optional<std::string> last_observed;
    std::optional<double> rms;  // of the items' residuals, not rounded
};

using ItemsBySubmission = std::vector<std::pair<std::string, std::vector<WamoReportItem>>>;
using ObservationsByLine = std::map<std::string, const ObservationRecord*>;

// One row per submission id, in the order given.
std::vector<WamoSubmissionRow> summarize_wamo_submissions(const ItemsBySubmission& items_by_submission,
                                                          const ObservationsByLine& observations_by_line);

// "-" if either is absent, else format_hours of the hours from `earlier` to `later`.
std::string format_hours_between(std::optional<PreciseInstant> later, std::optional<PreciseInstant> earlier);

// "  -" for an empty counter, else "  {key}: {count}" per key, most frequent first.
std::string counter_lines(const Counter& counter);

struct WamoReportText {
    std::string text;
    std::optional<std::string> last_submission;  // timestamp text
};

// The report on the answer about all observation lines of the record's MPEC. `now` is the local
// time written as "Erzeugt" (the current time when not given).
WamoReportText format_wamo_report(const CacheRecord& record, const std::filesystem::path& page_path,
                                  const std::vector<ObservationRecord>& observations, const Json& payload,
                                  std::optional<std::string> now = std::nullopt);

// The local time as year-month-day hours:minutes:seconds.
std::string local_now_text();

// The last `count` characters of UTF-8 text with its blanks removed (the station at the end of
// an observation line).
std::string line_end_station(std::string_view line);

}  // namespace orvanta
