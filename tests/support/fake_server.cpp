#include "tests/support/fake_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "core/file_io.hpp"
#include "core/text.hpp"
#include "core/text_digest.hpp"

namespace orvanta::testing {

namespace {

// Deflates in gzip form what `feed` hands over piece by piece (an empty piece ends the input).
template <typename Feed>
std::string gzip_stream(Feed feed) {
    z_stream stream{};
    // windowBits 15+16 asks zlib for a gzip wrapper instead of zlib's own; memLevel 9 is the
    // largest.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string out;
    char buffer[65536];
    for (;;) {
        const std::string_view piece = feed();
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(piece.size());
        const int flush = piece.empty() ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof(buffer);
            result = deflate(&stream, flush);
            out.append(buffer, sizeof(buffer) - stream.avail_out);
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        if (flush == Z_FINISH) break;
    }
    deflateEnd(&stream);
    return out;
}

// Names compare case-insensitively and the first one wins; an absent header and an empty value
// both give "".
std::string header_value(const std::vector<std::pair<std::string, std::string>>& headers, std::string_view lower_name) {
    for (const auto& [name, value] : headers)
        if (to_lower_ascii(name) == lower_name) return value;
    return {};
}

// "*" names every tag. Otherwise each comma-separated tag is trimmed and a weak "W/" prefix
// dropped, so `W/"a", "b"` names `"b"`; quotes are part of the comparison.
bool names_etag(const std::string& if_none_match, const std::string& etag) {
    if (trim(if_none_match) == "*") return true;
    size_t begin = 0;
    while (begin <= if_none_match.size()) {
        size_t end = if_none_match.find(',', begin);
        if (end == std::string::npos) end = if_none_match.size();
        std::string_view tag = trim(std::string_view(if_none_match).substr(begin, end - begin));
        if (tag.starts_with("W/")) tag.remove_prefix(2);
        if (tag == etag) return true;
        begin = end + 1;
    }
    return false;
}

}  // namespace

std::string gzip_compress(std::string_view bytes) {
    bool given = false;
    // The bytes are fed once, then an empty piece finishes; empty input finishes at once and
    // yields a gzip stream of nothing.
    return gzip_stream([&]() -> std::string_view {
        if (given) return {};
        given = true;
        return bytes.empty() ? std::string_view() : bytes;
    });
}

std::string gzip_of_zeros(size_t size) {
    // One 1 MiB buffer of zeros is fed again and again, so 2.5 MiB goes in as 1, 1 and 0.5 MiB and
    // then 0, which ends the stream; memory stays at 1 MiB whatever `size` is.
    const std::string zeros(size_t{1} << 20, '\0');
    size_t left = size;
    return gzip_stream([&]() -> std::string_view {
        const size_t piece = std::min(left, zeros.size());
        left -= piece;
        return std::string_view(zeros.data(), piece);
    });
}

FakeResponse FakeResponse::html(std::string body, std::string content_type) {
    FakeResponse response;
    response.body = std::move(body);
    response.content_type = std::move(content_type);
    return response;
}

FakeResponse FakeResponse::json(std::string body) {
    FakeResponse response;
    response.body = std::move(body);
    response.content_type = "application/json";
    return response;
}

FakeResponse FakeResponse::error(int status, std::string reason) {
    FakeResponse response;
    response.status = status;
    response.reason = std::move(reason);
    response.body = "<html><body>" + response.reason + "</body></html>";
    return response;
}

FakeResponse FakeResponse::redirect(const std::string& location) {
    FakeResponse response;
    response.status = 302;
    response.reason = "Found";
    response.headers.emplace_back("Location", location);
    return response;
}

FakeServer::FakeServer() : FakeServer(0) {}

// Port 0 lets the kernel pick a free port, which getsockname reads back. SO_REUSEADDR allows a
// fixed port to be bound again while old connections linger, and only the loopback address is
// bound.
FakeServer::FakeServer(int port) {
    if (port < 0 || port > 65535) throw std::runtime_error("port out of range: " + std::to_string(port));
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) throw std::runtime_error("socket failed");
    int yes = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listen_fd_, 64) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(listen_fd_);
        throw std::runtime_error("bind/listen on 127.0.0.1:" + std::to_string(port) + " failed: " + reason);
    }
    socklen_t length = sizeof(address);
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // The thread starts last, once port_ and listen_fd_ are set.
    acceptor_ = std::thread([this] { accept_loop(); });
}

FakeServer::~FakeServer() {
    // stopping_ is set first so that, when the shutdown and close make accept4 fail, the loop sees
    // it and returns instead of retrying.
    stopping_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    ::close(listen_fd_);
    if (acceptor_.joinable()) acceptor_.join();
    // Workers are moved out under the lock and joined outside it, because a running worker takes
    // mutex_ to record its request; the acceptor was joined before, so no new worker can appear.
    std::vector<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& worker : workers) worker.thread.join();
}

