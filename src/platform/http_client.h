#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/result.h"
#include "platform/task.h"

namespace pf {

struct HttpOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{60'000};
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedTime is given up.
    long lowSpeedBytesPerSecond = 1;
    std::chrono::seconds lowSpeedTime{20};
    // Redirects of a GET, followed by the client itself; a POST follows none.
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

// What one request may differ in from the client's options.
struct HttpRequestOptions {
    std::size_t maxBodyBytes = 0;  // 0: the client's limit; a larger value is capped to it
    // Deliver any completed answer (4xx, 5xx too) as a response, so the caller reads the status.
    bool anyStatus = false;
    HttpOrigin origin = HttpOrigin::Outside;
    // Refuse http for this address and every redirect (the document that named it was https).
    bool httpsOnly = false;
};

struct HttpResponse {
    int status = 0;   // 0 for file addresses
    std::string url;  // after redirects
    std::vector<std::uint8_t> body;
    // Header fields of the final answer, names in lower case.
    std::unordered_map<std::string, std::string> headers;
    // A POST's answer longer than its limit: the body holds its start only.
    bool bodyCut = false;

    std::string Text() const { return std::string(body.begin(), body.end()); }
};

// HTTP GET and POST that never hold up a frame: transfers run on a worker thread and each
// completion is handed to its callback on the thread that calls Poll (the main thread, once per
// frame, for the engine's client). Only http and https addresses are fetched, and file addresses
// of Trusted origin; only http and https ones are posted to. The client follows a GET's redirects
// itself: to http and https only, and never back to http once the address or a hop was https (or
// the request asks for https only). A POST follows no redirect: its body goes only where it was
// sent, and the caller reads the 3xx status. Every curl setting that carries one of these rules
// or a limit is checked: one that does not take refuses the request. For GET a non-2xx status is
// a failure that names the status; a POST answered with any status succeeds and the caller reads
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
    // The same with a limit of its own for the answer's body (the origin and any-status are
    // fixed). An answer over the limit is delivered with its status and the body cut.
    RequestId Post(const std::string& url, std::string body, const std::string& contentType, Callback onDone,
                   HttpRequestOptions request);
    // The same with a body limit or any-status answers of their own.
    RequestId Get(const std::string& url, Callback onDone, HttpRequestOptions request);
    RequestId GetText(const std::string& url, std::function<void(Result<std::string>)> onDone,
                      HttpRequestOptions request);
    RequestId GetBytes(const std::string& url, std::function<void(Result<std::vector<std::uint8_t>>)> onDone,
                       HttpRequestOptions request);

    class Fetching;
    // A GET for a Task to co_await: `Result<HttpResponse> answer = co_await http.Fetch(url, request);`.
    // The request is sent at once and cancelled when the awaiting task is stopped (or the
    // Fetching is dropped unawaited).
    Fetching Fetch(const std::string& url, HttpRequestOptions request = {});

    // The callback will not be called. False when the request already completed or is unknown.
    bool Cancel(RequestId id);
    // Delivers the completions that arrived since the last call.
    void Poll();
    // Requests whose callback has not run yet.
    std::size_t Pending() const { return _callbacks.size(); }
    // Expires when the client is destroyed: whoever may outlive it (a task frame destroyed after
    // the engine's client) checks it before cancelling.
    std::weak_ptr<const void> Lifetime() const { return _lifetime; }

    // The network as the game sees it. By default the device's own reachability; forced off, no
    // http or https request reaches the network (file addresses still work); forced on, the
    // device counts as reachable whatever its interfaces say. For tests and the script driver.
    void ForceNetwork(std::optional<bool> reachable) { _forcedNetwork = reachable; }
    bool NetworkReachable() const;
    // Part of the error text of a body refused for its size: such a request is not worth repeating.
    static constexpr const char* OverLimitText = "larger than the limit";
    // Part of the error text of a request refused by a rule (a scheme, a redirect): repeating it
    // cannot help either.
    static constexpr const char* RefusedText = " refused: ";
    // Whether fetching this address needs the network (http and https do, file does not).
    static bool NeedsNetwork(const std::string& url);

    class Worker;

private:
    HttpOptions _options;
    std::unique_ptr<Worker> _worker;
    std::unordered_map<RequestId, Callback> _callbacks;
    std::vector<std::pair<RequestId, Result<HttpResponse>>> _refused;  // never reached the worker
    RequestId _nextId = 0;
    std::optional<bool> _forcedNetwork;
    std::shared_ptr<const void> _lifetime = std::make_shared<int>(0);
};

// The awaitable of HttpClient::Fetch; the answer is what co_await gives.
class HttpClient::Fetching {
public:
    Fetching(HttpClient& http, const std::string& url, HttpRequestOptions request);
    // GCC 12 may destroy a co_await's temporaries twice: the destructor leaves every member
    // empty, so that a second run finds nothing to release.
    ~Fetching();
    Fetching(const Fetching&) = delete;
    Fetching& operator=(const Fetching&) = delete;

    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept;
    Result<HttpResponse> await_resume();

private:
    struct State {
        bool done = false;
        Result<HttpResponse> answer = Result<HttpResponse>::Error("not sent");
    };

    HttpClient* _http;
    std::weak_ptr<const void> _alive;
    std::shared_ptr<State> _state;
    RequestId _id = 0;
};

}  // namespace pf
