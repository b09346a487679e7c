/*
 * Keeps the run's catalogue and the player's own photos, and hands their pictures to the screens.
 * Start launches a chain of tasks that waits for an address, downloads the document with retries
 * and publishes it through Accept; until then _document is empty and packList yields null. Update
 * feeds dropped and chosen files into a queue that is worked off a step per frame, and each photo
 * added rebuilds the My Photos pack inside the same document. One holder at a time owns this state
 * and outlives scene changes; a second one destroys itself in Awake.
 */
#include "catalogue/gallery_data.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

#include "catalogue/catalogue_reader.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/http_client.h"
#include "platform/http_retry.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_tree.h"
#include "platform/url.h"
#include "services/remote_config_controller.h"
#include "shell/dialog_controller.h"
#include "shell/toast.h"
#include "state/game_context.h"
#include "state/prefs.h"

namespace pf {

// The settings are put on the component while the object is being built, because Start reads
// pictureCacheBytes and myPhotosEnabled once and does not look at them again.
Template GalleryData::HolderTemplate(std::uintmax_t pictureCacheBytes) {
    return [pictureCacheBytes](SceneTree& tree, GameObject* parent) -> GameObject* {
        GameObject* holder = tree.CreateObject("GalleryData", parent);
        auto* data = holder->AddComponent<GalleryData>();
        data->pictureCacheBytes = pictureCacheBytes;
#ifdef __EMSCRIPTEN__
        // A page has no files of the player's to keep: no My Photos there.
        data->myPhotosEnabled = false;
        data->iconQuietSeconds = WebIconQuietSeconds;
#endif
        return holder;
    };
}

namespace {
// Wraps an immediate answer in a task, so LoadPicture can return the same type with or without a
// holder. The arguments are taken by value so that they live in the coroutine's own frame.
Task Deliver(PictureCache::Callback callback, std::shared_ptr<Texture> picture) {
    if (callback) callback(std::move(picture));
    co_return;
}
}  // namespace

// Without a holder the callback still runs, with a null picture, so a caller waiting for it, such
// as the difficulty dialog, does not wait for ever.
Task GalleryData::LoadPicture(Log& log, std::string url, std::string folder, std::string fileName,
                              PictureCache::Callback callback) {
    if (const GalleryData* holder = instance.Get())
        return holder->Pictures().LoadPicture(std::move(url), std::move(folder), std::move(fileName),
                                              std::move(callback));
    log.Error("No catalogue holder (GalleryData): the picture " + url + " cannot be loaded");
    return Deliver(std::move(callback), nullptr);
}

void GalleryData::Awake() {
    // The holder already in place wins. The return matters: a newcomer must not claim the instance
    // or replace packList.
    if (instance && instance.Get() != this) {
        Tree().DestroyImmediate(Owner());
        return;
    }
    Claim(this);
    Tree().DontDestroyOnLoad(Owner());
    _pictures.emplace(GetEngine());
    // The run's pack list is this holder's while it lives.
    if (GameContext* context = GetEngine().Context()) {
        // The context keeps this function, so it captures a handle and not a bare pointer; once
        // the holder is gone it yields null.
        Handle<GalleryData> self(this);
        context->packList = [self]() -> const PackWrapper* { return self ? self->Document() : nullptr; };
    } else {
        GetEngine().GetLog().Error("GalleryData: no GameContext; the screens see no packs");
    }
}

// My Photos is set up before the address task starts, because Accept adds its pack just when
// _myPhotos exists. The size limit is set ahead of the sweep so that the sweep works with it.
void GalleryData::Start() {
    if (myPhotosEnabled) {
        _myPhotos.emplace(GetEngine().GetDataDir(), GetEngine().GetLog());
        _pictures->ServeFolderFrom(MyPhotos::PackName, _myPhotos->Dir());
    }
    _pictures->SetMaxBytes(pictureCacheBytes);
    _pictures->Sweep();
    StartTask(WaitForAddress());
}

// The test for instance keeps a duplicate, destroyed in Awake, from clearing the first holder's
// packList. It has to come before Release, while this holder can still be told from others.
void GalleryData::OnDestroy() {
    if (GameContext* context = GetEngine().Context(); context && instance.Get() == this)
        context->packList = nullptr;
    Release(this);
}

// The address comes from catalogueAddress if that is set, asked once a frame, and otherwise from
// the remote configuration. No value means "not known yet" and keeps the loop going; an empty
// string is an answer and means no catalogue.
Task GalleryData::WaitForAddress() {
    std::optional<std::string> address;
    if (catalogueAddress) {
        while (!(address = catalogueAddress())) co_await NextFrame();
    } else {
        co_await RemoteConfigController::WaitForInitialization(nullptr);
        const RemoteConfigController* remote = RemoteConfigController::Instance.Get();
        address = remote ? remote->PuzzleImagesUrl() : std::string();
        _addressTrusted = remote && remote->PuzzleImagesUrlTrusted();
    }
    if (address->empty()) co_return;  // no catalogue this run
    co_await DownloadCatalogue(*address);
}

// Loops until a document arrives or trying again is pointless. An oversized, unreadable or empty
// document ends the task; a permanent failure waits for WaitForAskAgain, and other failures pause
// and try again.
Task GalleryData::DownloadCatalogue(std::string url) {
    HttpClient& http = GetEngine().GetHttp();
    Log& log = GetEngine().GetLog();
    // The pauses' jitter must not draw from the engine's seeded stream: when this runs depends on
    // the remote configuration's thread, and a seeded run's tray would then change with it.
    Random random = Random::FromClock();
    int failures = 0;  // in a row, since the last time the download was asked for afresh
    for (;;) {
        const Result<HttpResponse> answer =
            co_await http.Fetch(url, {CatalogueReader::MaxDocumentBytes, true,
                                      _addressTrusted ? HttpOrigin::Trusted : HttpOrigin::Outside});

        // A document over the size limit is refused, not fetched again and again.
        const bool tooLarge =
            !answer.ok() && answer.error().find(HttpClient::OverLimitText) != std::string::npos;
        // The size refusal is recognised by its text in the error, so HttpClient::OverLimitText
        // must remain part of that message.
        if (tooLarge) {
            log.Line(answer.error());
            log.Warning("Json content is empty or incorrect format");
            co_return;
        }
        const HttpRetry::Outcome outcome = HttpRetry::Judge(answer, static_cast<double>(std::time(nullptr)));
        if (outcome.verdict != HttpRetry::Verdict::Success) {
            const std::string error =
                answer.ok() ? "GET " + url + ": HTTP status " + std::to_string(answer.value().status)
                            : answer.error();
            // _tryCount rises with each failure and is not reset here, so this error is logged for
            // one value of it instead of on each retry. The player is told after several failures,
            // or at once when the network is away.
            if (_tryCount == 1) log.Error("Can't get json content from server: " + error);
            if (_tryCount > 3 || !http.NetworkReachable()) {
                if (showMessage)
                    showMessage(NoInternetMessage, ToastSeconds);
                else if (auto* toast = Toast::instance.Get())
                    toast->ShowMessage(NoInternetMessage, ToastSeconds);
            }
            ++_tryCount;
            ++failures;
            if (outcome.verdict == HttpRetry::Verdict::Permanent) {
                log.Warning("The catalogue cannot be fetched (" + error +
                            "); it is asked for again when the network comes back");
                co_await WaitForAskAgain();
                // Starting again from zero lets the pauses be worked out as for a first failure,
                // not from the run of failures before the wait.
                failures = 0;
                continue;
            }
            co_await WaitForSeconds(HttpRetry::Pause(failures, outcome.retryAfter, random.Value()));
            continue;
        }

        const HttpResponse& response = answer.value();
        // The address reported with the response goes before the one asked for. It is what a
        // relative base address is resolved against, and Accept takes its scheme to decide whether
        // pictures must use https.
        const std::string documentUrl = response.url.empty() ? url : response.url;
        auto read = CatalogueReader::Read(response.Text(), documentUrl);
        PackWrapper document;
        if (!read.ok()) {
            log.Line(read.error());
        } else {
            for (const std::string& warning : read.value().warnings) log.Warning(warning);
            std::vector<std::string> warnings;
            // Copied before the next line moves the document into Prepare, which hands back just
            // the packs.
            document.BaseUrl = read.value().document.BaseUrl;
            document.Packs = CatalogueReader::Prepare(std::move(read.value().document), warnings);
            for (const std::string& warning : warnings) log.Warning(warning);
        }
        // A document that could not be read arrives here with no packs, so it ends the same way as
        // one whose packs were all dropped.
        if (document.Packs.empty()) {
            log.Warning("Json content is empty or incorrect format");
            co_return;
        }
        Accept(std::move(document), documentUrl);
        co_return;
    }
}

// Just raises a flag, which WaitForAskAgain sees at its next check, up to NetworkCheckPause later.
// A call made before that wait begins has no effect, because the wait clears the flag first.
void GalleryData::AskAgain() {
    _askedAgain = true;
}

Task GalleryData::WaitForAskAgain() {
    HttpClient& http = GetEngine().GetHttp();
    _askedAgain = false;
    // Being reachable is not enough to ask again, since the permanent failure may have come over a
    // working network. The network must be seen to go and return: reachable, away, reachable ends
    // the wait, while reachable throughout does not.
    bool wentAway = false;
    for (;;) {
        if (_askedAgain) break;
        const bool reachable = http.NetworkReachable();
        if (!reachable) wentAway = true;
        if (reachable && wentAway) break;
        co_await WaitForSeconds(NetworkCheckPause);
    }
    _askedAgain = false;
}

// The picture cache gets its rules and icon list before _document is set, so by the time screens
// can see the packs their pictures load under the right rules.
void GalleryData::Accept(PackWrapper document, std::string url) {
    // Pictures beside a catalogue read from the disk are read from the disk too.
    if (Url::Scheme(document.BaseUrl) == "file") _pictures->TrustFilesUnder(document.BaseUrl);
    // An https document's pictures come over https too, whatever addresses it names.
    _pictures->RequireHttps(Url::Scheme(url) == "https");
    if (_myPhotos) {
        // A catalogue pack of the same name would be shown twice and mix the keys.
        std::erase_if(document.Packs, [](const Pack& pack) { return pack.Name == MyPhotos::PackName; });
        document.Packs.push_back(_myPhotos->MakePack());
    }
    // Gathered after My Photos was appended, so the player's own icons are marked as well.
    std::vector<std::pair<std::string, std::string>> icons;
    for (const Pack& pack : document.Packs)
        for (const Photo& photo : pack.Photos) icons.emplace_back(photo.PackName, photo.IconName);
    _pictures->MarkIcons(std::move(icons));
    _document = std::move(document);
    _loadedFrom = std::move(url);
}

// Waits for a run of polls with no request pending; one busy poll starts the count afresh. With a
// poll of 0.5 s and 2 s of quiet wanted, four idle polls in a row are needed. The cap on polls
// ends the wait even if the network stays busy.
Task GalleryData::WaitForQuietNetwork() {
    HttpClient& http = GetEngine().GetHttp();
    const int needed = static_cast<int>(std::ceil(iconQuietSeconds / IconQuietPoll));
    const int most = static_cast<int>(std::ceil(IconQuietMaxWait / IconQuietPoll));
    for (int polls = 0, quiet = 0; quiet < needed && polls < most; ++polls) {
        co_await WaitForSeconds(IconQuietPoll);
        quiet = http.Pending() > 0 ? 0 : quiet + 1;
    }
}

Task GalleryData::LoadIconsToLocal() {
    if (!_document) co_return;
    if (iconQuietSeconds > 0) co_await WaitForQuietNetwork();
    // Pointers into _document are kept across the waits below. My Photos is left out because its
    // files are already local, and because RefreshMyPhotos clears and refills that pack, which
    // could happen between two icons.
    std::vector<const Photo*> photos;
    for (const Pack& pack : _document->Packs)
        for (const Photo& photo : pack.Photos)
            if (pack.Name != MyPhotos::PackName) photos.push_back(&photo);
    std::stable_sort(photos.begin(), photos.end(),
                     [](const Photo* a, const Photo* b) { return a->PhotoFullName() < b->PhotoFullName(); });
    // The pack list lives as long as the holder, and so does this task.
    const PictureCache pictures = *_pictures;
    // Each load is awaited before the next begins, so this task asks for one icon at a time.
    for (const Photo* photo : photos)
        co_await pictures.LoadPictureToLocal(photo->IconUrl, photo->PackName, photo->IconName);
}

}  // namespace pf

