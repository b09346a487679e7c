#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/catalogue_holder_support.h"
#include "catalogue/difficulty_dialog.h"
#include "catalogue/gallery_data.h"
#include "catalogue/gallery_list_grid_controller.h"
#include "catalogue/gallery_manager.h"
#include "catalogue/gallery_pack.h"
#include "catalogue/gallery_photo.h"
#include "catalogue/picture_server.h"
#include "home/home_scenes_support.h"
#include "platform/engine.h"
#include "platform/engine_test_support.h"
#include "platform/log.h"
#include "platform/picture.h"
#include "platform/picture_codec.h"
#include "platform/pref_store.h"
#include "platform/resources.h"
#include "services/analytics_sink.h"
#include "services/test_context.h"
#include "shell/dialog_controller.h"
#include "state/pack_wrapper.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "support/temp_folder.h"

namespace pf::test {

struct PhotoEntry {
    bool hidden = false;
};

// The Home scene with the gallery and the difficulty dialog over a catalogue made in the test,
// its pictures on the local server. Pack k's photo n is "p<n>_s.png" (icon) and "p<n>.png".
class GalleryScene {
public:
    // With a cache, the pictures the test caches are in the data directory's picture cache, as
    // an earlier run would have left them; without one, every picture comes from the server.
    enum class Pictures { FromServer, WithCache };

    explicit GalleryScene(Pictures pictures = Pictures::FromServer,
                          EngineOptions options = FixedStepOptions())
        : _dataDir(pictures == Pictures::WithCache ? std::make_unique<TempFolder>("pieceful_gallery")
                                                   : nullptr),
          engine(WithDataDir(options, _dataDir.get())),
          store(PrefStore::InMemory()) {
        Prefs::GalleryPackToEnable.clear();
        Prefs::CurrentIcon = {};
        Prefs::CurrentImage = {};
        _sink = engine.GetLog().AddSink([this](LogLevel level, std::string_view text) {
            if (level != LogLevel::Line) problems.emplace_back(text);
        });
        // The holder waits for its address until the test has made the catalogue.
        holder = Handle<GalleryData>(NewCatalogueHolder(engine.Tree(), [this] { return _address; }));
    }
    ~GalleryScene() {
        engine.GetLog().RemoveSink(_sink);
        Prefs::CurrentIcon = {};
        Prefs::CurrentImage = {};
        Prefs::GalleryPackToEnable.clear();
    }

    // Packs by (name, order, photos), in document order.
    struct PackEntry {
        std::string name;
        int order;
        std::vector<PhotoEntry> photos;
    };
    // Serves the catalogue document of these packs and lets the holder read it.
    void SetCatalogue(const std::vector<PackEntry>& packs) {
        std::vector<Pack> list;
        for (const PackEntry& entry : packs) {
            Pack pack;
            pack.Name = entry.name;
            pack.Order = entry.order;
            for (std::size_t n = 0; n < entry.photos.size(); ++n) {
                Photo photo;
                photo.IconName = "p" + std::to_string(n) + "_s.png";
                photo.ImageName = "p" + std::to_string(n) + ".png";
                photo.IsHidden = entry.photos[n].hidden;
                pack.Photos.push_back(photo);
            }
            list.push_back(std::move(pack));
        }
        server.SetDocument(CatalogueDocument(server.BaseUrl(), list));
        _address = server.CatalogueUrl();
        EXPECT_TRUE(FramesUntil([&] { return holder && holder->IsLoaded(); }))
            << "the catalogue was not read";
    }
    // Puts pack's pictures p0… (icons and full size) into the picture cache.
    void CachePictures(const std::string& pack, int count) {
        ASSERT_TRUE(holder && engine.GetDataDir()) << "a scene made WithCache";
        for (int n = 0; n < count; ++n) {
            auto png = PictureCodec::EncodePng(Picture(PictureServer::IconWidth(n), 12)).value();
            for (const std::string& name :
                 {"p" + std::to_string(n) + "_s.png", "p" + std::to_string(n) + ".png"})
                ASSERT_TRUE(Cache(holder->Pictures(), pack, name, png));
        }
    }
    static std::vector<PhotoEntry> Photos(int count) {
        return std::vector<PhotoEntry>(static_cast<std::size_t>(count));
    }

    void ShowHome() {
        RegisterHomeScenes(engine.Tree(), Resources::DefaultDir().string());
        engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
        Frames(3);
    }
    void Frames(int n) { RunFrames(engine, n); }
    // Frames with a little real time between them, for answers from the server.
    bool FramesUntil(const std::function<bool()>& done, float realSeconds = 30) {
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
        return dynamic_cast<DifficultyDialog*>(
            DialogController::GetDialog(engine.Tree(), DialogType::Difficulty));
    }
    GalleryPack* PackButton(const std::string& name) {
        for (GalleryPack* b : Gallery()->PackButtons())
            if (b->PackName() == name) return b;
        return nullptr;
    }
    std::vector<std::string> StripNames() {
        std::vector<std::string> out;
        for (GalleryPack* b : Gallery()->PackButtons())
            out.push_back(b->IsSelected() ? "[" + b->PackName() + "]" : b->PackName());
        return out;
    }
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

private:
    static EngineOptions WithDataDir(EngineOptions options, const TempFolder* dir) {
        if (dir) options.dataDir = dir->Path().string();
        return options;
    }
    // Removed after the engine, which keeps files open in it.
    std::unique_ptr<TempFolder> _dataDir;

public:
    PictureServer server;
    Engine engine;
    std::unique_ptr<PrefStore> store;
    TestContext context{*store, &engine};
    Handle<GalleryData> holder;
    std::vector<std::string> problems;

private:
    std::uint64_t _sink = 0;
    std::optional<std::string> _address;
};

}  // namespace pf::test
