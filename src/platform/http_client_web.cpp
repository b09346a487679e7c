#include "platform/http_client.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/file_reader.h"
#include "platform/network.h"

namespace pf {

namespace {

struct Upload {
    std::string body;
    std::string contentType;
};

std::string SchemeOf(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

bool Fetchable(const std::string& scheme, HttpOrigin origin) {
    return scheme == "http" || scheme == "https" || (scheme == "file" && origin == HttpOrigin::Trusted);
}

// A body can only be sent to a server.
bool Postable(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

// The file address's path, with %XX escapes read.
std::string FilePath(const std::string& url) {
    std::string rest = url.substr(url.find("://") + 3);
    if (!rest.empty() && rest.front() != '/') rest = rest.substr(std::min(rest.find('/'), rest.size()));
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            path += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

}  // namespace

// In a page the browser does the transfers (emscripten_fetch): they complete on the main thread
// between frames, and wait here until Poll hands them out, as the desktop's worker's do. The
// browser follows redirects itself, within its own rules (never to a file).
class HttpClient::Worker {
public:
    explicit Worker(const HttpOptions& options) : _options(options), _shared(std::make_shared<Shared>()) {}
    ~Worker() {
        // Transfers still under way end without anyone to tell.
        _shared->closed = true;
        for (auto& [id, fetch] : std::exchange(_shared->running, {})) Forget(fetch);
    }

    void Add(RequestId id, const std::string& url, HttpRequestOptions request,
             std::optional<Upload> upload = std::nullopt) {
        const std::size_t limit = request.maxBodyBytes ? std::min(request.maxBodyBytes, _options.maxBodyBytes)
                                                       : _options.maxBodyBytes;
        if (SchemeOf(url) == "file") {
            _shared->done.emplace_back(id, ReadFile(url, limit));
            return;
        }
        auto* pending = new Pending{_shared,
                                    id,
                                    url,
                                    upload ? "POST" : "GET",
                                    limit,
                                    request.anyStatus || upload,
                                    upload ? std::move(upload->body) : std::string(),
                                    upload ? upload->contentType : std::string(),
                                    {}};
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, pending->method);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned>(_options.totalTimeout.count());
        attr.userData = pending;
        attr.onsuccess = Finished;
        attr.onerror = Finished;
        if (!pending->contentType.empty()) {
            pending->headers = {"Content-Type", pending->contentType.c_str(), nullptr};
            attr.requestHeaders = pending->headers.data();
        }
        if (upload) {
            attr.requestData = pending->body.data();
            attr.requestDataSize = pending->body.size();
        }
        // Whatever happens, Finished hands the answer out (an error too).
        if (emscripten_fetch_t* fetch = emscripten_fetch(&attr, pending->url.c_str()))
            _shared->running.emplace(id, fetch);
    }

    void Cancel(RequestId id) {
        auto it = _shared->running.find(id);
        if (it == _shared->running.end()) return;
        emscripten_fetch_t* fetch = it->second;
        _shared->running.erase(it);
        Forget(fetch);
    }

    std::vector<std::pair<RequestId, Result<HttpResponse>>> TakeDone() {
        return std::exchange(_shared->done, {});
    }

private:
    struct Shared {
        bool closed = false;
        std::unordered_map<RequestId, emscripten_fetch_t*> running;
        std::vector<std::pair<RequestId, Result<HttpResponse>>> done;
    };
    struct Pending {
        std::shared_ptr<Shared> shared;
        RequestId id;
        std::string url;
        const char* method;
        std::size_t limit;
        bool anyStatus;
        std::string body;
        std::string contentType;
        std::vector<const char*> headers;
        bool forgotten = false;  // cancelled, or its client is gone: the answer goes nowhere
    };

    // This Emscripten's fetch may still call back after emscripten_fetch_close on a running
    // transfer (its memory freed by then), so a running one is never closed: it is forgotten,
    // and Finished lets go of it when it ends (at the latest at the timeout).
    static void Forget(emscripten_fetch_t* fetch) {
        static_cast<Pending*>(fetch->userData)->forgotten = true;
    }

    static Result<HttpResponse> ReadFile(const std::string& url, std::size_t limit) {
        auto bytes = FileReader::Read(FilePath(url), limit + 1);
        if (!bytes.ok()) return Result<HttpResponse>::Error("GET " + url + " failed: " + bytes.error());
        if (bytes.value().size() > limit)
            return Result<HttpResponse>::Error("GET " + url + " failed: the body is " + OverLimitText);
        HttpResponse response;
        response.url = url;
        response.body = std::move(bytes).value();
        return Result<HttpResponse>::Ok(std::move(response));
    }

    static void Finished(emscripten_fetch_t* fetch) {
        auto* pending = static_cast<Pending*>(fetch->userData);
        // Closing an unfinished transfer (one that timed out) calls back once more, from inside.
        if (!pending) return;
        fetch->userData = nullptr;
        if (!pending->forgotten && !pending->shared->closed) {
            pending->shared->running.erase(pending->id);
            pending->shared->done.emplace_back(pending->id, Answer(*pending, fetch));
        }
        delete pending;
        emscripten_fetch_close(fetch);
    }

    static Result<HttpResponse> Answer(const Pending& pending, emscripten_fetch_t* fetch) {
        using R = Result<HttpResponse>;
        const std::string what = std::string(pending.method) + " " + pending.url;
        // The browser gives status 0 when it got no answer: refused, offline, or not allowed (CORS).
        if (fetch->status == 0) return R::Error(what + " failed: no answer (" + fetch->statusText + ")");
        if (!pending.anyStatus && (fetch->status < 200 || fetch->status > 299))
            return R::Error(what + " failed: HTTP status " + std::to_string(fetch->status));
        if (static_cast<std::size_t>(fetch->numBytes) > pending.limit)
            return R::Error(what + " failed: the body is " + OverLimitText);
        HttpResponse response;
        response.status = fetch->status;
        response.url = pending.url;
        response.body.assign(fetch->data, fetch->data + fetch->numBytes);
        // No header fields: this Emscripten's fetch loses its request object before the callback
        // can read them (only a refusal's retry-after is ever read, and a default pause stands in).
        return R::Ok(std::move(response));
    }

    HttpOptions _options;
    std::shared_ptr<Shared> _shared;
};

HttpClient::HttpClient(HttpOptions options)
    : _options(options), _worker(std::make_unique<Worker>(_options)) {}

HttpClient::~HttpClient() = default;

HttpClient::RequestId HttpClient::Get(const std::string& url, Callback onDone, HttpOrigin origin) {
    HttpRequestOptions request;
    request.origin = origin;
    return Get(url, std::move(onDone), request);
}

HttpClient::RequestId HttpClient::Get(const std::string& url, Callback onDone, HttpRequestOptions request) {
    const HttpOrigin origin = request.origin;
    RequestId id = ++_nextId;
    _callbacks.emplace(id, std::move(onDone));
    std::string scheme = SchemeOf(url);
    if (!Fetchable(scheme, origin)) {
        std::string why = scheme.empty()     ? "not an address"
                          : scheme == "file" ? "a file address from outside data"
                                             : "the scheme \"" + scheme + "\" is not allowed";
        _refused.emplace_back(id, Result<HttpResponse>::Error("GET " + url + " refused: " + why));
    } else if (_forcedNetwork == false && scheme != "file") {
        _refused.emplace_back(id, Result<HttpResponse>::Error("GET " + url + " failed: the network is off"));
    } else {
        _worker->Add(id, url, request);
    }
    return id;
}

HttpClient::RequestId HttpClient::Post(const std::string& url, std::string body,
                                       const std::string& contentType, Callback onDone) {
    return Post(url, std::move(body), contentType, std::move(onDone), HttpRequestOptions{});
}

HttpClient::RequestId HttpClient::Post(const std::string& url, std::string body,
                                       const std::string& contentType, Callback onDone,
                                       HttpRequestOptions request) {
    RequestId id = ++_nextId;
    _callbacks.emplace(id, std::move(onDone));
    std::string scheme = SchemeOf(url);
    if (!Postable(scheme)) {
        std::string why = scheme.empty() ? "not an address" : "the scheme \"" + scheme + "\" is not allowed";
        _refused.emplace_back(id, Result<HttpResponse>::Error("POST " + url + " refused: " + why));
    } else if (request.httpsOnly && scheme != "https") {
        _refused.emplace_back(id, Result<HttpResponse>::Error("POST " + url + " refused: an " + scheme +
                                                              " address where https is required"));
    } else {
        HttpRequestOptions upload;
        upload.maxBodyBytes = request.maxBodyBytes;
        upload.httpsOnly = request.httpsOnly;
        _worker->Add(id, url, upload, Upload{std::move(body), contentType});
    }
    return id;
}

HttpClient::RequestId HttpClient::GetText(const std::string& url,
                                          std::function<void(Result<std::string>)> onDone,
                                          HttpOrigin origin) {
    HttpRequestOptions request;
    request.origin = origin;
    return GetText(url, std::move(onDone), request);
}

HttpClient::RequestId HttpClient::GetText(const std::string& url,
                                          std::function<void(Result<std::string>)> onDone,
                                          HttpRequestOptions request) {
    return Get(
        url,
        [onDone = std::move(onDone)](Result<HttpResponse> r) {
            onDone(r.ok() ? Result<std::string>::Ok(r.value().Text())
                          : Result<std::string>::Error(r.error()));
        },
        request);
}

HttpClient::RequestId HttpClient::GetBytes(const std::string& url,
                                           std::function<void(Result<std::vector<std::uint8_t>>)> onDone,
                                           HttpOrigin origin) {
    HttpRequestOptions request;
    request.origin = origin;
    return GetBytes(url, std::move(onDone), request);
}

HttpClient::RequestId HttpClient::GetBytes(const std::string& url,
                                           std::function<void(Result<std::vector<std::uint8_t>>)> onDone,
                                           HttpRequestOptions request) {
    using Bytes = Result<std::vector<std::uint8_t>>;
    return Get(
        url,
        [onDone = std::move(onDone)](Result<HttpResponse> r) {
            onDone(r.ok() ? Bytes::Ok(std::move(r).value().body) : Bytes::Error(r.error()));
        },
        request);
}

bool HttpClient::NetworkReachable() const {
    return _forcedNetwork ? *_forcedNetwork : Network::IsReachable();
}

bool HttpClient::NeedsNetwork(const std::string& url) {
    const std::string scheme = SchemeOf(url);
    return scheme == "http" || scheme == "https";
}

bool HttpClient::Cancel(RequestId id) {
    if (_callbacks.erase(id) == 0) return false;
    _worker->Cancel(id);
    return true;
}

void HttpClient::Poll() {
    auto done = _worker->TakeDone();
    for (auto& refused : _refused) done.push_back(std::move(refused));
    _refused.clear();
    for (auto& [id, result] : done) {
        auto it = _callbacks.find(id);
        if (it == _callbacks.end()) continue;  // cancelled
        Callback callback = std::move(it->second);
        _callbacks.erase(it);
        // A callback may start or cancel requests; nothing here is being walked but `done`.
        callback(std::move(result));
    }
}

}  // namespace pf