namespace pf {

// Null until Accept has published a document, since the pack exists just inside it. The pointer
// leads into _document and holds as long as its pack list is left alone.
Pack* GalleryData::MyPhotosPack() {
    if (!_document) return nullptr;
    for (Pack& pack : _document->Packs)
        if (pack.Name == MyPhotos::PackName) return &pack;
    return nullptr;
}

// The revision rises even when there is no pack to refill yet, so a change to the stored photos
// shows in it either way. Order is the index in Entries: 0, 1, 2 and so on.
void GalleryData::RefreshMyPhotos() {
    ++_myPhotosRevision;
    Pack* pack = MyPhotosPack();
    if (!pack || !_myPhotos) return;
    // In place, in the room MakePack reserved, so the pack's photos never move in memory.
    pack->Photos.clear();
    const auto& entries = _myPhotos->Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        pack->Photos.push_back(_myPhotos->MakePhoto(entries[i]));
        pack->Photos.back().Order = static_cast<int>(i);
    }
}

// Each call becomes one import with its own closing message. One without usable files is queued
// too, so that the player still gets an answer.
void GalleryData::AddPhotos(const std::vector<std::filesystem::path>& paths) {
    if (!_myPhotos) return;
    Import import;
    for (const std::filesystem::path& path : paths) {
        std::size_t skipped = 0;
        for (std::filesystem::path& file : MyPhotos::PicturesIn(path, &skipped))
            import.files.push_back(std::move(file));
        import.outcome.skipped += skipped;
    }
    _imports.push_back(std::move(import));
}

