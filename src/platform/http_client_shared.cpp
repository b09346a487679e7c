/*
 * Gives each request an id and files its callback under it, then either hands the request to the
 * worker or queues a ready-made error in _refused. Both kinds of outcome meet in Poll, which looks
 * the callback up by id, so a caller learns of a refusal the same way as of a finished transfer.
 * The map of callbacks decides what is still wanted: an outcome whose id has left it is dropped.
 * Nothing here locks that map or _refused, so requests, Cancel and Poll belong on one thread.
 */
#include "platform/http_client.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/http_client_worker.h"
#include "platform/network.h"

// The client's own rules, the same in the desktop's build and the page's: which addresses may be
// asked for at all, and the callbacks handed out in Poll. The transfers are the worker's.

namespace pf {

namespace {

// Expects the lower-case scheme that SchemeOf gives; an empty one matches nothing and is refused.
bool Fetchable(const std::string& scheme, HttpOrigin origin) {
    return scheme == "http" || scheme == "https" || (scheme == "file" && origin == HttpOrigin::Trusted);
}

// A body can only be sent to a server.
bool Postable(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

}  // namespace

std::string HttpClient::Worker::SchemeOf(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// _options is declared before _worker, so it is already filled when Make reads it.
HttpClient::HttpClient(HttpOptions options) : _options(options), _worker(Worker::Make(_options)) {}

// Defaulted here because http_client.h only declares Worker, and its unique_ptr needs the full
// type to delete it. Members go in reverse order, so _lifetime expires before the callbacks and
// the worker are destroyed.
HttpClient::~HttpClient() = default;

HttpClient::RequestId HttpClient::Get(const std::string& url, Callback onDone, HttpOrigin origin) {
    HttpRequestOptions request;
    request.origin = origin;
    return Get(url, std::move(onDone), request);
}

HttpClient::RequestId HttpClient::Get(const std::string& url, Callback onDone, HttpRequestOptions request) {
    const HttpOrigin origin = request.origin;
    // Ids start at 1 and are not reused.
    RequestId id = ++_nextId;
    // Registered before the checks, because a refusal needs its callback in Poll too. The callback
    // therefore never runs inside this call, and the caller has the id first.
    _callbacks.emplace(id, std::move(onDone));
    std::string scheme = Worker::SchemeOf(url);
    if (!Fetchable(scheme, origin)) {
        std::string why = scheme.empty()     ? "not an address"
                          : scheme == "file" ? "a file address from outside data"
                                             : "the scheme \"" + scheme + "\" is not allowed";
        _refused.emplace_back(id, Result<HttpResponse>::Error("GET " + url + " refused: " + why));
    } else if (request.httpsOnly && scheme != "https") {
        _refused.emplace_back(id, Result<HttpResponse>::Error("GET " + url + " refused: an " + scheme +
                                                              " address where https is required"));
    } else if (_forcedNetwork == false && scheme != "file") {
        // An unset _forcedNetwork does not equal false, so only an explicit force-off lands here.
        // The text says "failed", without RefusedText, since repeating the request later may help.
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
    std::string scheme = Worker::SchemeOf(url);
    if (!Postable(scheme)) {
        std::string why = scheme.empty() ? "not an address" : "the scheme \"" + scheme + "\" is not allowed";
        _refused.emplace_back(id, Result<HttpResponse>::Error("POST " + url + " refused: " + why));
    } else if (request.httpsOnly && scheme != "https") {
        _refused.emplace_back(id, Result<HttpResponse>::Error("POST " + url + " refused: an " + scheme +
                                                              " address where https is required"));
    } else {
        // Only these two fields carry over. The origin stays Outside whatever the caller set, and
        // the worker accepts any status for an upload by itself.
        HttpRequestOptions upload;
        upload.maxBodyBytes = request.maxBodyBytes;
        upload.httpsOnly = request.httpsOnly;
        _worker->Add(id, url, upload, Worker::Upload{std::move(body), contentType});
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
    // The id is that of the underlying Get, so Cancel works on it unchanged; an error passes
    // through with its text.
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
    const std::string scheme = Worker::SchemeOf(url);
    return scheme == "http" || scheme == "https";
}

// Erasing the callback is what guarantees silence, even if the outcome is already queued; telling
// the worker just ends the transfer early. From within its own callback a request gets false, as
// Poll has already removed the entry.
bool HttpClient::Cancel(RequestId id) {
    if (_callbacks.erase(id) == 0) return false;
    _worker->Cancel(id);
    return true;
}

void HttpClient::Poll() {
    auto done = _worker->TakeDone();
    // Refusals follow the worker's completions, whatever order they were asked in. Emptying
    // _refused before the loop leaves a request refused during a callback for the next Poll.
    for (auto& refused : _refused) done.push_back(std::move(refused));
    _refused.clear();
    for (auto& [id, result] : done) {
        auto it = _callbacks.find(id);
        if (it == _callbacks.end()) continue;  // cancelled
        // Moved out and erased before the call: a callback that starts a request may rehash the
        // map and invalidate the iterator.
        Callback callback = std::move(it->second);
        _callbacks.erase(it);
        // A callback may start or cancel requests; nothing here is being walked but `done`.
        callback(std::move(result));
    }
}

}  // namespace pf
