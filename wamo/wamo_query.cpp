/*
 * Builds the WAMO request from observation lines, sends it, reads the answer and keeps it in one
 * cache file per MPEC and scope. query_wamo looks for the cache file first and asks WAMO only when
 * the file is missing. Both the cached and the fresh path go through parse_answer_object, so
 * either answer must be a JSON object before it is used.
 */
#include "wamo/wamo_query.hpp"

#include <fmt/format.h>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/settings.hpp"
#include "core/translate.hpp"
#include "wamo/wamo_answer.hpp"

namespace orvanta {

namespace {

void append_name_part(std::string& name, std::string_view part) {
    for (char c : part) {
        // Only ASCII letters, digits and dots stay; every other byte becomes '_', including '-'
        // and each byte of a multi-byte character. For example, 2026-K12 gives 2026_K12.
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.';
        name += keep ? c : '_';
    }
}

// Reads JSON text that must hold an object; `what` names the source in the error.
Json parse_answer_object(std::string_view text, std::string_view what) {
    Json value;
    try {
        value = parse_json(text);
    } catch (const nlohmann::json::parse_error& error) {
        // The library's parse error becomes an OrvantaError that names the source and the byte
        // position.
        throw OrvantaError(
            // TRANSLATORS: {} names the source ("The WAMO answer", "The WAMO cache file ..."), then a byte position.
            trf("{} is not valid JSON (error at character {}).", what, error.byte));
    }
    if (!value.is_object()) throw OrvantaError(trf("{} is not a JSON object.", what));
    return value;
}

}  // namespace

std::string wamo_cache_file_name(std::string_view mpec, std::string_view scope) {
    std::string name;
    append_name_part(name, mpec);
    if (!scope.empty()) {
        name += '_';
        append_name_part(name, scope);
    }
    name += ".json";
    return name;
}

std::filesystem::path wamo_cache_path(std::string_view mpec, std::string_view scope) {
    return at_root(WAMO_CACHE_DIR) / wamo_cache_file_name(mpec, scope);
}

HttpRequest wamo_request(std::span<const ObservationRecord> observations) {
    Json lines = Json::array();
    for (const ObservationRecord& observation : observations) lines.push_back(observation.line);
    HttpRequest request;
    request.method = "GET";
    request.url = wamo_api_url();
    request.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json"}};
    // The lines are dumped on one line; invalid UTF-8 is replaced instead of making dump throw.
    request.body = lines.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    request.timeout = WAMO_TIMEOUT;
    return request;
}

Json read_wamo_answer(const HttpResponse& response) {
    return parse_answer_object(decode_body(response, "utf-8"), tr("The WAMO answer"));
}

Json fetch_wamo_answer(const HttpRequest& request) {
    return read_wamo_answer(http_request(request));
}

Json query_wamo(std::string_view mpec, std::span<const ObservationRecord> observations, const LogFn& log,
                std::string_view scope) {
    if (observations.empty()) return empty_wamo_answer();
    const auto path = wamo_cache_path(mpec, scope);
    // An existing file is used as it is, whatever observations are passed now; a file that is not
    // a JSON object throws and does not lead to a new request.
    if (std::filesystem::exists(path)) {
        log(trf("Cache read: {}", relative_to_root(path)));
        return parse_answer_object(read_file_bytes(path),
                                   trf("The WAMO cache file {}", relative_to_root(path)));
    }
    Json answer = fetch_wamo_answer(wamo_request(observations));
    // The file is written only after the answer has been read as a JSON object, so a failed
    // request or a bad answer leaves no cache file.
    write_json_file(path, answer);
    log(trf("Cache written: {}", relative_to_root(path)));
    return answer;
}

}  // namespace orvanta
