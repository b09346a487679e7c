#include "platform/http_client.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/file_reader.h"
#include "platform/http_client_worker.h"

namespace pf {

namespace {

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

// In a page the browser does the transfers (emscripten_fetch): they complete on the main thread
// between frames, and wait here until Poll hands them out, as the desktop's worker's do. The
// browser follows redirects itself, within its own rules (never to a file).
class FetchWorker final : public HttpClient::Worker {
public:
    explicit FetchWorker(const HttpOptions& options)
        : _options(options), _shared(std::make_shared<Shared>()) {}
    ~FetchWorker() override {
        // Transfers still under way end without anyone to tell.
        _shared->closed = true;
        for (auto& [id, fetch] : std::exchange(_shared->running, {})) Forget(fetch);
    }

    void Add(RequestId id, std::string url, HttpRequestOptions request,
             std::optional<Upload> upload) override {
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

    void Cancel(RequestId id) override {
        auto it = _shared->running.find(id);
        if (it == _shared->running.end()) return;
        emscripten_fetch_t* fetch = it->second;
        _shared->running.erase(it);
        Forget(fetch);
    }

    Done TakeDone() override { return std::exchange(_shared->done, {}); }

private:
    struct Shared {
        bool closed = false;
        std::unordered_map<RequestId, emscripten_fetch_t*> running;
        Done done;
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
            return Result<HttpResponse>::Error("GET " + url + " failed: the body is " +
                                               HttpClient::OverLimitText);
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
            return R::Error(what + " failed: the body is " + HttpClient::OverLimitText);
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

}  // namespace

std::unique_ptr<HttpClient::Worker> HttpClient::Worker::Make(const HttpOptions& options) {
    return std::make_unique<FetchWorker>(options);
}

}  // namespace pf
