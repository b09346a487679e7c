/*
 * Collects frame times and turns them into uploads. FrameTick counts each frame by scene, Poll
 * starts an upload once enough play time has gone by, and Finish sends off the rest at quit; all
 * three do nothing until Start has succeeded. Upload serializes the counts, clears them and either
 * posts the bytes or hands them to Keep, which also takes the bytes of a failed post. An upload
 * that was delivered or written ends in Notify.
 */
#include "services/frame_tuner.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <thread>

#include "platform/data_dir.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "services/frame_telemetry.pb.h"

namespace pf {

namespace telemetry = pieceful::telemetry;

namespace {

std::int64_t NowUnixMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

telemetry::Scene SceneOf(int scene) {
    switch (scene) {
        case 0:
            return telemetry::SCENE_ASSETS_SCENESSPLASH;
        case 1:
            return telemetry::SCENE_ASSETS_SCENESHOME;
        case 2:
            return telemetry::SCENE_ASSETS_SCENESMAIN;
        default:
            return telemetry::SCENE_INVALID;
    }
}

// Scene index to histogram slot: slot 0 is "invalid", then Splash, Home, Main.
std::size_t SlotOf(int scene) {
    // Index 0 gives slot 1 and index 2 gives slot 3; -1 or 3 gives slot 0.
    return scene >= 0 && scene < static_cast<int>(FrameTuner::SceneSlots) - 1
               ? static_cast<std::size_t>(scene) + 1
               : 0;
}

bool Postable(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

}  // namespace

const char* FrameTuner::CodeName(Code code) {
    switch (code) {
        case Code::Ok:
            return "OK";
        case Code::AlreadyStarted:
            return "ALREADY_STARTED";
        case Code::NoDestination:
            return "NO_DESTINATION";
        case Code::BadAddress:
            return "BAD_ADDRESS";
    }
    return "UNKNOWN";
}

// Defined here because the header only declares HttpClient, and destroying the unique_ptr needs
// the whole type.
FrameTuner::FrameTuner() = default;
FrameTuner::~FrameTuner() = default;

FrameTuner::Code FrameTuner::Start(Setup setup) {
    // The checks come before any member changes, so a refused Start can be tried again with
    // another Setup.
    if (_started) return Code::AlreadyStarted;
    if (!setup.url.empty() && !Postable(setup.url)) return Code::BadAddress;
    if (setup.url.empty() && !setup.dataDir) return Code::NoDestination;
    _setup = std::move(setup);
    if (!_setup.url.empty()) _http = std::make_unique<HttpClient>();
    _periodStartMs = NowUnixMs();
    _started = true;
    return Code::Ok;
}

void FrameTuner::FrameTick(float seconds, int scene) {
    // The negated test also turns away NaN.
    if (!_started || !(seconds > 0)) return;  // the first frame has no length yet
    const float ms = seconds * 1000.0f;
    _sinceUpload[SlotOf(scene)].Add(ms);
    _run.Add(ms);
    // Summed frame time, not clock time, drives the upload period.
    _playedSinceUpload += seconds;
}

void FrameTuner::Poll(int scene) {
    if (!_started) return;
    if (_http) _http->Poll();
    if (_playedSinceUpload >= UploadPeriodSeconds) Upload(scene);
}

void FrameTuner::Finish(int scene, std::chrono::milliseconds wait) {
    if (!_started) return;
    Upload(scene);
    if (!_http) return;
    // Measured on the steady clock, so a change of the system time cannot stretch or cut the wait.
    for (auto end = std::chrono::steady_clock::now() + wait;
         _http->Pending() > 0 && std::chrono::steady_clock::now() < end;) {
        _http->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    _http.reset();  // a POST still running is given up; its bytes were kept by then
}

std::string FrameTuner::Serialize(const std::string& name, int scene) const {
    telemetry::TelemetryUpload upload;
    upload.set_name(name);
    upload.set_device_id(_setup.deviceId);
    upload.set_version(_setup.version);
    upload.set_scene(SceneOf(scene));
    upload.set_start_unix_ms(_periodStartMs);
    upload.set_end_unix_ms(NowUnixMs());
    for (std::size_t slot = 0; slot < SceneSlots; ++slot) {
        const FrameHistogram& h = _sinceUpload[slot];
        if (h.Frames() == 0) continue;
        auto* out = upload.add_histograms();
        // The game sets no fidelity level or annotation: these are the tuner's own defaults.
        out->mutable_fidelity_params()->set_level(0);
        out->mutable_annotation()->set_loading_state(telemetry::LOADINGSTATE_NOT_LOADING);
        // Undoes SlotOf: slot 1 becomes index 0 again, and slot 0 becomes -1, which SceneOf maps
        // to invalid.
        out->mutable_annotation()->set_scene(SceneOf(static_cast<int>(slot) - 1));
        // The bounds travel with the counts because FrameReport skips histograms stored under
        // other bounds.
        for (float bound : FrameHistogram::UpperMs) out->add_bucket_upper_ms(bound);
        for (auto count : h.Counts()) out->add_counts(count);
        out->set_frames(h.Frames());
        out->set_max_ms(h.MaxMs());
    }
    return upload.SerializeAsString();
}

std::string FrameTuner::NextName() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    // UTC and fixed-width fields let names sort by time, which Files and the pruning in Keep
    // depend on; a name reads frames-YYYYMMDD-HHMMSS-mmm-nnnn.
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    char millis[8];
    std::snprintf(millis, sizeof millis, "%03d", static_cast<int>(NowUnixMs() % 1000));
    // The sequence keeps two uploads of one millisecond apart and in order.
    char sequence[16];
    std::snprintf(sequence, sizeof sequence, "%04d", ++_sequence % 10000);
    return std::string("frames-") + stamp + "-" + millis + "-" + sequence;
}

void FrameTuner::Upload(int scene) {
    bool any = false;
    for (const auto& h : _sinceUpload) any = any || h.Frames() > 0;
    if (!any) return;
    const std::string name = NextName();
    std::string bytes = Serialize(name, scene);
    // The counts must be serialized before this. Clearing now, not when the post finishes, lets
    // new frames count towards the next upload.
    for (auto& h : _sinceUpload) h.Clear();
    _playedSinceUpload = 0;
    _periodStartMs = NowUnixMs();
    if (!_http || !_setup.consented || !_setup.consented()) {
        Keep(name, bytes);
        return;
    }
    const std::size_t size = bytes.size();
    // Only the status is read: a long answer is cut at a few kilobytes.
    HttpRequestOptions request;
    request.maxBodyBytes = MaxAnswerBytes;
    // The callback holds its own copy of the bytes, since it may run after this function has
    // returned and needs them for Keep.
    _http->Post(
        _setup.url, bytes, "application/x-protobuf",
        [this, name, bytes, size](Result<HttpResponse> r) {
            // No answer at all becomes status 0, which fails the range test just as a refusal
            // does.
            const int status = r.ok() ? r.value().status : 0;
            if (status >= 200 && status <= 299) {
                Notify(name, size);
                return;
            }
            if (_setup.log)
                _setup.log->Warning("Telemetry upload " + name + " failed (" +
                                    (r.ok() ? "HTTP status " + std::to_string(status) : r.error()) +
                                    "); keeping it in the data directory");
            Keep(name, bytes);
        },
        request);
}

void FrameTuner::Keep(const std::string& name, const std::string& bytes) {
    if (!_setup.dataDir) return;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    auto written = _setup.dataDir->WriteBytes(std::string(Folder) + "/" + name + ".pb", {data, bytes.size()});
    if (!written.ok()) {
        if (_setup.log) _setup.log->Warning("Telemetry: cannot keep " + name + ": " + written.error());
        return;
    }
    // Listed after the write, so the new file counts among the kept ones.
    auto files = Files(*_setup.dataDir);
    std::error_code ec;
    // Adding on the left avoids an unsigned underflow with fewer than 50 files: 52 files lose the
    // first two, 10 files lose none.
    for (std::size_t i = 0; i + FilesKept < files.size(); ++i)
        std::filesystem::remove(_setup.dataDir->Root() / Folder / files[i], ec);
    Notify(name, bytes.size());
}

void FrameTuner::Notify(const std::string& name, std::size_t bytes) {
    ++_uploads;
    if (_onUpload) _onUpload(UploadRequest{name, bytes});
}

std::vector<std::string> FrameTuner::Files(const DataDir& dataDir) {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code, a folder that does not exist yet gives an empty list, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir.Root() / Folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (entry.is_regular_file(ec) && file.starts_with("frames-") && file.ends_with(".pb"))
            names.push_back(file);
    }
    // Directory order is unspecified, so the oldest-first order comes from this sort alone.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace pf
