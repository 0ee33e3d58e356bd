#include "mpc/page_fetch.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/timestamps.hpp"
#include "core/translate.hpp"
#include "core/write_if_changed.hpp"
#include "mpc/http_client.hpp"
#include "mpc/raw_copy_validators.hpp"
#include "mpc/retry_after.hpp"

namespace orvanta {

namespace {

struct FetchedPage {
    std::string text;
    PageValidators validators;
    bool not_modified = false;  // a 304 to a request that asked only if changed
};

// Up to retries + 1 attempts. With `only_if_changed` the request asks for the page only if it
// changed since the server sent those validators; a 304 then ends the attempts. A 429 or 503
// with a Retry-After waits as long as the server asks (at least the usual wait), up to
// MAX_RETRY_AFTER_SECONDS; a server asking for longer gets no further attempt.
FetchedPage fetch_page(const std::string& url, double timeout_seconds, int retries,
                       const PageValidators* only_if_changed) {
    HttpRequest request;
    request.url = url;
    request.timeout = std::chrono::milliseconds(static_cast<long>(timeout_seconds * 1000.0));
    if (only_if_changed) request.headers = conditional_headers(*only_if_changed);
    std::string last_error;
    for (int attempt = 0; attempt <= retries; ++attempt) {
        double wait = 0.8 + 0.7 * attempt;
        try {
            const HttpResponse response = http_request(request);
            if (response.status == 304) {
                if (only_if_changed) return {{}, validators_of(response), true};
                throw HttpError(tr("HTTP 304 Not Modified without a conditional request"), 304);
            }
            return {decode_body(response), validators_of(response), false};
        } catch (const HttpError& error) {
            last_error = error.what();
            const bool asks_to_wait = error.status() == 429 || error.status() == 503;
            const auto asked = asks_to_wait ? retry_after_seconds(error.retry_after(), now_utc()) : std::nullopt;
            if (asked && attempt < retries) {
                if (*asked > MAX_RETRY_AFTER_SECONDS) {
                    last_error += trf("; the server asks to try again only in {:.0f} s",
                                              std::ceil(*asked));
                    break;
                }
                wait = std::max(wait, *asked);
            }
        } catch (const std::exception& error) {
            last_error = error.what();
        }
        if (attempt < retries) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    throw OrvantaError(trf(URL_NOT_LOADED_ERROR, url, last_error));
}

}  // namespace

std::string fetch_text(const std::string& url, double timeout_seconds, int retries) {
    return fetch_page(url, timeout_seconds, retries, nullptr).text;
}

std::string fetch_text_cached(const std::string& url, const std::filesystem::path& cache_path, bool immutable,
                              const LogFn& log, double timeout_seconds, int retries) {
    ensure_cache_dirs();
    if (immutable && std::filesystem::exists(cache_path)) {
        std::string text = read_text_file(cache_path);
        log(trf("Cache read: {}", relative_to_root(cache_path)));
        return text;
    }
    const auto logged_written = [&] { log(trf("Cache written: {}", relative_to_root(cache_path))); };
    if (!immutable) {
        if (auto copy = validated_copy(cache_path, url)) {
            FetchedPage page = fetch_page(url, timeout_seconds, retries, &copy->validators);
            // Not modified: the copy is the page. Should the copy have gone meanwhile, the page is
            // asked for again without condition below.
            if (page.not_modified && std::filesystem::exists(cache_path)) {
                // A 304 may bring newer validators; those it leaves out stay.
                PageValidators newest = copy->validators;
                if (!page.validators.etag.empty()) newest.etag = page.validators.etag;
                if (!page.validators.last_modified.empty()) newest.last_modified = page.validators.last_modified;
                if (newest != copy->validators) store_validators(cache_path, url, copy->text, newest);
                logged_written();
                return std::move(copy->text);
            }
            if (!page.not_modified) {
                write_file_if_changed(cache_path, page.text);
                store_validators(cache_path, url, page.text, page.validators);
                logged_written();
                return std::move(page.text);
            }
        }
    }
    FetchedPage page = fetch_page(url, timeout_seconds, retries, nullptr);
    // A list fetched again with the same text leaves its copy as it is.
    if (immutable) {
        write_file_atomic(cache_path, page.text);
    } else {
        write_file_if_changed(cache_path, page.text);
    }
    if (!immutable) store_validators(cache_path, url, page.text, page.validators);
    logged_written();
    return std::move(page.text);
}

}  // namespace orvanta
