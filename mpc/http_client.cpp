/*
 * Sends HTTP requests through libcurl and turns each answer into an HttpResponse or an HttpError.
 * perform sets options on the session's reused handle. on_body fills the body through a BodySink
 * that enforces the size limit, while on_header records the reason phrase and selected headers
 * into the same response. After the transfer, perform resets the options that pointed at its
 * locals, then maps libcurl failures and statuses of 400 and above to HttpError. global_init runs
 * before any handle is created, and charset_of, decode_body and form_encode are stateless helpers
 * around requests and answers.
 */
#include "mpc/http_client.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <mutex>

#include "core/constants.hpp"
#include "core/settings.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// call_once makes libcurl's global setup run a single time, even when sessions are built on
// several threads at once.
void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Collects the (decompressed) body up to its limit; a longer one ends the transfer at once, so a
// small compressed answer that unpacks to gigabytes never reaches memory.
struct BodySink {
    std::string* body = nullptr;
    size_t limit = 0;
    bool over_limit = false;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t length = size * count;
    // Remaining room without unsigned underflow: min keeps it at 0 once the body reaches the
    // limit. With limit 10 and 8 bytes stored, a 3-byte chunk is refused and a 2-byte one is
    // taken.
    if (length > sink->limit - std::min(sink->limit, sink->body->size())) {
        sink->over_limit = true;
        return 0;  // not all taken: libcurl ends the transfer with CURLE_WRITE_ERROR
    }
    sink->body->append(data, length);
    return length;
}

// Keeps the reason phrase and the headers of the latest answer (redirects send several).
size_t on_header(char* data, size_t size, size_t count, void* user) {
    const std::string_view line(data, size * count);
    auto* response = static_cast<HttpResponse*>(user);
    // Each status line starts a new answer, and a redirect brings one, so the kept headers are
    // reset and only those of the last answer remain.
    if (line.rfind("HTTP/", 0) == 0) {
        const size_t first_space = line.find(' ');
        const size_t second_space = first_space == std::string_view::npos ? first_space : line.find(' ', first_space + 1);
        // Everything after the second blank: "HTTP/1.1 404 Not Found" gives "Not Found"; a status
        // line without a phrase gives empty.
        response->reason =
            second_space == std::string_view::npos ? std::string() : std::string(trim(line.substr(second_space + 1)));
        response->etag.clear();
        response->last_modified.clear();
        response->retry_after.clear();
        response->content_encoding.clear();
        return size * count;
    }
    const size_t colon = line.find(':');
    // Lines without a colon, such as the blank line that ends the headers, are skipped.
    if (colon == std::string_view::npos) return size * count;
    // Names are compared in lower case; a header sent twice keeps its last value.
    const std::string name = to_lower_ascii(trim(line.substr(0, colon)));
    const std::string value(trim(line.substr(colon + 1)));
    if (name == "etag") {
        response->etag = value;
    } else if (name == "last-modified") {
        response->last_modified = value;
    } else if (name == "retry-after") {
        response->retry_after = value;
    } else if (name == "content-encoding") {
        response->content_encoding = value;
    }
    // The full length must be returned; any other count makes libcurl abort the transfer.
    return size * count;
}

// "64 MiB", or the bytes for limits below one MiB.
std::string size_text(size_t bytes) {
    constexpr size_t MIB = size_t{1024} * 1024;
    // Only whole MiB print as MiB: 64 MiB gives "64 MiB", while 1.5 MiB is given in bytes.
    return bytes >= MIB && bytes % MIB == 0 ? fmt::format("{} MiB", bytes / MIB) : fmt::format("{} Bytes", bytes);
}

std::string lower(std::string_view text) { return to_lower_ascii(text); }

}  // namespace

struct HttpSession::Impl {
    CURL* handle = nullptr;
};

HttpSession::HttpSession() : impl_(std::make_unique<Impl>()) {
    global_init();
    impl_->handle = curl_easy_init();
    if (impl_->handle == nullptr) throw HttpError(tr("libcurl could not be started"), 0);
    curl_easy_setopt(impl_->handle, CURLOPT_COOKIEFILE, "");  // cookie engine on, in memory only
}

HttpSession::~HttpSession() {
    if (impl_ && impl_->handle != nullptr) curl_easy_cleanup(impl_->handle);
}