std::string FakeServer::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
std::string FakeServer::url(const std::string& path) const { return base_url() + path; }

// A later route for the same path replaces the earlier one; exact routes are tried before any
// prefix.
void FakeServer::route(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(handler);
}

void FakeServer::page(const std::string& path, std::string body, std::string content_type) {
    route(path, [body = std::move(body), content_type = std::move(content_type)](const FakeRequest&) {
        return FakeResponse::html(body, content_type);
    });
}

void FakeServer::serve_folder(const std::string& url_prefix, const std::filesystem::path& folder,
                              std::string content_type) {
    std::lock_guard lock(mutex_);
    // Prefixes are tried in the order added, and the first match wins. A relative path holding
    // ".." gets 404, and every file under this prefix is served with the one content type.
    prefixes_.emplace_back(url_prefix, [url_prefix, folder, content_type](const FakeRequest& request) {
        const std::string relative = request.path.substr(url_prefix.size());
        if (relative.find("..") != std::string::npos) return FakeResponse::error(404, "Not Found");
        const auto file = folder / relative;
        if (!std::filesystem::is_regular_file(file)) return FakeResponse::error(404, "Not Found");
        return FakeResponse::html(read_file_bytes(file), content_type);
    });
}

void FakeServer::fail_next(const std::string& path, int times, int status, std::string reason,
                           std::string retry_after) {
    std::lock_guard lock(mutex_);
    FakeResponse failure = FakeResponse::error(status, std::move(reason));
    if (!retry_after.empty()) failure.headers.emplace_back("Retry-After", std::move(retry_after));
    // The next `times` requests to `path` get this error before any route; a new call replaces
    // what is left of an earlier count.
    failures_[path] = {times, std::move(failure)};
}

int FakeServer::request_count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(requests_.size());
}

int FakeServer::request_count(const std::string& path) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& request : requests_) count += request.path == path ? 1 : 0;
    return count;
}

std::vector<FakeRequest> FakeServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::chrono::steady_clock::time_point> FakeServer::request_times(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<std::chrono::steady_clock::time_point> times;
    for (const auto& [p, t] : times_)
        if (p == path) times.push_back(t);
    return times;
}

void FakeServer::accept_loop() {
    while (!stopping_) {
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (stopping_) return;
            continue;
        }
        std::lock_guard lock(mutex_);
        // Each new connection first joins and drops workers whose done flag is set, so the list
        // does not grow; those threads have finished, so the join does not wait.
        std::erase_if(workers_, [](Worker& worker) {
            if (!worker.done->load()) return false;
            worker.thread.join();
            return true;
        });
        // The flag lives on the heap so the thread and the Worker can both reach it after the
        // Worker is moved within the vector.
        auto done = std::make_shared<std::atomic<bool>>(false);
        workers_.push_back(Worker{std::thread([this, fd, done] {
                                      serve_connection(fd);
                                      done->store(true);
                                  }),
                                  done});
    }
}

namespace {

bool read_more(int fd, std::string& buffer) {
    pollfd descriptor{fd, POLLIN, 0};
    // Waits up to 10 s for data; a timeout, an error or a closed peer all give false.
    if (::poll(&descriptor, 1, 10000) <= 0) return false;
    char chunk[65536];
    const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
    if (got <= 0) return false;
    buffer.append(chunk, static_cast<size_t>(got));
    return true;
}

void send_all(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a hung-up client into an error return instead of SIGPIPE; sending
        // then stops.
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0) return;
        data.remove_prefix(static_cast<size_t>(sent));
    }
}

}  // namespace