// Does one step for the oldest import: adds a file or, once none are left, reports and removes it.
// Three files therefore take three frames, and the message comes on the fourth.
void GalleryData::AddNextPhoto() {
    if (_imports.empty()) return;
    Import& import = _imports.front();
    if (!import.files.empty()) {
        // One picture a frame: a folder of camera photos must not freeze the window.
        GetEngine().KeepAwake();
        auto added = _myPhotos->Add(import.files.front());
        import.files.pop_front();
        if (added.ok()) {
            import.outcome.added.push_back(std::move(added).value());
            RefreshMyPhotos();
        } else {
            GetEngine().GetLog().Warning("My Photos: " + added.error());
            import.outcome.refused.push_back(added.error());
        }
        return;
    }
    // Moved out first, because import refers to the front element and pop_front destroys it.
    const AddOutcome outcome = std::move(import.outcome);
    _imports.pop_front();
    std::string message;
    // Refused and skipped files are counted together. With 3 added, 1 refused and 2 skipped, the
    // text is "Added 3 photos to My Photos, skipped 3" followed by the one reason in brackets;
    // several reasons are left to the log.
    const std::size_t left = outcome.refused.size() + outcome.skipped;
    if (outcome.added.size() == 1 && left == 0) {
        message = "Added " + outcome.added.front().shownName + " to My Photos";
    } else if (outcome.added.empty() && outcome.refused.size() == 1 && outcome.skipped == 0) {
        message = outcome.refused.front();
    } else if (outcome.added.empty() && left == 0) {
        message = "No pictures to add";
    } else {
        message = "Added " + std::to_string(outcome.added.size()) +
                  (outcome.added.size() == 1 ? " photo" : " photos") + " to My Photos";
        if (left > 0) message += ", skipped " + std::to_string(left);
        if (outcome.refused.size() == 1) message += " (" + outcome.refused.front() + ")";
    }
    if (showMessage)
        showMessage(message, PhotoToastSeconds);
    else if (auto* toast = Toast::instance.Get())
        toast->ShowMessage(message, PhotoToastSeconds);
    ++_addCount;
    _lastAdd = outcome;
}

