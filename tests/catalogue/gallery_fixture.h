/*
 * Puts the Home scene on an engine over a catalogue made by the test, with pictures from an HTTP
 * server in the same process or from local files. PictureServer answers on threads of its own
 * while the test steps the engine, so its tables are shared behind one mutex and a test can delay,
 * hold or break a path in between. GalleryScene installs a preference store, a gallery host and a
 * log sink for its lifetime and takes them down again. A picture's width carries its number, so a
 * test can tell from the size which one is shown.
 */
#pragma once

#include <httplib.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../platform/engine_test_support.h"
#include "app/app_gallery_host.h"
#include "app/game_scenes.h"
#include "catalogue/difficulty_dialog.h"
#include "catalogue/gallery_host.h"
#include "catalogue/gallery_list_grid_controller.h"
#include "catalogue/gallery_manager.h"
#include "catalogue/gallery_pack.h"
#include "catalogue/gallery_photo.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "platform/picture_codec.h"
#include "platform/pref_store.h"
#include "platform/resources.h"
#include "services/analytics_sink.h"
#include "shell/dialog_controller.h"
#include "state/pack_wrapper.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf::test {

// A picture server on a random local port. Every picture is a small PNG whose width names it
// (see IconWidth); answers can be held back, and a path can be made to answer with bytes that
// do not decode.
class PictureServer {
public:
    PictureServer() {
        _server.Get(R"(/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            // The pattern leaves out the leading slash, so paths given to Hold, Break, SetDelay
            // and Requests have none either: "Cats_7/p1.png".
            std::string path = req.matches[1];
            int delay = 0;
            bool broken = false;
            {
                // Covers only the look into the tables. Were the lock kept during the waits below,
                // LetGo could not get it and a held answer would never be released.
                std::lock_guard lock(_mutex);
                // Counted on arrival, before the waits, so a test can see that a request is under
                // way while its answer is held. The delay and the broken mark are also read now;
                // changing them later affects later requests.
                ++_requests[path];
                delay = _delayMs.contains(path) ? _delayMs[path] : _defaultDelayMs;
                broken = _broken.contains(path);
            }
            // Waits in slices of 5 ms so that the destructor does not have to sit out a long
            // delay.
            for (int waited = 0; waited < delay && !_stopping; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            while (Held(path) && !_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Answers with success and an image type, so the failure shows up in decoding and not
            // in the request.
            if (broken) {
                res.set_content("not a picture", "image/png");
                return;
            }
            auto width = WidthOf(path);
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
        // The port is bound before the thread starts, so it is already known here. The constructor
        // then waits until the server runs, so that neither a first request nor a quick stop comes
        // too early.
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PictureServer() {
        // Set before stopping, because answers still being held or delayed would otherwise keep
        // the server's threads busy and the join waiting.
        _stopping = true;
        _server.stop();
        _thread.join();
    }

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }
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
    // A path that was not asked for yet gets an entry of 0, which is why this changes the map and
    // cannot be const.
    int Requests(const std::string& path) {
        std::lock_guard lock(_mutex);
        return _requests[path];
    }

private:
    bool Held(const std::string& path) {
        std::lock_guard lock(_mutex);
        return _held.contains(path);
    }
    // Looks at the part after the last slash and reads the digits behind the p up to the first
    // other character: "Cats_7/p12_s.png" gives 12 and so 52 pixels. An icon and its large picture
    // therefore have the same width. Names that do not start with p, or are a lone p, have no
    // picture and become a 404.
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
    std::mutex _mutex;
    // _broken and _held are used as sets: being in the map is what counts, not the value.
    std::map<std::string, int> _requests, _delayMs, _broken, _held;
    int _defaultDelayMs = 0;
};

struct PhotoEntry {
    bool hidden = false;
};

// The Home scene with the gallery and the difficulty dialog over a catalogue made in the test,
// its pictures on the local server. Pack k's photo n is "p<n>_s.png" (icon) and "p<n>.png".
class GalleryScene {
public:
    explicit GalleryScene(EngineOptions options = FixedStepOptions())
        : engine(options), store(PrefStore::InMemory()) {
        Prefs::SetStore(store.get());
        // These are static and would carry the choices of an earlier test into this scene.
        Prefs::GalleryPackToEnable.clear();
        Prefs::CurrentIcon = {};
        Prefs::CurrentImage = {};
        AnalyticsSink::Clear();
        host = std::make_shared<AppGalleryHost>(engine);
        GalleryHost::Install(host);
        _sink = engine.GetLog().AddSink([this](LogLevel level, std::string_view text) {
            // Keeps everything above plain lines, so a test can expect the list to be empty.
            if (level != LogLevel::Line) problems.emplace_back(text);
        });
    }
    ~GalleryScene() {
        // The sink writes to problems, which is declared after the engine and destroyed before it,
        // so it has to be off the log first.
        engine.GetLog().RemoveSink(_sink);
        GalleryHost::Install(nullptr);
        Prefs::CurrentIcon = {};
        Prefs::CurrentImage = {};
        Prefs::GalleryPackToEnable.clear();
        // The preferences hold a plain pointer to the store, which is freed right after this
        // destructor.
        Prefs::SetStore(nullptr);
        if (!_localDir.empty()) std::filesystem::remove_all(_localDir);
    }

    // Packs by (name, order, photos), in document order.
    struct PackEntry {
        std::string name;
        int order;
        std::vector<PhotoEntry> photos;
    };
    void SetCatalogue(const std::vector<PackEntry>& packs, std::string baseUrl = "") {
        PackWrapper wrapper;
        wrapper.BaseUrl = baseUrl.empty() ? server.BaseUrl() : baseUrl;
        for (const PackEntry& entry : packs) {
            Pack pack;
            pack.Name = entry.name;
            pack.Order = entry.order;
            // The position in the list is the photo's number n, and so decides both its file names
            // and the width of its picture.
            for (std::size_t n = 0; n < entry.photos.size(); ++n) {
                Photo photo;
                photo.IconName = "p" + std::to_string(n) + "_s.png";
                photo.ImageName = "p" + std::to_string(n) + ".png";
                photo.IsHidden = entry.photos[n].hidden;
                pack.Photos.push_back(photo);
            }
            wrapper.Packs.push_back(std::move(pack));
        }
        host->SetPacks(std::move(wrapper));
    }
    // Writes pack folder's pictures p0… as local files, which the host reads at once (as the
    // picture cache delivers what it holds); gives the catalogue's base address for them.
    std::string LocalPictures(const std::string& folder, int count) {
        // The process id and a counter keep parallel runs and later scenes out of each other's
        // folders. The folder name passed in has to be the one the catalogue derives, such as
        // "Cats_7" for pack Cats with order 7.
        _localDir = std::filesystem::temp_directory_path() /
                    ("pieceful_gallery_" + std::to_string(::getpid()) + "_" + std::to_string(++_localCount));
        std::filesystem::create_directories(_localDir / folder);
        for (int n = 0; n < count; ++n) {
            auto png = PictureCodec::EncodePng(Picture(PictureServer::IconWidth(n), 12)).value();
            for (const std::string& name :
                 {"p" + std::to_string(n) + "_s.png", "p" + std::to_string(n) + ".png"})
                std::ofstream(_localDir / folder / name, std::ios::binary)
                    .write(reinterpret_cast<const char*>(png.data()),
                           static_cast<std::streamsize>(png.size()));
        }
        return "file://" + _localDir.string();
    }
    static std::vector<PhotoEntry> Photos(int count) {
        return std::vector<PhotoEntry>(static_cast<std::size_t>(count));
    }

    void ShowHome() {
        GameScenes::Register(engine.Tree(), Resources::DefaultDir().string());
        engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
        Frames(3);
    }
    void Frames(int n) { RunFrames(engine, n); }
    // Frames with a little real time between them, for answers from the server.
    bool FramesUntil(const std::function<bool()>& done, float realSeconds = 30) {
        // The limit is real time, since the answers come from other threads. If the condition
        // already holds, no frame is run; false means that time ran out.
        auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int>(realSeconds * 1000));
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    GalleryManager* Gallery() { return engine.Tree().FindObjectOfType<GalleryManager>(); }
    GalleryListGridController* Grid() { return Gallery() ? Gallery()->CurrentPhotosList() : nullptr; }
    DifficultyDialog* Dialog() {
        // Gives null both when there is no such dialog and when it is of another type.
        return dynamic_cast<DifficultyDialog*>(
            DialogController::GetDialog(engine.Tree(), DialogType::Difficulty));
    }
    // Needs the gallery to exist, so Home must be shown first; null means that no button has this
    // name.
    GalleryPack* PackButton(const std::string& name) {
        for (GalleryPack* b : Gallery()->PackButtons())
            if (b->PackName() == name) return b;
        return nullptr;
    }
    std::vector<std::string> StripNames() {
        // The selected pack stands in brackets, so one comparison checks order and selection, as
        // in "[Zoo]", "Art".
        std::vector<std::string> out;
        for (GalleryPack* b : Gallery()->PackButtons())
            out.push_back(b->IsSelected() ? "[" + b->PackName() + "]" : b->PackName());
        return out;
    }
    // Finds a cell only while the photo is on an active one. The whole icon name is compared, so 1
    // does not match p10_s.png.
    GalleryPhoto* CellOf(int photoIndex) {
        GalleryListGridController* grid = Grid();
        if (!grid) return nullptr;
        for (auto& cell : grid->ActiveElements)
            if (cell && cell->Data() &&
                cell->Item()->Data()->IconName == "p" + std::to_string(photoIndex) + "_s.png")
                return cell->Item();
        return nullptr;
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> out;
        for (const AnalyticsEvent& e : AnalyticsSink::Sent()) out.push_back(e.name);
        return out;
    }
    int Count(const std::string& event) const {
        auto names = EventNames();
        return static_cast<int>(std::count(names.begin(), names.end(), event));
    }

    // Declared before the engine, so it is running before the engine is built and is stopped after
    // the engine is gone.
    PictureServer server;
    Engine engine;
    std::unique_ptr<PrefStore> store;
    std::shared_ptr<AppGalleryHost> host;
    std::vector<std::string> problems;

private:
    std::uint64_t _sink = 0;
    std::filesystem::path _localDir;
    // Shared by the scenes of one process, so the number is not used twice.
    static inline int _localCount = 0;
};

}  // namespace pf::test
