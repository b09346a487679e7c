/*
 * Runs HTTP and file requests on one worker thread and delivers their results on the thread that
 * calls Poll. Get and Post store the callback under a new id, check the scheme, and either queue
 * the request for the worker or keep a refusal for the next Poll. The worker takes queued work
 * under a mutex, drives it through a curl multi handle and leaves results in a list that Poll
 * collects. The callback map, the refusals and the id counter have no lock, so the client's own
 * methods belong on a single thread.
 */
#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace pf {

namespace {

// Global setup must happen once per process, however many clients are created.
std::once_flag curlInit;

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

// A local file can be read only when the caller vouches for the address; one that came from
// outside data cannot reach the disk.
bool Fetchable(const std::string& scheme, HttpOrigin origin) {
    return scheme == "http" || scheme == "https" || (scheme == "file" && origin == HttpOrigin::Trusted);
}

// A body can only be sent to a server.
bool Postable(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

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

// The rules of every request, whatever its method: which protocols it and its redirects may
// use, and the limits on time and size. Empty on success, else the setting that failed.
std::string SetSafetyOptions(CURL* e, const std::string& url, HttpOrigin origin, const HttpOptions& options) {
    std::string failed;
    const std::string scheme = SchemeOf(url);
    const bool file = scheme == "file";
    Set(e, CURLOPT_PROTOCOLS_STR, origin == HttpOrigin::Trusted ? "http,https,file" : "http,https",
        "CURLOPT_PROTOCOLS_STR", failed);
    // A server must not be able to send us to a local file, nor from https down to http.
    Set(e, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http,https",
        "CURLOPT_REDIR_PROTOCOLS_STR", failed);
    // A file has no server to redirect from, so following is left off for it.
    Set(e, CURLOPT_FOLLOWLOCATION, file ? 0L : 1L, "CURLOPT_FOLLOWLOCATION", failed);
    // curl_easy_setopt is variadic and converts nothing, so a number has to arrive in exactly the
    // type the option reads: long here, curl_off_t for the options ending in _LARGE.
    Set(e, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects), "CURLOPT_MAXREDIRS", failed);
    Set(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()),
        "CURLOPT_CONNECTTIMEOUT_MS", failed);
    Set(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()), "CURLOPT_TIMEOUT_MS", failed);
    // Together with the next setting this ends a stalled transfer: one that stays below this speed
    // for lowSpeedTime fails without waiting for the total timeout.
    Set(e, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond, "CURLOPT_LOW_SPEED_LIMIT", failed);
    Set(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.lowSpeedTime.count()), "CURLOPT_LOW_SPEED_TIME",
        failed);
    // Refuses at once when the length is announced; the body callback covers the rest.
    Set(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes),
        "CURLOPT_MAXFILESIZE_LARGE", failed);
    Set(e, CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER", failed);
    // The value 2 demands that the certificate names the host being contacted; the setting before
    // it checks the certificate's chain.
    Set(e, CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST", failed);
    if (!options.caFile.empty()) Set(e, CURLOPT_CAINFO, options.caFile.c_str(), "CURLOPT_CAINFO", failed);
    // Keeps curl from using signals for timeouts, which would affect the whole process and not
    // just the worker thread.
    Set(e, CURLOPT_NOSIGNAL, 1L, "CURLOPT_NOSIGNAL", failed);
    return failed;
}

}  // namespace

// Owns the curl multi handle; everything of curl happens on its thread.
class HttpClient::Worker {
public:
    // The thread starts last, in the body, because Run uses the multi handle and the other members
    // at once.
    explicit Worker(const HttpOptions& options) : _options(options) {
        std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        _multi = curl_multi_init();
        _thread = std::thread([this] { Run(); });
    }

    // The order matters: the flag is set before the wake-up so the worker sees it, and _active may
    // be touched here only after the join. The easy handles leave the multi handle before it is
    // cleaned up. Transfers still running are abandoned without a result.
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

