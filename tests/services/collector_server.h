/*
 * Runs an HTTP server on its own thread so that a test can watch real uploads arrive. The request
 * handler and the test's calls meet in a few members guarded by _mutex, and _changed is signalled
 * when a request comes in, a batch is kept, the mode changes or the server stops. A test usually
 * sets a mode, lets the client post to Url(), waits with one of the WaitFor methods and then reads
 * copies of what was kept.
 */
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pf::test {

// A real analytics collector on 127.0.0.1: takes JSON lines by POST at /events and keeps what it
// accepted. Its answer can be switched: accept (200), refuse (400), throttle (429) or stall until
// released or stopped.
class CollectorServer {
public:
    enum class Mode { Accept, Refuse, Throttle, Stall };

    // Port 0 lets the system pick a free port, which _port then holds. The constructor returns
    // only when the server is running, so Url() can be used at once.
    explicit CollectorServer(int port = 0) {
        _server.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(_mutex);
            // Counted before the mode is looked at, so refused, throttled and still stalled
            // requests count too.
            ++_requests;
            _changed.notify_all();
            Mode mode = _mode;
            if (mode == Mode::Stall) {
                // The wait gives up the lock, so SetMode, Stop and the getters go on working while
                // a request is stalled.
                _changed.wait(lock, [this] { return _mode != Mode::Stall || _stopping; });
                if (_stopping) {
                    res.status = 503;
                    return;
                }
                // The mode that ended the stall decides the answer: Refuse gives this same request
                // a 400.
                mode = _mode;
            }
            if (mode == Mode::Refuse) {
                res.status = 400;
                return;
            }
            if (mode == Mode::Throttle) {
                res.status = 429;
                return;
            }
            _contentType = req.get_header_value("Content-Type");
            // As a real collector: a batch with a line that is not a JSON object is refused whole.
            std::vector<nlohmann::json> batch;
            std::istringstream lines(req.body);
            for (std::string line; std::getline(lines, line);) {
                if (line.empty()) continue;
                // With exceptions off, a broken line parses to a discarded value, which is not an
                // object and so fails the same test as a number or an array.
                batch.push_back(nlohmann::json::parse(line, nullptr, false));
                if (!batch.back().is_object()) {
                    res.status = 400;
                    return;
                }
            }
            // Reached only when every line was good: two good lines followed by a broken one add
            // nothing.
            _accepted.insert(_accepted.end(), batch.begin(), batch.end());
            ++_batches;
            _changed.notify_all();
            res.status = 200;
        });
        // One request per connection, so no idle connection is held open between uploads.
        _server.set_keep_alive_max_count(1);
        if (port)
            _server.bind_to_port("127.0.0.1", port);
        else
            _port = _server.bind_to_any_port("127.0.0.1");
        if (port) _port = port;
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CollectorServer() { Stop(); }

    // Goes away: stalled uploads end without an answer.
    void Stop() {
        {
            std::lock_guard lock(_mutex);
            // A second call, such as the destructor's after an explicit Stop, must not join the
            // thread again.
            if (_stopping) return;
            _stopping = true;
        }
        // Stalled handlers have to wake before the join, because the listening thread ends only
        // when its workers are done.
        _changed.notify_all();
        _server.stop();
        _thread.join();
    }

    void SetMode(Mode mode) {
        {
            std::lock_guard lock(_mutex);
            _mode = mode;
        }
        _changed.notify_all();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/events"; }
    int Port() const { return _port; }

    // Waits until pred() holds under the lock, or the limit passes; pred's last value.
    template <class Pred>
    bool WaitFor(Pred pred, std::chrono::milliseconds limit = std::chrono::milliseconds(15000)) {
        // pred runs with _mutex held, so it must not call Requests(), Accepted() or another
        // locking getter: the mutex is not recursive.
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, limit, [&] { return pred(); });
    }
    bool WaitForRequests(int n) {
        return WaitFor([&] { return _requests >= n; });
    }
    bool WaitForAccepted(std::size_t n) {
        return WaitFor([&] { return _accepted.size() >= n; });
    }

    std::vector<nlohmann::json> Accepted() {
        std::lock_guard lock(_mutex);
        return _accepted;
    }
    int Requests() {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    int Batches() {
        std::lock_guard lock(_mutex);
        return _batches;
    }
    std::string ContentType() {
        std::lock_guard lock(_mutex);
        return _contentType;
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _changed;
    Mode _mode = Mode::Accept;
    bool _stopping = false;
    int _requests = 0;
    // Accepted posts only. A body without any lines counts as well, since it holds no bad one.
    int _batches = 0;
    std::string _contentType;
    std::vector<nlohmann::json> _accepted;
};

}  // namespace pf::test
