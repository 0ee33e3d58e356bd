#pragma once
// Fetching MPC pages with retries, and the raw page cache.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/log.hpp"

namespace orvanta {

// GET with HTTP_HEADERS, redirects followed; up to retries + 1 attempts with waits of
// 0.8 + 0.7 * attempt seconds between them. The body is decoded by the answer's charset
// (ISO-8859-1 when none is named). Throws OrvantaError
// "Konnte URL nicht laden: {url} ({last_error})" when every attempt failed.
std::string fetch_text(const std::string& url, double timeout_seconds = 30.0, int retries = 2);

// The page from the cache file when `immutable` and the file exists ("Cache gelesen: {path}"),
// otherwise fetched, written to the cache file in UTF-8 ("Cache geschrieben: {path}") and
// returned. A failed fetch leaves an existing copy untouched and throws; a cache file that
// cannot be written throws the operating-system error.
std::string fetch_text_cached(const std::string& url, const std::filesystem::path& cache_path, bool immutable = false,
                              const LogFn& log = log_noop, double timeout_seconds = 30.0, int retries = 2);

}  // namespace orvanta