    void Add(RequestId id, std::string url, HttpOrigin origin, std::optional<Upload> upload = std::nullopt) {
        {
            std::lock_guard lock(_mutex);
            _incoming.push_back({id, std::move(url), origin, std::move(upload)});
        }
        // Interrupts curl_multi_poll, which could otherwise sleep for up to 1000 ms before
        // noticing the request. This curl call is meant to be made from another thread while the
        // worker polls.
        curl_multi_wakeup(_multi);
    }

    void Cancel(RequestId id) {
        {
            std::lock_guard lock(_mutex);
            _cancelled.push_back(id);
        }
        curl_multi_wakeup(_multi);
    }

    // Empties the list in the same locked step, so each result is handed out once.
    std::vector<std::pair<RequestId, Result<HttpResponse>>> TakeDone() {
        std::lock_guard lock(_mutex);
        return std::exchange(_done, {});
    }

private:
    struct Incoming {
        RequestId id;
        std::string url;
        HttpOrigin origin;
        std::optional<Upload> upload;  // a POST's body
    };

    // Lives behind a unique_ptr because curl keeps raw pointers to the object and its error
    // buffer; its address must not change when _active grows.
    struct Transfer {
        RequestId id = 0;
        std::string url;
        std::string method;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::vector<std::uint8_t> body;
        std::size_t cap = 0;
        // Set by OnBody so that Finish can name the limit; curl itself would only report a failed
        // write.
        bool overCap = false;
        std::array<char, CURL_ERROR_SIZE> error{};
    };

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

