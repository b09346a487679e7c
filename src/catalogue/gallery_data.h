#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/picture_cache.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/live_instance.h"
#include "platform/scene_tree.h"
#include "platform/task.h"
#include "state/pack.h"
#include "state/pack_wrapper.h"

namespace pf {

class Log;

// The catalogue holder: one per run, made by the scene base of the first scene and kept across
// scene loads (a later copy removes itself). It hands its packs to the preference facade. Once the
// catalogue's address is known it downloads the document and keeps the packs for the rest of the run. A
// failed download is tried again after a growing pause (HttpRetry), or, when asking again cannot help (a 404,
// a refused redirect), once the network comes back or AskAgain is called.
class GalleryData : public Component, public LiveInstance<GalleryData> {
public:
    // How often a stopped download looks whether the network came back.
    static constexpr float NetworkCheckPause = 1.0f;
    static constexpr float ToastSeconds = 2.0f;
    static constexpr const char* NoInternetMessage = "No internet connection";

    // Where the catalogue is, once known: none while the remote configuration is not ready, then
    // its address (empty: no catalogue this run). Left empty, it is the remote configuration's.
    std::function<std::optional<std::string>()> catalogueAddress;
    // The picture cache's size cap (a setting), applied when the holder starts.
    std::uintmax_t pictureCacheBytes = PictureCache::DefaultMaxBytes;

    // The holder object, the run's other long-lived one beside the game master; its address
    // comes from the remote configuration.
    static Template HolderTemplate(std::uintmax_t pictureCacheBytes);
    // Shows a short message (the toast); may be left empty.
    std::function<void(const std::string& text, float seconds)> showMessage;

    // The packs in document order, each with its photos sorted for the grid; null until a
    // document with at least one pack has been read.
    const std::vector<Pack>* PackList() const { return _document ? &_document->Packs : nullptr; }
    bool IsLoaded() const { return _document && !_document->Packs.empty(); }
    // The whole document as read (base address and packs); null until loaded.
    const PackWrapper* Document() const { return _document ? &*_document : nullptr; }
    // Number of the current download attempt, from 1.
    int TryCount() const { return _tryCount; }
    // The address the document was read from (empty before).
    const std::string& LoadedFrom() const { return _loadedFrom; }

    // The picture cache the game's pictures go through.
    const PictureCache& Pictures() const { return *_pictures; }
    // A picture through the live holder's cache (see PictureCache::LoadPicture). Without a holder
    // that is an error, logged, and the callback gets null.
    static Task LoadPicture(Log& log, std::string url, std::string folder, std::string fileName,
                            PictureCache::Callback callback);

    // A download stopped for a permanent failure starts again (the player asked for it).
    void AskAgain();

    // Makes sure every photo's icon is cached, one at a time, by ascending full name.
    Task LoadIconsToLocal();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    Task WaitForAddress();
    Task DownloadCatalogue(std::string url);
    Task WaitForAskAgain();
    void Accept(PackWrapper document, std::string url);

    std::optional<PackWrapper> _document;
    std::optional<PictureCache> _pictures;
    std::string _loadedFrom;
    int _tryCount = 1;
    bool _askedAgain = false;
    bool _addressTrusted = true;  // a setting, or given directly: a file address may be read
};

}  // namespace pf
