#pragma once
// A fake MPC/WAMO web server for the tests: real sockets on 127.0.0.1, an ephemeral port (or a
// fixed one, for the offline replay), one thread per connection. Routes answer by exact path; a folder of fixture files can be served
// below a URL prefix. Every request is recorded and counted, and so are the bytes sent.
// Asked to, it speaks as a real web server does: gzip for clients that accept it, ETags with
// "304 Not Modified" for conditional requests, Retry-After with its failures.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvanta::testing {

struct FakeRequest {
    std::string method;
    std::string path;   // without the query
    std::string query;  // after "?", empty if none
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    std::string header(const std::string& lower_name) const {
        const auto it = headers.find(lower_name);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct FakeResponse {
    int status = 200;
    std::string reason = "OK";
    std::string content_type = "text/html; charset=utf-8";  // empty: no Content-Type header at all
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds delay{0};  // wait before answering (time-out tests)

    static FakeResponse html(std::string body, std::string content_type = "text/html; charset=utf-8");
    static FakeResponse json(std::string body);
    static FakeResponse error(int status, std::string reason);
    static FakeResponse redirect(const std::string& location);
};

using Handler = std::function<FakeResponse(const FakeRequest&)>;

// The bytes in gzip form (one member), as a web server compresses an answer.
std::string gzip_compress(std::string_view bytes);
// A gzip member that unpacks to `size` zero bytes, made without holding them: a compression bomb.
std::string gzip_of_zeros(size_t size);

class FakeServer {
public:
    FakeServer();  // starts listening at once, on an ephemeral port
    // Listens on the given port (0: an ephemeral one); throws std::runtime_error naming the port
    // when it cannot be bound.
    explicit FakeServer(int port);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    int port() const { return port_; }
    std::string base_url() const;                // http://127.0.0.1:{port}
    std::string url(const std::string& path) const;  // base_url() + path

    // Answers requests for `path` (any method) with the handler.
    void route(const std::string& path, Handler handler);
    // Answers `path` with a fixed page.
    void page(const std::string& path, std::string body, std::string content_type = "text/html; charset=utf-8");
    // Serves the files below `folder` under `url_prefix` ("/mpec/" -> folder/...); missing files 404.
    void serve_folder(const std::string& url_prefix, const std::filesystem::path& folder,
                      std::string content_type = "text/html; charset=utf-8");
    // The next `times` requests for `path` fail with `status` before the route answers, with a
    // Retry-After header when `retry_after` is not empty.
    void fail_next(const std::string& path, int times, int status = 503, std::string reason = "Service Unavailable",
                   std::string retry_after = {});

    // Answers of 200 with a body are sent gzip-compressed (Content-Encoding: gzip) to requests
    // that accept gzip, unless the route set its own Content-Encoding. Off unless turned on.
    void set_gzip(bool on) { gzip_ = on; }
    // Answers of 200 to a GET carry an ETag (the body's digest, unless the route set one); a
    // request whose If-None-Match names it, or whose If-Modified-Since equals the route's
    // Last-Modified, gets "304 Not Modified" without a body. Off unless turned on.
    void set_conditional(bool on) { conditional_ = on; }
    // Bytes written to the sockets so far: status lines, headers and bodies as sent.
    long long bytes_sent() const { return bytes_sent_; }

    // Requests seen so far (all paths, or one path).
    int request_count() const;
    int request_count(const std::string& path) const;
    std::vector<FakeRequest> requests() const;
    std::vector<std::chrono::steady_clock::time_point> request_times(const std::string& path) const;

private:
    void accept_loop();
    void serve_connection(int fd);
    FakeResponse answer(const FakeRequest& request);
    void apply_manners(const FakeRequest& request, FakeResponse& response) const;

    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> gzip_{false};
    std::atomic<bool> conditional_{false};
    std::atomic<long long> bytes_sent_{0};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    // Connection threads; finished ones are joined when the next connection comes in, so a
    // long-running server does not pile them up.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> workers_;
    std::map<std::string, Handler> routes_;
    std::vector<std::pair<std::string, Handler>> prefixes_;
    std::map<std::string, std::pair<int, FakeResponse>> failures_;
    std::vector<FakeRequest> requests_;
    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> times_;
};

}  // namespace orvanta::testing
