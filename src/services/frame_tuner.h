#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/frame_histogram.h"

namespace pf {

class DataDir;
class HttpClient;
class Log;

// The game's own frame-time telemetry: counts every frame's time into a histogram per scene and,
// every five minutes of play and when the game quits, makes an upload: a TelemetryUpload message
// (services/frame_telemetry.proto) POSTed to the telemetry address once the player has consented,
// or, with no address, before consent or when the POST fails, written to the data directory's
// "telemetry" folder under its name, which sorts by time; the newest 50 files are kept.
class FrameTuner {
public:
    enum class Code { Ok, AlreadyStarted, NoDestination, BadAddress };
    static const char* CodeName(Code code);

    struct Setup {
        std::string url;             // empty: files in the data directory
        DataDir* dataDir = nullptr;  // may be null
        Log* log = nullptr;
        std::string deviceId;
        std::string version;
        // Whether the player has consented; nothing (the device id least of all) is sent
        // before. Asked at every upload; without it, never.
        std::function<bool()> consented;
    };
    struct UploadRequest {
        std::string name;
        std::size_t bytes = 0;
    };

    static constexpr double UploadPeriodSeconds = 300;
    static constexpr std::size_t FilesKept = 50;
    // The collector's answer is read for its status only; a longer body is cut at this.
    static constexpr std::size_t MaxAnswerBytes = 16 * 1024;
    static constexpr const char* Folder = "telemetry";
    // Scenes by their index in the game (Splash, Home, Main); anything else is "invalid".
    static constexpr std::size_t SceneSlots = 4;

    FrameTuner();
    ~FrameTuner();
    FrameTuner(const FrameTuner&) = delete;
    FrameTuner& operator=(const FrameTuner&) = delete;

    Code Start(Setup setup);
    bool Started() const { return _started; }
    // Called for every upload made, with its name.
    void SetUploadCallback(std::function<void(const UploadRequest&)> callback) {
        _onUpload = std::move(callback);
    }

    // One frame: its duration and the index of the scene that ran it. No allocation.
    void FrameTick(float seconds, int scene);
    // Once a frame: makes the periodic upload when due and delivers finished POSTs.
    void Poll(int scene);
    // At quit: uploads what is left, waiting up to `wait` for a POST before keeping it as a file.
    void Finish(int scene, std::chrono::milliseconds wait = std::chrono::milliseconds(2000));

    // Everything measured this run (for the script driver), and the uploads made.
    const FrameHistogram& RunHistogram() const { return _run; }
    std::size_t Uploads() const { return _uploads; }

    // The message of the frames since the last upload.
    std::string Serialize(const std::string& name, int scene) const;
    // The upload files in the data directory's folder, oldest first.
    static std::vector<std::string> Files(const DataDir& dataDir);

private:
    void Upload(int scene);
    void Keep(const std::string& name, const std::string& bytes);
    void Notify(const std::string& name, std::size_t bytes);
    std::string NextName();

    Setup _setup;
    bool _started = false;
    std::array<FrameHistogram, SceneSlots> _sinceUpload;
    FrameHistogram _run;
    double _playedSinceUpload = 0;
    std::int64_t _periodStartMs = 0;
    std::size_t _uploads = 0;
    int _sequence = 0;
    std::unique_ptr<HttpClient> _http;
    std::function<void(const UploadRequest&)> _onUpload;
};

}  // namespace pf