    // Ends either with the transfer in _active or with an error in _done, so the caller hears
    // about a request that could not start.
    void Start(const Incoming& request) {
        auto t = std::make_unique<Transfer>();
        t->id = request.id;
        t->url = request.url;
        t->method = request.upload ? "POST" : "GET";
        t->cap = _options.maxBodyBytes;
        CURL* e = curl_easy_init();
        if (!e) {
            Refuse(request.id, t->method + " " + t->url + " refused: curl cannot start a transfer");
            return;
        }
        t->easy = e;
        std::string failed = SetSafetyOptions(e, t->url, request.origin, _options);
        Set(e, CURLOPT_URL, t->url.c_str(), "CURLOPT_URL", failed);
        // Lets Run find the Transfer again from the easy handle in a completion message.
        Set(e, CURLOPT_PRIVATE, t.get(), "CURLOPT_PRIVATE", failed);
        Set(e, CURLOPT_ERRORBUFFER, t->error.data(), "CURLOPT_ERRORBUFFER", failed);
        Set(e, CURLOPT_WRITEFUNCTION, &Worker::OnBody, "CURLOPT_WRITEFUNCTION", failed);
        Set(e, CURLOPT_WRITEDATA, t.get(), "CURLOPT_WRITEDATA", failed);
        Set(e, CURLOPT_ACCEPT_ENCODING, "", "CURLOPT_ACCEPT_ENCODING", failed);
        Set(e, CURLOPT_USERAGENT, "Pieceful/" PIECEFUL_VERSION, "CURLOPT_USERAGENT", failed);
        if (const Upload* upload = request.upload ? &*request.upload : nullptr) {
            // Must come before CURLOPT_COPYPOSTFIELDS, which copies as many bytes as were
            // announced; without the size curl would stop at the first zero byte. The copy also
            // frees the transfer from depending on the request, which dies after this pass.
            Set(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(upload->body.size()),
                "CURLOPT_POSTFIELDSIZE_LARGE", failed);
            Set(e, CURLOPT_COPYPOSTFIELDS, upload->body.data(), "CURLOPT_COPYPOSTFIELDS", failed);
            // A redirected upload stays an upload instead of turning into a GET.
            Set(e, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL), "CURLOPT_POSTREDIR", failed);
            // curl does not copy the list, so it stays with the Transfer until Drop frees it.
            t->headers = curl_slist_append(nullptr, ("Content-Type: " + upload->contentType).c_str());
            t->headers = curl_slist_append(t->headers, "Expect:");  // no 100-continue round trip
            Set(e, CURLOPT_HTTPHEADER, t->headers, "CURLOPT_HTTPHEADER", failed);
        }
        if (failed.empty() && curl_multi_add_handle(_multi, e) != CURLM_OK) failed = "curl_multi_add_handle";
        // The handle never joined the multi handle here, so it is cleaned up directly instead of
        // through Drop.
        if (!failed.empty()) {
            curl_easy_cleanup(e);
            curl_slist_free_all(t->headers);
            Refuse(request.id, t->method + " " + t->url + " refused: curl did not take " + failed);
            return;
        }
        _active.push_back(std::move(t));
    }

    void Refuse(RequestId id, std::string why) {
        std::lock_guard lock(_mutex);
        _done.emplace_back(id, Result<HttpResponse>::Error(std::move(why)));
    }

    // Detaches the handle before destroying it and frees the headers last, since the handle refers
    // to them. The entry in _active is left for the caller to erase.
    void Drop(Transfer& t) {
        curl_multi_remove_handle(_multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
        curl_slist_free_all(t.headers);
        t.headers = nullptr;
    }

    Result<HttpResponse> Finish(Transfer& t, CURLcode code) {
        using R = Result<HttpResponse>;
        // Tested before the curl code, because an aborted body also arrives as an error and would
        // lose its clearer message.
        if (t.overCap)
            return R::Error(t.method + " " + t.url + ": the body is larger than the limit of " +
                            std::to_string(t.cap) + " bytes");
        if (code == CURLE_FILESIZE_EXCEEDED)
            return R::Error(t.method + " " + t.url + ": the announced body is larger than the limit of " +
                            std::to_string(t.cap) + " bytes");
        if (code != CURLE_OK) {
            // The buffer holds curl's specific text when there is one; otherwise the general text
            // for the code is used.
            std::string detail = t.error[0] ? t.error.data() : curl_easy_strerror(code);
            return R::Error(t.method + " " + t.url + " failed: " + detail);
        }
        HttpResponse response;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        char* effective = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
        response.status = static_cast<int>(status);
        response.url = effective ? effective : t.url;
        // Judged by the address reached after redirects. A file has no HTTP status, so the range
        // check must not apply to it.
        bool http = SchemeOf(response.url) != "file";
        // An upload's caller tells a refusal from throttling by the status, so only GET fails here.
        if (http && t.method == "GET" && (status < 200 || status > 299))
            return R::Error("GET " + t.url + ": HTTP status " + std::to_string(status));
        response.body = std::move(t.body);
        return R::Ok(std::move(response));
    }

    // Each pass takes the queued work, starts and cancels transfers, lets curl move data, collects
    // what finished and then sleeps until something happens. The lock is held only for the swaps
    // and for storing results, so callers do not wait for the network.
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
            // Started before cancellations are handled, so a request added and cancelled within
            // one pass is found in _active and dropped.
            for (const Incoming& request : incoming) Start(request);
            for (RequestId id : cancelled) {
                auto it = std::find_if(_active.begin(), _active.end(), [id](auto& t) { return t->id == id; });
                // The transfer has already finished; Poll discards its result because the callback
                // is gone.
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
                // Copied out now, because the message is no longer valid once Drop removes the
                // handle.
                CURLcode code = message->data.result;
                // Has to precede Drop, as Finish still queries the easy handle for status and
                // address.
                auto result = Finish(*raw, code);
                {
                    std::lock_guard lock(_mutex);
                    _done.emplace_back(raw->id, std::move(result));
                }
                Drop(*raw);
                // Destroys the Transfer, so raw must not be used after this.
                std::erase_if(_active, [raw](auto& t) { return t.get() == raw; });
            }
            // Returns early on socket activity, on a curl timer or on a wake-up from Add, Cancel
            // or the destructor.
            curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
        }
    }

    HttpOptions _options;
    CURLM* _multi = nullptr;
    std::thread _thread;
    std::vector<std::unique_ptr<Transfer>> _active;  // worker thread only

    // Guards the members below it, which the worker shares with the calling thread.
    std::mutex _mutex;
    bool _stop = false;
    std::vector<Incoming> _incoming;
    std::vector<RequestId> _cancelled;
    std::vector<std::pair<RequestId, Result<HttpResponse>>> _done;
};

