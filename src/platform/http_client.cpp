#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/http_client_worker.h"

namespace pf {

namespace {

// Global setup must happen once per process, however many clients are created.
std::once_flag curlInit;

// One curl setting that a rule rests on: a setting curl does not take fails the request.
template <class T>
bool Set(CURL* e, CURLoption option, T value, const char* name, std::string& failed) {
    // After the first failure the remaining settings are skipped, so the message names the one
    // that caused it.
    if (!failed.empty()) return false;
    CURLcode code = curl_easy_setopt(e, option, value);
    if (code == CURLE_OK) return true;
    failed = std::string(name) + ": " + curl_easy_strerror(code);
    return false;
}

// The rules of every request, whatever its method: which protocols it may use, and the limits
// on time and size. Redirects are followed by the worker, not by curl, so that each hop is
// checked by the same rules. Empty on success, else the setting that failed.
std::string SetSafetyOptions(CURL* e, HttpOrigin origin, const HttpOptions& options) {
    std::string failed;
    Set(e, CURLOPT_PROTOCOLS_STR, origin == HttpOrigin::Trusted ? "http,https,file" : "http,https",
        "CURLOPT_PROTOCOLS_STR", failed);
    Set(e, CURLOPT_FOLLOWLOCATION, 0L, "CURLOPT_FOLLOWLOCATION", failed);
    // Counted by the worker; told to curl too, so that a nonsense limit is refused at once.
    Set(e, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects), "CURLOPT_MAXREDIRS", failed);
    Set(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()),
        "CURLOPT_CONNECTTIMEOUT_MS", failed);
    Set(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()), "CURLOPT_TIMEOUT_MS", failed);
    Set(e, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond, "CURLOPT_LOW_SPEED_LIMIT", failed);
    Set(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.lowSpeedTime.count()), "CURLOPT_LOW_SPEED_TIME",
        failed);
    // Refuses at once when the length is announced; the body callback covers the rest.
    Set(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes),
        "CURLOPT_MAXFILESIZE_LARGE", failed);
    Set(e, CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER", failed);
    Set(e, CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST", failed);
    if (!options.caFile.empty()) Set(e, CURLOPT_CAINFO, options.caFile.c_str(), "CURLOPT_CAINFO", failed);
    Set(e, CURLOPT_NOSIGNAL, 1L, "CURLOPT_NOSIGNAL", failed);
    return failed;
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Owns the curl multi handle; everything of curl happens on its thread.
class CurlWorker final : public HttpClient::Worker {
public:
    explicit CurlWorker(const HttpOptions& options) : _options(options) {
        std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        _multi = curl_multi_init();
        _thread = std::thread([this] { Run(); });
    }

    ~CurlWorker() override {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        curl_multi_wakeup(_multi);
        _thread.join();
        for (auto& transfer : _active) Drop(*transfer);
        curl_multi_cleanup(_multi);
    }

    void Add(RequestId id, std::string url, HttpRequestOptions request,
             std::optional<Upload> upload) override {
        {
            std::lock_guard lock(_mutex);
            _incoming.push_back({id, std::move(url), request, std::move(upload)});
        }
        curl_multi_wakeup(_multi);
    }

    void Cancel(RequestId id) override {
        {
            std::lock_guard lock(_mutex);
            _cancelled.push_back(id);
        }
        curl_multi_wakeup(_multi);
    }

    Done TakeDone() override {
        std::lock_guard lock(_mutex);
        return std::exchange(_done, {});
    }

private:
    struct Incoming {
        RequestId id;
        std::string url;
        HttpRequestOptions request;
        std::optional<Upload> upload;  // a POST's body
    };

    struct Transfer {
        RequestId id = 0;
        std::string url;      // as asked for
        std::string current;  // after the redirects followed so far
        std::string method;
        int hops = 0;
        bool httpsSeen = false;  // the address, a hop or the naming document was https
        CURL* easy = nullptr;
        curl_slist* requestHeaders = nullptr;
        std::vector<std::uint8_t> body;
        std::size_t cap = 0;
        bool overCap = false;
        bool anyStatus = false;
        std::unordered_map<std::string, std::string> headers;
        std::array<char, CURL_ERROR_SIZE> error{};
        std::string refusal;  // a redirect that broke a rule
    };

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        std::string line(data, bytes);
        // Each answer of a redirect chain starts with its status line: keep the last one's fields.
        if (line.rfind("HTTP/", 0) == 0) {
            t->headers.clear();
            return bytes;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos) return bytes;
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        std::string value = line.substr(colon + 1);
        const auto first = value.find_first_not_of(" \t");
        const auto last = value.find_last_not_of(" \t\r\n");
        value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
        t->headers[name] = value;
        return bytes;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t bytes = size * count;
        // Checked here, as the bytes arrive: a chunked body announces no length in advance.
        if (bytes > t->cap - t->body.size()) {
            t->overCap = true;
            return 0;  // anything but bytes aborts the transfer
        }
        t->body.insert(t->body.end(), data, data + bytes);
        return bytes;
    }

    void Start(const Incoming& request) {
        auto t = std::make_unique<Transfer>();
        t->id = request.id;
        t->url = request.url;
        t->current = request.url;
        t->method = request.upload ? "POST" : "GET";
        t->httpsSeen = request.request.httpsOnly || SchemeOf(request.url) == "https";
        t->cap = request.request.maxBodyBytes ? std::min(request.request.maxBodyBytes, _options.maxBodyBytes)
                                              : _options.maxBodyBytes;
        t->anyStatus = request.request.anyStatus || request.upload.has_value();
        CURL* e = curl_easy_init();
        if (!e) {
            Refuse(request.id, t->method + " " + t->url + " refused: curl cannot start a transfer");
            return;
        }
        t->easy = e;
        std::string failed = SetSafetyOptions(e, request.request.origin, _options);
        // This request's own body limit, when it has a smaller one.
        Set(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap), "CURLOPT_MAXFILESIZE_LARGE",
            failed);
        Set(e, CURLOPT_URL, t->url.c_str(), "CURLOPT_URL", failed);
        Set(e, CURLOPT_PRIVATE, t.get(), "CURLOPT_PRIVATE", failed);
        Set(e, CURLOPT_ERRORBUFFER, t->error.data(), "CURLOPT_ERRORBUFFER", failed);
        Set(e, CURLOPT_WRITEFUNCTION, &CurlWorker::OnBody, "CURLOPT_WRITEFUNCTION", failed);
        Set(e, CURLOPT_WRITEDATA, t.get(), "CURLOPT_WRITEDATA", failed);
        Set(e, CURLOPT_HEADERFUNCTION, &CurlWorker::OnHeader, "CURLOPT_HEADERFUNCTION", failed);
        Set(e, CURLOPT_HEADERDATA, t.get(), "CURLOPT_HEADERDATA", failed);
        Set(e, CURLOPT_ACCEPT_ENCODING, "", "CURLOPT_ACCEPT_ENCODING", failed);
        Set(e, CURLOPT_USERAGENT, "Pieceful/" PIECEFUL_VERSION, "CURLOPT_USERAGENT", failed);
        if (const Upload* upload = request.upload ? &*request.upload : nullptr) {
            Set(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(upload->body.size()),
                "CURLOPT_POSTFIELDSIZE_LARGE", failed);
            Set(e, CURLOPT_COPYPOSTFIELDS, upload->body.data(), "CURLOPT_COPYPOSTFIELDS", failed);
            t->requestHeaders = curl_slist_append(nullptr, ("Content-Type: " + upload->contentType).c_str());
            t->requestHeaders =
                curl_slist_append(t->requestHeaders, "Expect:");  // no 100-continue round trip
            Set(e, CURLOPT_HTTPHEADER, t->requestHeaders, "CURLOPT_HTTPHEADER", failed);
        }
        if (failed.empty() && curl_multi_add_handle(_multi, e) != CURLM_OK) failed = "curl_multi_add_handle";
        if (!failed.empty()) {
            curl_easy_cleanup(e);
            curl_slist_free_all(t->requestHeaders);
            Refuse(request.id, t->method + " " + t->url + " refused: curl did not take " + failed);
            return;
        }
        _active.push_back(std::move(t));
    }

    // For a GET answered with a redirect: either starts the next hop (true) or leaves the
    // transfer to be finished, with the refusal noted when the hop breaks a rule.
    bool FollowRedirect(Transfer& t) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
        if (t.method != "GET" || !IsRedirect(status) || !location || !*location) return false;
        const std::string next = location;
        const std::string scheme = SchemeOf(next);
        if (scheme != "http" && scheme != "https")
            t.refusal = "a redirect to " + next + ", which is not an http or https address";
        else if (t.httpsSeen && scheme != "https")
            t.refusal = "a redirect from https down to http (" + next + ")";
        else if (t.hops >= std::max(0, _options.maxRedirects))
            t.refusal = "more than " + std::to_string(std::max(0, _options.maxRedirects)) + " redirects";
        if (!t.refusal.empty()) return false;
        ++t.hops;
        t.httpsSeen = t.httpsSeen || scheme == "https";
        t.current = next;
        t.body.clear();
        t.headers.clear();
        t.error[0] = '\0';
        std::string failed;
        curl_multi_remove_handle(_multi, t.easy);
        // Whatever the first address was, a hop reaches a server, never a file.
        Set(t.easy, CURLOPT_PROTOCOLS_STR, "http,https", "CURLOPT_PROTOCOLS_STR", failed);
        Set(t.easy, CURLOPT_URL, t.current.c_str(), "CURLOPT_URL", failed);
        if (failed.empty() && curl_multi_add_handle(_multi, t.easy) != CURLM_OK)
            failed = "curl_multi_add_handle";
        if (!failed.empty()) {
            t.refusal = "curl did not take " + failed + " for a redirect";
            // Back into the multi handle's care so that Drop has one state to undo.
            curl_multi_add_handle(_multi, t.easy);
            return false;
        }
        return true;
    }

    void Refuse(RequestId id, std::string why) {
        std::lock_guard lock(_mutex);
        _done.emplace_back(id, Result<HttpResponse>::Error(std::move(why)));
    }

    void Drop(Transfer& t) {
        curl_multi_remove_handle(_multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
        curl_slist_free_all(t.requestHeaders);
        t.requestHeaders = nullptr;
    }

    Result<HttpResponse> Finish(Transfer& t, CURLcode code) {
        using R = Result<HttpResponse>;
        if (!t.refusal.empty()) return R::Error(t.method + " " + t.url + " refused: " + t.refusal);
        const bool overCap = t.overCap || code == CURLE_FILESIZE_EXCEEDED;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        // An upload's caller needs the status, not the body: a large answer is cut, not an error,
        // so that a batch the server took is not sent again.
        if (overCap && t.method == "POST" && status != 0) {
            HttpResponse response;
            response.status = static_cast<int>(status);
            response.url = t.current;
            response.body = std::move(t.body);
            response.headers = std::move(t.headers);
            response.bodyCut = true;
            return R::Ok(std::move(response));
        }
        if (t.overCap)
            return R::Error(t.method + " " + t.url + ": the body is larger than the limit of " +
                            std::to_string(t.cap) + " bytes");
        if (code == CURLE_FILESIZE_EXCEEDED)
            return R::Error(t.method + " " + t.url + ": the announced body is larger than the limit of " +
                            std::to_string(t.cap) + " bytes");
        if (code != CURLE_OK) {
            std::string detail = t.error[0] ? t.error.data() : curl_easy_strerror(code);
            return R::Error(t.method + " " + t.url + " failed: " + detail);
        }
        HttpResponse response;
        char* effective = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
        response.status = static_cast<int>(status);
        response.url = effective ? effective : t.url;
        bool http = SchemeOf(response.url) != "file";
        // An upload's caller tells a refusal from throttling by the status, as does an any-status GET.
        if (http && !t.anyStatus && (status < 200 || status > 299))
            return R::Error("GET " + t.url + ": HTTP status " + std::to_string(status));
        response.body = std::move(t.body);
        response.headers = std::move(t.headers);
        return R::Ok(std::move(response));
    }

    void Run() {
        for (;;) {
            std::vector<Incoming> incoming;
            std::vector<RequestId> cancelled;
            {
                std::lock_guard lock(_mutex);
                if (_stop) return;
                incoming.swap(_incoming);
                cancelled.swap(_cancelled);
            }
            for (const Incoming& request : incoming) Start(request);
            for (RequestId id : cancelled) {
                auto it = std::find_if(_active.begin(), _active.end(), [id](auto& t) { return t->id == id; });
                if (it == _active.end()) continue;
                Drop(**it);
                _active.erase(it);
            }

            int running = 0;
            curl_multi_perform(_multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                Transfer* raw = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
                CURLcode code = message->data.result;
                if (code == CURLE_OK && FollowRedirect(*raw)) continue;
                auto result = Finish(*raw, code);
                {
                    std::lock_guard lock(_mutex);
                    _done.emplace_back(raw->id, std::move(result));
                }
                Drop(*raw);
                std::erase_if(_active, [raw](auto& t) { return t.get() == raw; });
            }
            curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
        }
    }

    HttpOptions _options;
    CURLM* _multi = nullptr;
    std::thread _thread;
    std::vector<std::unique_ptr<Transfer>> _active;  // worker thread only

    std::mutex _mutex;
    bool _stop = false;
    std::vector<Incoming> _incoming;
    std::vector<RequestId> _cancelled;
    Done _done;
};

}  // namespace

std::unique_ptr<HttpClient::Worker> HttpClient::Worker::Make(const HttpOptions& options) {
    return std::make_unique<CurlWorker>(options);
}

}  // namespace pf
