#pragma once
// The WAMO endpoint of the fake server: reads the JSON array of observation lines from the body
// of the GET and answers in the real service's shape, from a table keyed by the lines.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/json_io.hpp"
#include "tests/support/fake_server.hpp"

namespace orvanta::testing {

struct FakeWamoData {
    std::map<std::string, Json> entries_by_line;  // line -> list of entries
    std::set<std::string> malformed;              // lines answered as malformed
    std::set<std::string> not_found;              // lines answered as not found, whatever follows
    // Made-up answers for every other line: a non-empty list of entries puts the line into
    // "found", a text into "malformed" with that message, anything else into "not_found".
    // Unset: every other line is not found.
    std::function<Json(const std::string& line)> synthesise;
};

// Answers a GET whose body is a JSON array of texts: every known line becomes a one-key group of
// "found", every malformed line a [line, message] pair of "malformed", every other line goes to
// "not_found" unless `synthesise` answers it; HTTP 200 in every case, as the real service does. A request that is no GET, or
// whose body is no JSON array of texts, gets 400.
Handler fake_wamo(FakeWamoData data);

// The real service's message for a line it cannot read.
std::string malformed_message(const std::string& line);

// An entry with every key the real service sends ("obsid" and "obssubid" made up).
Json wamo_entry(const std::string& obs80, const std::string& submission_id, const std::string& submission_block_id,
                const std::string& status = "P", const std::string& ref = "", const std::string& iau_desig = "");

}  // namespace orvanta::testing
