#pragma once
// WAMO queries: which submissions carried given observation lines. Every answer is kept in a file
// of cache/wamo/ and reused for good; only clearing the cache makes the program ask again.
#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/json_io.hpp"
#include "core/log.hpp"
#include "core/records.hpp"
#include "mpc/http_client.hpp"

namespace orvanta {

inline constexpr std::chrono::milliseconds WAMO_TIMEOUT{45000};

// The scope of the query about all observation lines of an MPEC; the empty scope is the
// discovery block.
inline constexpr std::string_view WAMO_SCOPE_ALL = "all";

// cache/wamo/{id}.json, or cache/wamo/{id}_{scope}.json for a non-empty scope, where {id} is the
// MPEC identifier with "-" replaced by "_" (2026-K12 -> 2026_K12_all.json). Characters that have
// no place in a file name become "_" too, so no identifier reaches outside the folder.
std::filesystem::path wamo_cache_path(std::string_view mpec, std::string_view scope = "");
// The file name alone: 2026_K12_all.json.
std::string wamo_cache_file_name(std::string_view mpec, std::string_view scope = "");

// The request: a GET to the WAMO address carrying a JSON array of the observation lines (UTF-8),
// with "Accept" and "Content-Type" set to application/json, 45 s time-out.
HttpRequest wamo_request(std::span<const ObservationRecord> observations);

// The answer decoded by its charset (UTF-8 when none is named) and read as JSON. An answer that
// is not a JSON object throws OrvantaError.
Json read_wamo_answer(const HttpResponse& response);

// Sends the request once (no retry) and reads the answer; network errors, time-outs and HTTP
// error statuses throw HttpError.
Json fetch_wamo_answer(const HttpRequest& request);

// WAMO's answer for the observations, from the cache file of the MPEC and scope when it exists
// ("Cache gelesen: {path}"), else asked and written to it atomically once the whole answer has
// been read ("Cache geschrieben: {path}"). No observations give the empty answer without a
// request or file. Catches nothing: request errors, answers and cache files that are not JSON
// objects reach the caller; a failed request writes no file.
Json query_wamo(std::string_view mpec, std::span<const ObservationRecord> observations, const LogFn& log = log_noop,
                std::string_view scope = "");

}  // namespace orvanta
