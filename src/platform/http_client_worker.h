#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/http_client.h"

namespace pf {

// Where HttpClient's transfers run: curl on a thread of its own on the desktop
// (http_client.cpp), the browser's fetch in a page (http_client_web.cpp). The client in front
// of it (http_client_shared.cpp) is the same in both: it has already refused what no build may
// ask for, and hands out what the worker has finished in Poll.
class HttpClient::Worker {
public:
    using RequestId = HttpClient::RequestId;
    struct Upload {
        std::string body;
        std::string contentType;
    };
    using Done = std::vector<std::pair<RequestId, Result<HttpResponse>>>;

    static std::unique_ptr<Worker> Make(const HttpOptions& options);
    virtual ~Worker() = default;

    // A GET, or a POST when an upload is given (its answer with any status).
    virtual void Add(RequestId id, std::string url, HttpRequestOptions request,
                     std::optional<Upload> upload = std::nullopt) = 0;
    // Its answer will not be among the finished ones.
    virtual void Cancel(RequestId id) = 0;
    // What has finished since the last call, in the order it finished.
    virtual Done TakeDone() = 0;

    // The address's scheme in lower case ("http"), empty when it has no "://".
    static std::string SchemeOf(const std::string& url);
};

}  // namespace pf
