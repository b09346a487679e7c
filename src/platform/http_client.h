#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/result.h"

namespace pf {

struct HttpOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{60'000};
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedTime is given up.
    long lowSpeedBytesPerSecond = 1;
    std::chrono::seconds lowSpeedTime{20};
    int maxRedirects = 5;
    // A larger body is refused while it arrives, whatever the server announced.
    std::size_t maxBodyBytes = 64u * 1024 * 1024;
    // Certificates to trust instead of the system's (a test server's own); empty: the system's.
    std::string caFile;
};

// Where an address comes from decides what it may reach: a document fetched over the network
// must never make the game read a local file.
enum class HttpOrigin {
    Outside,  // from fetched data (catalogue picture addresses): http and https only
    Trusted,  // from the settings or the built-in defaults: file addresses too
};

struct HttpResponse {
    int status = 0;   // 0 for file addresses
    std::string url;  // after redirects
    std::vector<std::uint8_t> body;

    std::string Text() const { return std::string(body.begin(), body.end()); }
};

// HTTP GET and POST that never hold up a frame: transfers run on a worker thread and each
// completion is handed to its callback on the thread that calls Poll (the main thread, once per
// frame, for the engine's client). Only http and https addresses are fetched, and file addresses
// of Trusted origin; only http and https ones are posted to; redirects may lead to http and https
// only, and from https to https only. Every curl setting that carries one of these rules or a
// limit is checked: one that does not take refuses the request. For GET a non-2xx status is a
// failure that names the status; a POST answered with any status succeeds and the caller reads
// the status. Callbacks of requests still running when the client is destroyed are never called.
class HttpClient {
public:
    using RequestId = std::uint64_t;
    using Callback = std::function<void(Result<HttpResponse>)>;

    explicit HttpClient(HttpOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    RequestId Get(const std::string& url, Callback onDone, HttpOrigin origin = HttpOrigin::Outside);
    RequestId GetText(const std::string& url, std::function<void(Result<std::string>)> onDone,
                      HttpOrigin origin = HttpOrigin::Outside);
    RequestId GetBytes(const std::string& url, std::function<void(Result<std::vector<std::uint8_t>>)> onDone,
                       HttpOrigin origin = HttpOrigin::Outside);
    // Sends body with the given Content-Type, under the same rules and limits as GET.
    RequestId Post(const std::string& url, std::string body, const std::string& contentType, Callback onDone);

    // The callback will not be called. False when the request already completed or is unknown.
    bool Cancel(RequestId id);
    // Delivers the completions that arrived since the last call.
    void Poll();
    // Requests whose callback has not run yet.
    std::size_t Pending() const { return _callbacks.size(); }

    class Worker;

private:
    HttpOptions _options;
    std::unique_ptr<Worker> _worker;
    std::unordered_map<RequestId, Callback> _callbacks;
    std::vector<std::pair<RequestId, Result<HttpResponse>>> _refused;  // never reached the worker
    RequestId _nextId = 0;
};

}  // namespace pf
