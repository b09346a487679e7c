#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/picture.h"
#include "platform/picture_codec.h"

namespace pf::test {

// A picture server on a random local port, with a catalogue document at CatalogueUrl. Every
// picture is a small PNG whose width names it (see IconWidth); answers can be held back, and a
// path can be made to answer with bytes that do not decode.
class PictureServer {
public:
    PictureServer() {
        _server.Get(R"(/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::string path = req.matches[1];
            int delay = 0;
            bool broken = false;
            {
                std::lock_guard lock(_mutex);
                ++_requests[path];
                if (path == "catalogue") {
                    if (_document.empty())
                        res.status = 404;
                    else
                        res.set_content(_document, "application/json");
                    return;
                }
                delay = _delayMs.contains(path) ? _delayMs[path] : _defaultDelayMs;
                broken = _broken.contains(path);
            }
            for (int waited = 0; waited < delay && !_stopping; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            while (Held(path) && !_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (broken) {
                res.set_content("not a picture", "image/png");
                return;
            }
            auto width = WidthOf(path);
            if (!width && _anyName) width = IconWidth(0);
            if (!width) {
                res.status = 404;
                return;
            }
            Picture picture(*width, 12);
            auto png = PictureCodec::EncodePng(picture);
            res.set_content(std::string(png.value().begin(), png.value().end()), "image/png");
        });
        // One request per connection: idle kept-alive connections would tie up the server's threads.
        _server.set_keep_alive_max_count(1);
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PictureServer() {
        _stopping = true;
        _server.stop();
        _thread.join();
    }

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string CatalogueUrl() const { return BaseUrl() + "/catalogue"; }
    void SetDocument(std::string json) {
        std::lock_guard lock(_mutex);
        _document = std::move(json);
    }
    // Files of any other name are photo 0's picture too (else they are not found).
    void ServeAnyName() { _anyName = true; }
    // File names "pN…" are N's picture: 40 + N pixels wide.
    static int IconWidth(int n) { return 40 + n; }
    void SetDelay(int ms) {
        std::lock_guard lock(_mutex);
        _defaultDelayMs = ms;
    }
    void SetDelay(const std::string& path, int ms) {
        std::lock_guard lock(_mutex);
        _delayMs[path] = ms;
    }
    // Answers for the path wait until it is let go.
    void Hold(const std::string& path) {
        std::lock_guard lock(_mutex);
        _held[path] = 1;
    }
    void LetGo(const std::string& path) {
        std::lock_guard lock(_mutex);
        _held.erase(path);
    }
    // From now on the path answers with bytes that do not decode.
    void Break(const std::string& path) {
        std::lock_guard lock(_mutex);
        _broken[path] = 1;
    }
    int Requests(const std::string& path) {
        std::lock_guard lock(_mutex);
        return _requests[path];
    }

private:
    bool Held(const std::string& path) {
        std::lock_guard lock(_mutex);
        return _held.contains(path);
    }
    static std::optional<int> WidthOf(const std::string& path) {
        auto slash = path.rfind('/');
        std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
        if (file.size() < 2 || file[0] != 'p') return std::nullopt;
        return IconWidth(std::atoi(file.c_str() + 1));
    }

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<bool> _anyName{false};
    std::string _document;
    std::mutex _mutex;
    std::map<std::string, int> _requests, _delayMs, _broken, _held;
    int _defaultDelayMs = 0;
};

}  // namespace pf::test
