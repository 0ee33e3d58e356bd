#pragma once
// The latest submission time named in a stored WAMO answer, read straight from its text. Every
// record's "all" answer is read at every cache load; building the whole JSON tree of it only to
// find one time costs far more than reading the file, so the text is scanned once, checked as
// JSON on the way, and only the submission identifiers of the entries are looked at. Texts the
// scan does not take on itself (non-ASCII, \u escapes, duplicate keys on the way to an entry,
// numbers with exponents) go through the full JSON reader, so the result is always that of
// latest_submission_from_wamo_payload of the parsed answer. A NUL byte anywhere, also after a
// whole answer, makes the text no JSON on both ways.
#include <optional>
#include <string_view>

#include "core/timestamps.hpp"

namespace orvanta {

struct WamoAnswerScan {
    bool valid_json = false;               // false: the text is no JSON, nothing was read
    std::optional<PreciseInstant> latest;  // the latest submission time named, if any
    bool operator==(const WamoAnswerScan&) const = default;
};

WamoAnswerScan scan_wamo_answer_latest_submission(std::string_view text);

}  // namespace orvanta
