#pragma once
// Reading a WAMO answer: "found" is a list of groups, each a map from an observation line (as it
// was sent) to a list of entries. Groups and entries that are not maps are skipped wherever the
// answer is read.
#include <functional>
#include <string>
#include <string_view>

#include "core/json_io.hpp"

namespace orvanta {

// The answer without a request: "found", "malformed" and "not_found" all empty.
Json empty_wamo_answer();

// Calls `visit` with (observation line, entry) for every map entry of every map group of
// "found", in the order of the answer. Anything else in the answer is ignored.
void for_each_found_entry(const Json& answer, const std::function<void(const std::string&, const Json&)>& visit);

// The text of an entry's key, or empty text when the key is missing, null or not a text.
std::string entry_text(const Json& entry, std::string_view key);

// The submission identifier of an entry: "submission_id", or "submission_block_id" where that
// is missing or empty; empty text when neither is there.
std::string entry_submission_identifier(const Json& entry);

// Length of a list of the answer ("found", "malformed", "not_found"); 0 when missing or no list.
size_t answer_list_size(const Json& answer, std::string_view key);

}  // namespace orvanta