HttpClient::HttpClient(HttpOptions options)
    : _options(options), _worker(std::make_unique<Worker>(_options)) {}

HttpClient::~HttpClient() = default;

// A refused address still gets an id, and its error arrives with the next Poll, so the callback
// never runs inside this call.
HttpClient::RequestId HttpClient::Get(const std::string& url, Callback onDone, HttpOrigin origin) {
    RequestId id = ++_nextId;
    _callbacks.emplace(id, std::move(onDone));
    std::string scheme = SchemeOf(url);
    if (!Fetchable(scheme, origin)) {
        std::string why = scheme.empty()     ? "not an address"
                          : scheme == "file" ? "a file address from outside data"
                                             : "the scheme \"" + scheme + "\" is not allowed";
        _refused.emplace_back(id, Result<HttpResponse>::Error("GET " + url + " refused: " + why));
    } else {
        _worker->Add(id, url, origin);
    }
    return id;
}

// Any HTTP status counts as a result here, so the callback must look at the status itself; only
// transport, size and setup failures arrive as errors.
HttpClient::RequestId HttpClient::Post(const std::string& url, std::string body,
                                       const std::string& contentType, Callback onDone) {
    RequestId id = ++_nextId;
    _callbacks.emplace(id, std::move(onDone));
    std::string scheme = SchemeOf(url);
    if (!Postable(scheme)) {
        std::string why = scheme.empty() ? "not an address" : "the scheme \"" + scheme + "\" is not allowed";
        _refused.emplace_back(id, Result<HttpResponse>::Error("POST " + url + " refused: " + why));
    } else {
        // Passed as Outside, which keeps file addresses out of the protocols curl may use.
        _worker->Add(id, url, HttpOrigin::Outside, Upload{std::move(body), contentType});
    }
    return id;
}

HttpClient::RequestId HttpClient::GetText(const std::string& url,
                                          std::function<void(Result<std::string>)> onDone,
                                          HttpOrigin origin) {
    return Get(
        url,
        [onDone = std::move(onDone)](Result<HttpResponse> r) {
            onDone(r.ok() ? Result<std::string>::Ok(r.value().Text())
                          : Result<std::string>::Error(r.error()));
        },
        origin);
}

HttpClient::RequestId HttpClient::GetBytes(const std::string& url,
                                           std::function<void(Result<std::vector<std::uint8_t>>)> onDone,
                                           HttpOrigin origin) {
    using Bytes = Result<std::vector<std::uint8_t>>;
    return Get(
        url,
        [onDone = std::move(onDone)](Result<HttpResponse> r) {
            onDone(r.ok() ? Bytes::Ok(std::move(r).value().body) : Bytes::Error(r.error()));
        },
        origin);
}

// Once this returns true the callback will not run, even if the result is already waiting, because
// Poll looks the callback up by id. False means the id is unknown, already cancelled or already
// delivered.
bool HttpClient::Cancel(RequestId id) {
    if (_callbacks.erase(id) == 0) return false;
    _worker->Cancel(id);
    return true;
}

// Results taken here form one batch: a request refused during a callback waits for the next call,
// while one cancelled by an earlier callback is skipped.
void HttpClient::Poll() {
    auto done = _worker->TakeDone();
    for (auto& refused : _refused) done.push_back(std::move(refused));
    _refused.clear();
    for (auto& [id, result] : done) {
        auto it = _callbacks.find(id);
        if (it == _callbacks.end()) continue;  // cancelled
        // Moved out and erased before the call, so it runs at most once and the callback is free
        // to change the map.
        Callback callback = std::move(it->second);
        _callbacks.erase(it);
        // A callback may start or cancel requests; nothing here is being walked but `done`.
        callback(std::move(result));
    }
}

}  // namespace pf
