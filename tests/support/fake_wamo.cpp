/*
 * Builds the WAMO handler for the fake server and the pieces its tables are filled with. The
 * handler reads a JSON array of lines from a GET body and sorts each line into "found",
 * "malformed" or "not_found". It decides from the tables in FakeWamoData, or else from its
 * synthesise callback, and answers in one JSON object. malformed_message and wamo_entry produce
 * the message texts and the entries those tables hold.
 */
#include "tests/support/fake_wamo.hpp"

#include <atomic>

namespace orvanta::testing {

std::string malformed_message(const std::string& line) {
    return "Note that one or more of your lines including \"" + line +
           "\" could not be parsed as an obsid, trksub, submission_id, or submission_block_id.";
}

Handler fake_wamo(FakeWamoData data) {
    return [data = std::move(data)](const FakeRequest& request) {
        if (request.method != "GET") return FakeResponse::error(400, "Bad Request");
        Json lines;
        try {
            lines = parse_json(request.body);
        } catch (const std::exception&) {
            return FakeResponse::error(400, "Bad Request");
        }
        if (!lines.is_array()) return FakeResponse::error(400, "Bad Request");
        Json answer = {{"found", Json::array()}, {"malformed", Json::array()}, {"not_found", Json::array()}};
        // Each line is checked in a fixed order: known entries first, then malformed, then
        // not_found. A line listed in more than one table is therefore answered by the first table
        // that holds it.
        for (const Json& line : lines) {
            // One element that is not a string rejects the whole request with 400, even if earlier
            // lines were already sorted.
            if (!line.is_string()) return FakeResponse::error(400, "Bad Request");
            const std::string text = line.get<std::string>();
            if (const auto it = data.entries_by_line.find(text); it != data.entries_by_line.end()) {
                Json group = Json::object();
                group[text] = it->second;
                answer["found"].push_back(group);
            } else if (data.malformed.count(text) != 0) {
                answer["malformed"].push_back(Json::array({text, malformed_message(text)}));
            } else if (data.not_found.count(text) != 0 || !data.synthesise) {
                answer["not_found"].push_back(text);
            } else if (Json made_up = data.synthesise(text); made_up.is_array() && !made_up.empty()) {
                Json group = Json::object();
                group[text] = std::move(made_up);
                answer["found"].push_back(group);
            } else if (made_up.is_string()) {
                answer["malformed"].push_back(Json::array({text, made_up}));
            } else {
                answer["not_found"].push_back(text);
            }
        }
        // The dump is compact and keeps non-ASCII as is. The replace handler substitutes invalid
        // UTF-8 in a line instead of throwing, so a broken line still gets an answer.
        return FakeResponse::json(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    };
}

Json wamo_entry(const std::string& obs80, const std::string& submission_id, const std::string& submission_block_id,
                const std::string& status, const std::string& ref, const std::string& iau_desig) {
    // The counter is shared by every call in the process, so obsids are "Fake1", "Fake2" and so on
    // in call order. They are unique within a run but depend on which test ran first.
    static std::atomic<int> counter{0};
    Json entry = Json::object();
    entry["iau_desig"] = iau_desig;
    entry["input_type"] = "obs80";
    entry["obs80"] = obs80;
    entry["obsid"] = "Fake" + std::to_string(++counter);
    entry["obssubid"] = nullptr;
    entry["ref"] = ref;
    entry["status"] = status;
    entry["status_decoded"] = obs80 + " has status " + status + ".";
    entry["submission_block_id"] = submission_block_id;
    entry["submission_id"] = submission_id;
    return entry;
}

}  // namespace orvanta::testing