void FakeServer::serve_connection(int fd) {
    std::string buffer;
    size_t header_end = std::string::npos;
    while ((header_end = buffer.find("\r\n\r\n")) == std::string::npos) {
        // A client that closes or goes quiet before the blank line after the headers gets no
        // answer at all.
        if (!read_more(fd, buffer)) {
            ::close(fd);
            return;
        }
    }
    FakeRequest request;
    const std::string head = buffer.substr(0, header_end);
    size_t line_end = head.find("\r\n");
    const std::string request_line = head.substr(0, line_end);
    const size_t space1 = request_line.find(' ');
    const size_t space2 = request_line.find(' ', space1 + 1);
    request.method = request_line.substr(0, space1);
    std::string target = request_line.substr(space1 + 1, space2 - space1 - 1);
    const size_t question = target.find('?');
    request.path = target.substr(0, question);
    if (question != std::string::npos) request.query = target.substr(question + 1);
    // Each header line follows a CRLF; names are lowercased, values trimmed, and a repeated name
    // keeps its last value.
    while (line_end != std::string::npos && line_end < head.size()) {
        const size_t next = head.find("\r\n", line_end + 2);
        const std::string line = head.substr(line_end + 2, next == std::string::npos ? std::string::npos : next - line_end - 2);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            request.headers[to_lower_ascii(line.substr(0, colon))] = std::string(trim(line.substr(colon + 1)));
        }
        line_end = next;
    }
    const size_t content_length =
        request.headers.count("content-length") ? std::stoul(request.headers["content-length"]) : 0;
    std::string body = buffer.substr(header_end + 4);
    // The body is read up to Content-Length, none when the header is missing; a connection that
    // ends early leaves it shorter, and bytes past the length are dropped.
    while (body.size() < content_length) {
        if (!read_more(fd, body)) break;
    }
    request.body = body.substr(0, content_length);

    {
        std::lock_guard lock(mutex_);
        // The request is logged before it is answered, so the counts include failures and 404s,
        // and times_ holds arrival times from before any delay.
        requests_.push_back(request);
        times_.emplace_back(request.path, std::chrono::steady_clock::now());
    }
    FakeResponse response = answer(request);
    apply_manners(request, response);
    if (response.delay.count() > 0) {
        // Wait in small steps so a closing server does not hang on a slow answer.
        const auto until = std::chrono::steady_clock::now() + response.delay;
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
    if (!response.content_type.empty()) out += "Content-Type: " + response.content_type + "\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    // Content-Length is taken after apply_manners, so it counts the gzip body; "Connection: close"
    // says only one request is served per connection.
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    out += response.body;
    // This counts status line, headers and body.
    bytes_sent_ += static_cast<long long>(out.size());
    send_all(fd, out);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

void FakeServer::apply_manners(const FakeRequest& request, FakeResponse& response) const {
    // Only 200 answers get ETags, 304s or gzip; errors, redirects and queued failures go out as
    // they are.
    if (response.status != 200) return;
    if (conditional_ && request.method == "GET") {
        std::string etag = header_value(response.headers, "etag");
        if (etag.empty()) {
            // A handler with no ETag gets one made from the body's digest, in quotes.
            etag = "\"" + text_digest(response.body) + "\"";
            response.headers.emplace_back("ETag", etag);
        }
        const std::string if_none_match = request.header("if-none-match");
        const std::string if_modified_since = request.header("if-modified-since");
        const std::string last_modified = header_value(response.headers, "last-modified");
        // If-None-Match wins when sent. Otherwise If-Modified-Since must equal the handler's
        // Last-Modified text exactly, so without a Last-Modified header there is never a 304 by
        // date.
        const bool unchanged = !if_none_match.empty()
                                   ? names_etag(if_none_match, etag)
                                   : !if_modified_since.empty() && if_modified_since == last_modified;
        if (unchanged) {
            response.status = 304;
            response.reason = "Not Modified";
            // A 304 keeps its headers, the ETag among them, but loses body and content type.
            response.content_type.clear();
            response.body.clear();
            return;
        }
    }
    // Compression follows the 304 branch, so a 304 is never compressed, and it is skipped when the
    // handler set its own Content-Encoding; "gzip" anywhere in Accept-Encoding counts.
    if (gzip_ && !response.body.empty() && request.header("accept-encoding").find("gzip") != std::string::npos &&
        header_value(response.headers, "content-encoding").empty()) {
        response.body = gzip_compress(response.body);
        response.headers.emplace_back("Content-Encoding", "gzip");
        response.headers.emplace_back("Vary", "Accept-Encoding");
    }
}

FakeResponse FakeServer::answer(const FakeRequest& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto failure = failures_.find(request.path);
        // A failure entry whose count has reached 0 stays in the map but is passed over.
        if (failure != failures_.end() && failure->second.first > 0) {
            --failure->second.first;
            return failure->second.second;
        }
        if (auto it = routes_.find(request.path); it != routes_.end()) {
            // The handler is copied under the lock and called after it is released, so a slow
            // handler does not hold up other connections, and one that calls route does not
            // deadlock.
            handler = it->second;
        } else {
            for (const auto& [prefix, prefix_handler] : prefixes_) {
                if (request.path.rfind(prefix, 0) == 0) {
                    handler = prefix_handler;
                    break;
                }
            }
        }
    }
    if (!handler) return FakeResponse::error(404, "Not Found");
    try {
        return handler(request);
    } catch (const std::exception& error) {
        // An exception from a handler becomes a 500 whose reason and body carry its message.
        return FakeResponse::error(500, std::string("Internal Server Error: ") + error.what());
    }
}

}  // namespace orvanta::testing
