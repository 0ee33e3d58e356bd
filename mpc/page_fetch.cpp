#include "mpc/page_fetch.hpp"

#include <fmt/format.h>

#include <chrono>
#include <thread>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "mpc/http_client.hpp"

namespace orvanta {

std::string fetch_text(const std::string& url, double timeout_seconds, int retries) {
    HttpRequest request;
    request.url = url;
    request.timeout = std::chrono::milliseconds(static_cast<long>(timeout_seconds * 1000.0));
    std::string last_error;
    for (int attempt = 0; attempt <= retries; ++attempt) {
        try {
            const HttpResponse response = http_request(request);
            return decode_body(response);
        } catch (const std::exception& error) {
            last_error = error.what();
        }
        if (attempt < retries) {
            std::this_thread::sleep_for(std::chrono::duration<double>(0.8 + 0.7 * attempt));
        }
    }
    throw OrvantaError(fmt::format("Konnte URL nicht laden: {} ({})", url, last_error));
}

std::string fetch_text_cached(const std::string& url, const std::filesystem::path& cache_path, bool immutable,
                              const LogFn& log, double timeout_seconds, int retries) {
    ensure_cache_dirs();
    if (immutable && std::filesystem::exists(cache_path)) {
        std::string text = read_text_file(cache_path);
        log(fmt::format("Cache gelesen: {}", relative_to_root(cache_path)));
        return text;
    }
    std::string text = fetch_text(url, timeout_seconds, retries);
    write_file_atomic(cache_path, text);
    log(fmt::format("Cache geschrieben: {}", relative_to_root(cache_path)));
    return text;
}

}  // namespace orvanta