// The pack is rebuilt just after a successful removal, so a failed one leaves the revision as it
// was.
bool GalleryData::RemovePhoto(std::string_view fullName) {
    if (!_myPhotos || !_myPhotos->Remove(fullName)) return false;
    RefreshMyPhotos();
    return true;
}

// A second request while the chooser is open is ignored. Opening it does not wait for the choice:
// Update polls for the result and queues the chosen files.
void GalleryData::ChoosePhotos() {
    if (!_myPhotos) return;
    if (_chooser && _chooser->IsOpen()) return;
    const FileChooser::Route route = FileChooser::Available();
    GetEngine().GetLog().Line(std::string("My Photos: the file chooser by ") + FileChooser::RouteName(route));
    if (route == FileChooser::Route::None) {
        if (DialogController* dialogs = DialogController::instance.Get())
            dialogs->ShowOkDialog(NoChooserTitle, NoChooserMessage, nullptr, DialogShow::ReplaceCurrent);
        return;
    }
    if (!_chooser) _chooser = std::make_unique<FileChooser>();
    _chooserWaiting = _chooser->Open(route, ChooserTitle);
}

// Drops are queued before AddNextPhoto, so with an empty queue their first picture is handled in
// the same frame. Files from the chooser are queued after it and begin on the next one.
void GalleryData::Update() {
    if (!_myPhotos) return;
    Input& input = GetEngine().GetInput();
    if (input.HasDrops()) {
        std::vector<std::filesystem::path> paths;
        for (std::string& path : input.TakeDrops()) paths.emplace_back(std::move(path));
        AddPhotos(paths);
    }
    AddNextPhoto();
    if (!_chooser) return;
    if (auto outcome = _chooser->Poll()) {
        _chooserWaiting = false;
        if (!outcome->error.empty())
            GetEngine().GetLog().Warning(std::string("My Photos: the file chooser (") +
                                         FileChooser::RouteName(outcome->route) + "): " + outcome->error);
        if (!outcome->paths.empty())
            AddPhotos(std::vector<std::filesystem::path>(outcome->paths.begin(), outcome->paths.end()));
    }
}

// Empty for a photo that is not one of the player's own, or when My Photos is off.
std::string GalleryData::ShownName(std::string_view fullName) const {
    const MyPhotos::Entry* entry = _myPhotos ? _myPhotos->Find(fullName) : nullptr;
    return entry ? entry->name : std::string();
}

}  // namespace pf
