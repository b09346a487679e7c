#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/my_photos.h"
#include "catalogue/picture_cache.h"
#include "platform/component.h"
#include "platform/file_chooser.h"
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

    // My Photos: the player's own pictures, a pack that stands first in the strip once the
    // catalogue is read. Off, there is no such pack (the page build).
    bool myPhotosEnabled = true;
    static constexpr float PhotoToastSeconds = 3.0f;
    // Null while off.
    const MyPhotos* OwnPhotos() const { return _myPhotos ? &*_myPhotos : nullptr; }
    // Changes whenever a photo is added or removed (the gallery shows the pack anew).
    int MyPhotosRevision() const { return _myPhotosRevision; }
    // What adding files or folders did: the photos added, and per refused file the toast's text.
    struct AddOutcome {
        std::vector<MyPhotos::Added> added;
        std::vector<std::string> refused;
        std::size_t skipped = 0;  // files of a folder that are not pictures
    };
    // Adds picture files and the pictures of folders, as when they are dropped onto the window:
    // one picture a frame from the next frame on, then one toast says what happened.
    void AddPhotos(const std::vector<std::filesystem::path>& paths);
    // How many times files were added (dropped, chosen, given), and what the last time did.
    int AddCount() const { return _addCount; }
    const AddOutcome& LastAdd() const { return _lastAdd; }
    // Removes a photo of My Photos with its copies and progress; false when there is none.
    bool RemovePhoto(std::string_view fullName);
    // The "+" cell: opens the desktop's file chooser, whose choice is added as dropped files are;
    // where the desktop has none, a dialog says to drop files onto the window.
    void ChoosePhotos();
    // From ChoosePhotos until what the chooser chose has been added.
    bool ChooserOpen() const { return _chooserWaiting; }
    // Files wait to be added, one a frame.
    bool Adding() const { return !_imports.empty(); }
    static constexpr const char* ChooserTitle = "Add photos to Pieceful";
    static constexpr const char* NoChooserTitle = "Add your photos";
    static constexpr const char* NoChooserMessage =
        "Drop picture files (PNG or JPEG) or a folder of them onto this window to add them to My Photos.";
    // The shown name of a photo of My Photos (empty for any other).
    std::string ShownName(std::string_view fullName) const;

    // A download stopped for a permanent failure starts again (the player asked for it).
    void AskAgain();

    // Makes sure every photo's icon is cached, one at a time, by ascending full name.
    Task LoadIconsToLocal();
    // Before the first icon the screen's own pictures may go first: the pre-download waits until
    // no request has been under way for this long (game time, looked at every IconQuietPoll),
    // at most IconQuietMaxWait. 0, the desktop's: it starts at once. A page, whose every byte
    // crosses a phone's connection while Home comes up, waits WebIconQuietSeconds.
    float iconQuietSeconds = 0;
    static constexpr float WebIconQuietSeconds = 1.0f;
    static constexpr float IconQuietPoll = 0.1f;
    static constexpr float IconQuietMaxWait = 10.0f;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Files dropped onto the window and the file chooser's answer are added here.
    void Update() override;

private:
    Task WaitForAddress();
    Task DownloadCatalogue(std::string url);
    Task WaitForAskAgain();
    Task WaitForQuietNetwork();
    void Accept(PackWrapper document, std::string url);
    Pack* MyPhotosPack();
    void RefreshMyPhotos();
    void AddNextPhoto();
    struct Import {
        std::deque<std::filesystem::path> files;
        AddOutcome outcome;
    };

    std::optional<PackWrapper> _document;
    std::optional<PictureCache> _pictures;
    std::optional<MyPhotos> _myPhotos;
    std::unique_ptr<FileChooser> _chooser;
    bool _chooserWaiting = false;
    int _myPhotosRevision = 0;
    std::deque<Import> _imports;
    int _addCount = 0;
    AddOutcome _lastAdd;
    std::string _loadedFrom;
    int _tryCount = 1;
    bool _askedAgain = false;
    bool _addressTrusted = true;  // a setting, or given directly: a file address may be read
};

}  // namespace pf
