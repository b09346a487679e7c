#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/network.h"

namespace pf {

namespace {

std::once_flag curlInit;

std::string SchemeOf(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

bool Fetchable(const std::string& scheme) {
    return scheme == "http" || scheme == "https" || scheme == "file";
}

}  // namespace

// Owns the curl multi handle; everything of curl happens on its thread.
class HttpClient::Worker {
public:
    explicit Worker(const HttpOptions& options) : _options(options) {
        std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        _multi = curl_multi_init();
        _thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        curl_multi_wakeup(_multi);
        _thread.join();
        for (auto& transfer : _active) Drop(*transfer);
        curl_multi_cleanup(_multi);
    }

    void Add(RequestId id, std::string url, HttpRequestOptions request) {
        {
            std::lock_guard lock(_mutex);
            _incoming.push_back({id, std::move(url), request});
        }
        curl_multi_wakeup(_multi);
    }

    void Cancel(RequestId id) {
        {
            std::lock_guard lock(_mutex);
            _cancelled.push_back(id);
        }
        curl_multi_wakeup(_multi);
    }

    std::vector<std::pair<RequestId, Result<HttpResponse>>> TakeDone() {
        std::lock_guard lock(_mutex);
        return std::exchange(_done, {});
    }

private:
    struct Transfer {
        RequestId id = 0;
        std::string url;
        CURL* easy = nullptr;
        std::vector<std::uint8_t> body;
        std::size_t cap = 0;
        bool overCap = false;
        bool anyStatus = false;
        std::unordered_map<std::string, std::string> headers;
        std::array<char, CURL_ERROR_SIZE> error{};
    };
    struct Incoming {
        RequestId id;
        std::string url;
        HttpRequestOptions request;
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

    void Start(Incoming in) {
        auto t = std::make_unique<Transfer>();
        t->id = in.id;
        t->url = std::move(in.url);
        t->cap = in.request.maxBodyBytes ? std::min(in.request.maxBodyBytes, _options.maxBodyBytes)
                                         : _options.maxBodyBytes;
        t->anyStatus = in.request.anyStatus;
        CURL* e = curl_easy_init();
        t->easy = e;
        curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error.data());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Worker::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // A server must not be able to send us to a local file.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(_options.maxRedirects));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_options.connectTimeout.count()));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(_options.totalTimeout.count()));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, _options.lowSpeedBytesPerSecond);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(_options.lowSpeedTime.count()));
        // Refuses at once when the length is announced; OnBody covers the rest.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Pieceful/" PIECEFUL_VERSION);
        curl_multi_add_handle(_multi, e);
        _active.push_back(std::move(t));
    }

    void Drop(Transfer& t) {
        curl_multi_remove_handle(_multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }

    Result<HttpResponse> Finish(Transfer& t, CURLcode code) {
        using R = Result<HttpResponse>;
        if (t.overCap)
            return R::Error("GET " + t.url + ": the body is larger than the limit of " +
                            std::to_string(t.cap) + " bytes");
        if (code == CURLE_FILESIZE_EXCEEDED)
            return R::Error("GET " + t.url + ": the announced body is larger than the limit of " +
                            std::to_string(t.cap) + " bytes");
        if (code != CURLE_OK) {
            std::string detail = t.error[0] ? t.error.data() : curl_easy_strerror(code);
            return R::Error("GET " + t.url + " failed: " + detail);
        }
        HttpResponse response;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        char* effective = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
        response.status = static_cast<int>(status);
        response.url = effective ? effective : t.url;
        bool http = SchemeOf(response.url) != "file";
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
            for (auto& in : incoming) Start(std::move(in));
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
    std::vector<std::pair<RequestId, Result<HttpResponse>>> _done;
};

HttpClient::HttpClient(HttpOptions options)
    : _options(options), _worker(std::make_unique<Worker>(_options)) {}

HttpClient::~HttpClient() = default;

HttpClient::RequestId HttpClient::Get(const std::string& url, Callback onDone, HttpRequestOptions request) {
    RequestId id = ++_nextId;
    _callbacks.emplace(id, std::move(onDone));
    std::string scheme = SchemeOf(url);
    if (!Fetchable(scheme)) {
        std::string why = scheme.empty() ? "not an address" : "the scheme \"" + scheme + "\" is not allowed";
        _refused.emplace_back(id, Result<HttpResponse>::Error("GET " + url + " refused: " + why));
    } else if (_forcedNetwork == false && scheme != "file") {
        _refused.emplace_back(id, Result<HttpResponse>::Error("GET " + url + " failed: the network is off"));
    } else {
        _worker->Add(id, url, request);
    }
    return id;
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
