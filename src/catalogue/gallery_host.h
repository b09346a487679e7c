#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/task.h"

namespace pf {

class Pack;
class Photo;
class Texture;

// What the gallery and the difficulty dialog need from outside their folder: the loaded
// catalogue, pictures by address, and the analytics events they report. The app installs one;
// tests install their own over a local server. Without one the gallery stays empty.
class GalleryHost {
public:
    using PictureCallback = std::function<void(std::shared_ptr<Texture>)>;

    virtual ~GalleryHost() = default;

    virtual bool AnyPacks() const = 0;
    // By descending Order, equal ranks in document order.
    virtual std::vector<const Pack*> GetPacks() const = 0;
    // The photo named by the stored current pack and photo, or null.
    virtual const Photo* GetCurrentPhoto() const = 0;
    // Delivers a picture once, from the cache when it is there (before the caller's StartTask
    // returns), else from the network, retrying until it arrives; null when it does not decode.
    virtual Task LoadPicture(std::string url, std::string folder, std::string fileName,
                             PictureCallback callback) const = 0;

    // "gallery_pack_selected", "difficulty_dialog_open" (first run only), "rotation_on",
    // "puzzle_started" with the current selection, and the difficulty's name.
    virtual void PackSelected() = 0;
    virtual void DifficultyDialogOpen() = 0;
    virtual void RotationOn() = 0;
    virtual void LogCategoryGameStarted() = 0;
    virtual void DifficultyLevel(std::string_view difficultyName) = 0;

    static void Install(std::shared_ptr<GalleryHost> host) { _installed = std::move(host); }
    static GalleryHost* Get() { return _installed.get(); }

private:
    static inline std::shared_ptr<GalleryHost> _installed;
};

}  // namespace pf
