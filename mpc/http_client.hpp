#pragma once
// HTTP on libcurl: one request, its answer as bytes, and decoding by the answer's charset.
// fetch_text (page_fetch.hpp) adds the retries; the previous-designations client and the WAMO
// queries use the same request with their own handle, method and body. Every request offers the
// compressions libcurl can undo (Accept-Encoding), and the answer arrives decompressed.
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvanta {

using Headers = std::vector<std::pair<std::string, std::string>>;

// The largest answer body taken, counted after decompression: the MPC's largest pages are a few
// MB, so anything beyond this is a fault (or a compressed bomb) and is refused while it arrives.
inline constexpr size_t MAX_ANSWER_BYTES = size_t{64} * 1024 * 1024;

struct HttpRequest {
    std::string method = "GET";  // "GET" may carry a body too (the WAMO query)
    std::string url;
    Headers headers;              // sent after User-Agent and Accept, replacing equal names
    std::string body;             // sent when not empty
    std::chrono::milliseconds timeout{30000};
    size_t max_body_bytes = MAX_ANSWER_BYTES;  // a longer (decompressed) body ends the transfer with an error
};

struct HttpResponse {
    long status = 0;
    std::string reason;        // reason phrase of the final status line
    std::string content_type;  // the Content-Type header as sent
    std::string body;          // bytes as received, decompressed
    std::string effective_url;
    // Headers of the final answer, as sent; empty when absent.
    std::string etag;
    std::string last_modified;
    std::string retry_after;
    std::string content_encoding;
};

// A failed request: network error, time-out, a final status of 400 and above, or an answer that
// was refused (too large once decompressed, or not decompressible as its Content-Encoding says).
// The message is the failure's text ("HTTP 404 Not Found", "Timeout was reached: ...").
class HttpError : public std::runtime_error {
public:
    HttpError(const std::string& message, long status, std::string retry_after = {})
        : std::runtime_error(message), status_(status), retry_after_(std::move(retry_after)) {}
    long status() const { return status_; }  // 0 for network errors and time-outs
    // The answer's Retry-After header as sent (empty when none).
    const std::string& retry_after() const { return retry_after_; }

private:
    long status_;
    std::string retry_after_;
};

// One libcurl handle. A handle keeps its own cookie engine, so cookies set by one answer go with
// every later request of the same handle. Not shared between threads.
class HttpSession {
public:
    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // Sends the request with the User-Agent and Accept headers, follows redirects; throws
    // HttpError on failure. A 304 answer is no failure: it comes back with an empty body.
    HttpResponse perform(const HttpRequest& request);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One request on a fresh handle.
HttpResponse http_request(const HttpRequest& request);

// The "charset" parameter of a Content-Type header value; empty when there is none.
std::string charset_of(std::string_view content_type);

// The body decoded to UTF-8 by the answer's charset, else `default_charset`; undecodable bytes
// become U+FFFD, an unknown charset name decodes as ISO-8859-1.
std::string decode_body(const HttpResponse& response, std::string_view default_charset = "iso-8859-1");

// application/x-www-form-urlencoded form of the fields, in their order.
std::string form_encode(const Headers& fields);

}  // namespace orvanta
