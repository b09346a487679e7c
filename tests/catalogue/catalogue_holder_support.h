#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "catalogue/gallery_data.h"
#include "catalogue/picture_cache.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_tree.h"
#include "state/pack.h"
#include "state/pack_wrapper.h"

namespace pf::test {

// The catalogue document of these packs, in the keys the catalogue reader reads.
inline std::string CatalogueDocument(const std::string& baseUrl, const std::vector<Pack>& packs) {
    nlohmann::json list = nlohmann::json::array();
    for (const Pack& pack : packs) {
        nlohmann::json photos = nlohmann::json::array();
        for (const Photo& photo : pack.Photos)
            photos.push_back({{"ic", photo.IconName}, {"im", photo.ImageName}, {"h", photo.IsHidden}});
        list.push_back({{"n", pack.Name}, {"o", pack.Order}, {"p", photos}});
    }
    return nlohmann::json{{"u", baseUrl}, {"p", list}}.dump();
}

// Steps the engine, with a little real time between frames for answers from outside, until done;
// false when it is not within realSeconds.
inline bool StepUntilReal(Engine& engine, const std::function<bool()>& done, float realSeconds = 30) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(realSeconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The run's catalogue holder made afresh, reading the document at the address the function gives
// (none: not known yet), as the game's own holder reads the remote configuration's.
inline GalleryData* NewCatalogueHolder(SceneTree& tree, std::function<std::optional<std::string>()> address) {
    if (GalleryData* old = GalleryData::instance.Get()) tree.DestroyImmediate(old->Owner());
    GameObject* object = tree.Instantiate(GalleryData::HolderTemplate(PictureCache::DefaultMaxBytes));
    auto* holder = object ? object->GetComponent<GalleryData>() : nullptr;
    if (holder) holder->catalogueAddress = std::move(address);
    return holder;
}

// A holder that reads the document at address; null when it has not read one within 30 s (a
// loaded machine needs that long).
inline GalleryData* LoadCatalogue(Engine& engine, const std::string& address) {
    GalleryData* holder =
        NewCatalogueHolder(engine.Tree(), [address] { return std::optional<std::string>(address); });
    if (!holder) return nullptr;
    Handle<GalleryData> alive(holder);
    if (!StepUntilReal(engine, [&] { return !alive || alive->IsLoaded(); }) || !alive) return nullptr;
    return alive.Get();
}

inline std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts bytes into the picture cache as a download would have left them; false when it cannot.
inline bool Cache(const PictureCache& cache, const std::string& folder, const std::string& fileName,
                  const std::vector<std::uint8_t>& bytes) {
    auto path = cache.GetLocalPath(folder, fileName);
    return path.ok() && cache.Store(path.value(), bytes).ok();
}

// Every picture of a holder whose catalogue lies in local files, copied into its cache, as a run
// that had seen them all would have left it.
inline bool CacheEveryPicture(const GalleryData& holder) {
    const PackWrapper* document = holder.Document();
    if (!document) return false;
    for (const Pack& pack : document->Packs)
        for (const Photo& photo : pack.Photos)
            for (const auto& [url, name] :
                 {std::pair{photo.IconUrl, photo.IconName}, {photo.ImageUrl, photo.ImageName}}) {
                if (url.rfind("file://", 0) != 0) return false;
                const std::vector<std::uint8_t> bytes = FileBytes(url.substr(7));
                if (bytes.empty() || !Cache(holder.Pictures(), photo.PackName, name, bytes)) return false;
            }
    return true;
}

}  // namespace pf::test
