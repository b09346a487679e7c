/*
 * Runs an HTTP server on a background thread, so a test can script answers and later count the
 * requests. The constructor returns only once the server is running. Each request is looked up and
 * counted under the mutex that the test's own calls also take, and the answer is then sent from a
 * copy without the lock. Files from a mounted folder bypass that path and are counted by the
 * logger alone.
 */
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pf::test {

// A real HTTP server on a random 127.0.0.1 port whose answers a test sets per path: a body, a
// number of failures (500) before it, a stall, a redirect, or a static folder.
class LocalWebServer {
public:
    // Holds both the script and its running state: the server lowers the failures left and raises
    // the request count in the stored route.
    struct Route {
        std::string body;
        std::string contentType = "application/octet-stream";
        int status = 200;
        int failuresLeft = 0;  // answered 500 first, this many times
        std::chrono::milliseconds stall{0};
        std::string redirect;  // Location of a 302
        std::map<std::string, std::string> headers;
        int requests = 0;
    };

    static Route Body(std::string body, int failuresLeft = 0, std::chrono::milliseconds stall = {}) {
        Route r;
        r.body = std::move(body);
        r.failuresLeft = failuresLeft;
        r.stall = stall;
        return r;
    }

    // port 0: any free port.
    explicit LocalWebServer(const std::string& folder = {}, int port = 0) {
        if (!folder.empty()) _server.set_mount_point("/", folder);
        _server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
        // With one request per connection, no idle connection is left to hold up the stop.
        _server.set_keep_alive_max_count(1);
        // Static files are served before any handler sees them; the logger sees every answer.
        _server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard lock(_mutex);
            ++_served[req.path];
        });
        if (port) {
            _server.bind_to_port("127.0.0.1", port);
            _port = port;
        } else {
            _port = _server.bind_to_any_port("127.0.0.1");
        }
        // The port is set before the thread starts, so it can be read without a lock. The wait
        // that follows keeps the destructor from stopping a server that has not begun to listen.
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The flag comes first to end running stalls, then the server stops, and only then can the
    // join return. Destroying the thread unjoined would end the program.
    ~LocalWebServer() {
        _stopping = true;
        _server.stop();
        _thread.join();
    }
    LocalWebServer(const LocalWebServer&) = delete;
    LocalWebServer& operator=(const LocalWebServer&) = delete;

    // Replaces the whole route, so its request count starts again at the new route's value.
    void Set(const std::string& path, Route route) {
        std::lock_guard lock(_mutex);
        _routes[path] = std::move(route);
    }
    // A path with a route reports that route's count, including its 500 answers. Other paths, such
    // as static files, report what the logger counted, or 0.
    int Requests(const std::string& path) {
        std::lock_guard lock(_mutex);
        auto it = _routes.find(path);
        return it == _routes.end() ? _served[path] : it->second.requests;
    }
    // Every path asked for, in order.
    std::vector<std::string> Asked() {
        std::lock_guard lock(_mutex);
        return _asked;
    }
    int Port() const { return _port; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    void Answer(const httplib::Request& req, httplib::Response& res) {
        Route route;
        {
            std::lock_guard lock(_mutex);
            _asked.push_back(req.path);
            auto it = _routes.find(req.path);
            if (it == _routes.end()) {
                ++_unknown[req.path];
                res.status = 404;
                return;
            }
            // Counted before the failure check: with two failures left, the third request gets the
            // body and the count is then 3. Failures are answered at once, without the stall.
            ++it->second.requests;
            if (it->second.failuresLeft > 0) {
                --it->second.failuresLeft;
                res.status = 500;
                return;
            }
            // The copy lets the stall run without the lock, and a route set meanwhile does not
            // change this answer.
            route = it->second;
        }
        // Sleeps in slices of 5 ms, so shutting down does not have to wait for a long stall to
        // end.
        for (auto end = std::chrono::steady_clock::now() + route.stall;
             !_stopping && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Set before the redirect check, so a redirect carries them too.
        for (const auto& [name, value] : route.headers) res.set_header(name, value);
        if (!route.redirect.empty()) {
            res.set_redirect(route.redirect);
            return;
        }
        res.status = route.status;
        res.set_content(route.body, route.contentType);
    }

    httplib::Server _server;
    std::mutex _mutex;
    std::map<std::string, Route> _routes;
    std::map<std::string, int> _unknown;
    std::map<std::string, int> _served;
    std::vector<std::string> _asked;
    // Atomic because the stall loop reads it without the mutex.
    std::atomic<bool> _stopping{false};
    int _port = 0;
    std::thread _thread;
};

}  // namespace pf::test
