#pragma once
// Fetching MPC pages with retries, and the raw page cache.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/log.hpp"
#include "core/translate.hpp"

namespace orvanta {

// TRANSLATORS: an error: the address, then the reason (an HTTP status or a network error).
inline constexpr const char* URL_NOT_LOADED_ERROR = N_("Could not load URL: {} ({})");

// GET with the User-Agent and Accept headers, compressed answers welcome, redirects followed; up
// to retries + 1 attempts with waits of 0.8 + 0.7 * attempt seconds between them. A 429 or 503
// with a Retry-After waits as long as it asks, when that is longer, up to a minute
// (MAX_RETRY_AFTER_SECONDS); a server that asks for more gets no further attempt. The body is
// decoded by the answer's charset (ISO-8859-1 when none is named). Throws OrvantaError
// "Konnte URL nicht laden: {url} ({last_error})" when every attempt failed.
std::string fetch_text(const std::string& url, double timeout_seconds = 30.0, int retries = 2);

// The page from the cache file when `immutable` and the file exists ("Cache gelesen: {path}"),
// otherwise fetched, written to the cache file in UTF-8 ("Cache geschrieben: {path}") and
// returned. A failed fetch leaves an existing copy untouched and throws; a cache file that
// cannot be written throws the operating-system error.
// Pages that are not immutable are fetched every time, but politely: the ETag / Last-Modified of
// the last answer are kept beside the copy (raw_copy_validators.hpp) and the request asks for the
// page only if it changed. A "304 Not Modified" is served from the copy with the same text, log
// line and files as a fetch; without a copy that belongs to the validators the request asks
// without condition.
std::string fetch_text_cached(const std::string& url, const std::filesystem::path& cache_path, bool immutable = false,
                              const LogFn& log = log_noop, double timeout_seconds = 30.0, int retries = 2);

}  // namespace orvanta