HttpResponse HttpSession::perform(const HttpRequest& request) {
    CURL* curl = impl_->handle;
    HttpResponse response;
    char error_buffer[CURL_ERROR_SIZE] = {0};

    // Fixed headers first; the request's own replace those of the same name.
    Headers headers{{"User-Agent", user_agent()}, {"Accept", std::string(HTTP_ACCEPT)}};
    // Names match case-insensitively and every fixed header of that name is overwritten, so a
    // request header "user-agent" replaces "User-Agent".
    for (const auto& [name, value] : request.headers) {
        bool replaced = false;
        for (auto& header : headers) {
            if (lower(header.first) == lower(name)) {
                header.second = value;
                replaced = true;
            }
        }
        if (!replaced) headers.emplace_back(name, value);
    }
    curl_slist* header_list = nullptr;
    for (const auto& [name, value] : headers) {
        // curl_slist_append copies the string, so the temporary from fmt::format may end right
        // away; the list is freed after the transfer.
        header_list = curl_slist_append(header_list, fmt::format("{}: {}", name, value).c_str());
    }
    // libcurl would add "Expect: 100-continue" to larger bodies; the servers here do not need it.
    header_list = curl_slist_append(header_list, "Expect:");

    // The handle is reused across calls, so every option that varies is set again here; otherwise
    // settings from an earlier request would persist.
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, header_list);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
    // One limit for the whole transfer, redirects included.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    // libcurl then uses no signals for its timeouts, which is needed when it runs outside the main
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Links come from outside pages: only web addresses, also after redirects.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
    // "": every compression this libcurl can undo is offered, and the body arrives decompressed.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // sink and response live in this frame; libcurl uses their addresses only during
    // curl_easy_perform below.
    BodySink sink{&response.body, request.max_body_bytes};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response);
    if (request.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // Clears any custom method left on the handle by an earlier request.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    } else if (request.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        // A GET with a body: curl sends the body when asked for the method by name.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.body.empty() ? nullptr : "GET");
    } else {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (!request.body.empty()) {
        // The explicit size lets the body contain zero bytes; the data is read from request.body
        // during the transfer.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }

    const CURLcode code = curl_easy_perform(curl);
    // The header list is freed, and the options pointing at it, at error_buffer and at the body
    // are reset, so a later call on this handle never reaches freed or ended memory.
    curl_slist_free_all(header_list);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);

    // A refused chunk surfaces as CURLE_WRITE_ERROR; over_limit tells it apart from other write
    // errors.
    if (code == CURLE_WRITE_ERROR && sink.over_limit) {
        throw HttpError(trf("Answer too large: more than {} (unpacked); transfer aborted",
                                    size_text(request.max_body_bytes)),
                        0);
    }
    if (code == CURLE_BAD_CONTENT_ENCODING) {
        // The detailed buffer text is preferred over libcurl's generic message.
        const std::string detail = error_buffer[0] != '\0' ? std::string(error_buffer) : curl_easy_strerror(code);
        throw HttpError(trf("Answer unreadable: compressed according to Content-Encoding \"{}\", but it cannot be "
                                    "unpacked ({})",
                                    response.content_encoding, detail),
                        0);
    }
    if (code != CURLE_OK) {
        const std::string detail = error_buffer[0] != '\0' ? std::string(error_buffer) : std::string();
        std::string message = curl_easy_strerror(code);
        // The buffer detail is appended only when it adds something to the generic message.
        if (!detail.empty() && detail != message) message += ": " + detail;
        throw HttpError(message, 0);
    }
    // Status of the final answer after redirects.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    char* content_type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &content_type);
    if (content_type != nullptr) response.content_type = content_type;
    char* effective_url = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective_url);
    if (effective_url != nullptr) response.effective_url = effective_url;
    // Statuses below 400, 304 included, return normally.
    if (response.status >= 400) {
        std::string message = fmt::format("HTTP {}", response.status);
        if (!response.reason.empty()) message += " " + response.reason;
        // Retry-After travels with the error so a caller can wait as the server asks.
        throw HttpError(message, response.status, response.retry_after);
    }
    return response;
}

HttpResponse http_request(const HttpRequest& request) {
    // A fresh handle per call, so no cookies carry over from other requests.
    HttpSession session;
    return session.perform(request);
}

std::string charset_of(std::string_view content_type) {
    size_t pos = 0;
    // Each ';' starts a parameter, and the media type before the first one is never examined:
    // "text/html; Charset="UTF-8"" gives "UTF-8".
    while ((pos = content_type.find(';', pos)) != std::string_view::npos) {
        ++pos;
        std::string_view parameter = content_type.substr(pos);
        parameter = parameter.substr(0, parameter.find(';'));
        parameter = trim(parameter);
        const size_t equals = parameter.find('=');
        if (equals == std::string_view::npos) continue;
        if (lower(trim(parameter.substr(0, equals))) != "charset") continue;
        std::string_view value = trim(parameter.substr(equals + 1));
        // Quotes are removed only when both ends match.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return {};
}

std::string decode_body(const HttpResponse& response, std::string_view default_charset) {
    std::string charset = charset_of(response.content_type);
    if (charset.empty()) charset = default_charset;
    return decode_to_utf8(response.body, charset);
}

std::string form_encode(const Headers& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        // Name and value are encoded alike; the '=' follows only the name.
        for (const std::string* part : {&name, &value}) {
            for (char c : *part) {
                const auto byte = static_cast<unsigned char>(c);
                if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == '~') {
                    out += c;
                } else if (c == ' ') {
                    out += '+';
                } else {
                    // Formatting the unsigned byte gives "%C3", not a negative number.
                    out += fmt::format("%{:02X}", byte);
                }
            }
            if (part == &name) out += '=';
        }
    }
    return out;
}

}  // namespace orvanta
