/*
 * Helpers that read a WAMO answer without throwing. Each one checks the JSON kind before use, so a
 * missing key or a value of the wrong kind gives empty text, 0 or no visit instead of an
 * exception.
 */
#include "wamo/wamo_answer.hpp"

namespace orvanta {

Json empty_wamo_answer() {
    Json answer = Json::object();
    answer["found"] = Json::array();
    answer["malformed"] = Json::array();
    answer["not_found"] = Json::array();
    return answer;
}

void for_each_found_entry(const Json& answer, const std::function<void(const std::string&, const Json&)>& visit) {
    if (!answer.is_object()) return;
    const auto found = answer.find("found");
    if (found == answer.end() || !found->is_array()) return;
    for (const Json& group : *found) {
        if (!group.is_object()) continue;
        // Each key of a group is an observation line and is handed to visit with every map entry
        // in its list; values that are not lists are skipped.
        for (auto line = group.begin(); line != group.end(); ++line) {
            if (!line->is_array()) continue;
            for (const Json& entry : *line) {
                if (entry.is_object()) visit(line.key(), entry);
            }
        }
    }
}

std::string entry_text(const Json& entry, std::string_view key) {
    if (!entry.is_object()) return {};
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return {};
    // Only JSON strings are returned; a number or null under the key gives empty text.
    return it->get<std::string>();
}

std::string entry_submission_identifier(const Json& entry) {
    std::string identifier = entry_text(entry, "submission_id");
    // An empty submission_id counts as missing, so the block id is used in that case too.
    if (identifier.empty()) identifier = entry_text(entry, "submission_block_id");
    return identifier;
}

size_t answer_list_size(const Json& answer, std::string_view key) {
    if (!answer.is_object()) return 0;
    const auto it = answer.find(key);
    if (it == answer.end() || !it->is_array()) return 0;
    return it->size();
}

}  // namespace orvanta
