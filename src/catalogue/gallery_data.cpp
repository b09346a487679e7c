#include "catalogue/gallery_data.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "catalogue/catalogue_reader.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/http_client.h"
#include "platform/http_retry.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_tree.h"
#include "platform/url.h"
#include "services/remote_config_controller.h"
#include "shell/toast.h"
#include "state/game_context.h"
#include "state/prefs.h"

namespace pf {

namespace {
Task Deliver(PictureCache::Callback callback, std::shared_ptr<Texture> picture) {
    if (callback) callback(std::move(picture));
    co_return;
}
}  // namespace

Task GalleryData::LoadPicture(Log& log, std::string url, std::string folder, std::string fileName,
                              PictureCache::Callback callback) {
    if (const GalleryData* holder = instance.Get())
        return holder->Pictures().LoadPicture(std::move(url), std::move(folder), std::move(fileName),
                                              std::move(callback));
    log.Error("No catalogue holder (GalleryData): the picture " + url + " cannot be loaded");
    return Deliver(std::move(callback), nullptr);
}

void GalleryData::Awake() {
    if (instance && instance.Get() != this) {
        Tree().DestroyImmediate(Owner());
        return;
    }
    Claim(this);
    Tree().DontDestroyOnLoad(Owner());
    _pictures.emplace(GetEngine());
    // The run's pack list is this holder's while it lives.
    if (GameContext* context = GetEngine().Context()) {
        Handle<GalleryData> self(this);
        context->packList = [self]() -> const PackWrapper* { return self ? self->Document() : nullptr; };
    } else {
        GetEngine().GetLog().Error("GalleryData: no GameContext; the screens see no packs");
    }
}

void GalleryData::Start() {
    _pictures->SetMaxBytes(pictureCacheBytes);
    _pictures->Sweep();
    StartTask(WaitForAddress());
}

void GalleryData::OnDestroy() {
    if (GameContext* context = GetEngine().Context(); context && instance.Get() == this)
        context->packList = nullptr;
    Release(this);
}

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

Task GalleryData::DownloadCatalogue(std::string url) {
    HttpClient& http = GetEngine().GetHttp();
    Log& log = GetEngine().GetLog();
    // The pauses' jitter must not draw from the engine's seeded stream: when this runs depends on
    // the remote configuration's thread, and a seeded run's tray would then change with it.
    Random random = Random::FromClock();
    int failures = 0;  // in a row, since the last time the download was asked for afresh
    for (;;) {
        struct Answer {
            bool done = false;
            Result<HttpResponse> response = Result<HttpResponse>::Error("not sent");
        };
        auto answer = std::make_shared<Answer>();
        const auto id = http.Get(url,
                                 [answer](Result<HttpResponse> r) {
                                     answer->response = std::move(r);
                                     answer->done = true;
                                 },
                                 {CatalogueReader::MaxDocumentBytes, true,
                                  _addressTrusted ? HttpOrigin::Trusted : HttpOrigin::Outside});
        // Stopped while waiting (the holder went away): the answer must not arrive into nothing.
        struct Cancel {
            HttpClient& http;
            std::weak_ptr<const void> alive;
            HttpClient::RequestId id;
            const Answer& answer;
            ~Cancel() {
                if (!answer.done && !alive.expired()) http.Cancel(id);
            }
        } cancel{http, http.Lifetime(), id, *answer};
        // A raw pointer: GCC 12 may destroy a co_await's temporaries twice (see the picture cache).
        const Answer* waiting = answer.get();
        co_await WaitUntil([waiting] { return waiting->done; });

        // A document over the size limit is refused, not fetched again and again.
        const bool tooLarge = !answer->response.ok() &&
                              answer->response.error().find(HttpClient::OverLimitText) != std::string::npos;
        if (tooLarge) {
            log.Line(answer->response.error());
            log.Warning("Json content is empty or incorrect format");
            co_return;
        }
        const HttpRetry::Outcome outcome =
            HttpRetry::Judge(answer->response, static_cast<double>(std::time(nullptr)));
        if (outcome.verdict != HttpRetry::Verdict::Success) {
            const std::string error =
                answer->response.ok()
                    ? "GET " + url + ": HTTP status " + std::to_string(answer->response.value().status)
                    : answer->response.error();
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
                failures = 0;
                continue;
            }
            co_await WaitForSeconds(HttpRetry::Pause(failures, outcome.retryAfter, random.Value()));
            continue;
        }

        const HttpResponse& response = answer->response.value();
        const std::string documentUrl = response.url.empty() ? url : response.url;
        auto read = CatalogueReader::Read(response.Text(), documentUrl);
        PackWrapper document;
        if (!read.ok()) {
            log.Line(read.error());
        } else {
            for (const std::string& warning : read.value().warnings) log.Warning(warning);
            std::vector<std::string> warnings;
            document.BaseUrl = read.value().document.BaseUrl;
            document.Packs = CatalogueReader::Prepare(std::move(read.value().document), warnings);
            for (const std::string& warning : warnings) log.Warning(warning);
        }
        if (document.Packs.empty()) {
            log.Warning("Json content is empty or incorrect format");
            co_return;
        }
        Accept(std::move(document), documentUrl);
        co_return;
    }
}

void GalleryData::AskAgain() {
    _askedAgain = true;
}

Task GalleryData::WaitForAskAgain() {
    HttpClient& http = GetEngine().GetHttp();
    _askedAgain = false;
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

void GalleryData::Accept(PackWrapper document, std::string url) {
    // Pictures beside a catalogue read from the disk are read from the disk too.
    if (Url::Scheme(document.BaseUrl) == "file") _pictures->TrustFilesUnder(document.BaseUrl);
    // An https document's pictures come over https too, whatever addresses it names.
    _pictures->RequireHttps(Url::Scheme(url) == "https");
    std::vector<std::pair<std::string, std::string>> icons;
    for (const Pack& pack : document.Packs)
        for (const Photo& photo : pack.Photos) icons.emplace_back(photo.PackName, photo.IconName);
    _pictures->MarkIcons(std::move(icons));
    _document = std::move(document);
    _loadedFrom = std::move(url);
}

Task GalleryData::LoadIconsToLocal() {
    if (!_document) co_return;
    std::vector<const Photo*> photos;
    for (const Pack& pack : _document->Packs)
        for (const Photo& photo : pack.Photos) photos.push_back(&photo);
    std::stable_sort(photos.begin(), photos.end(),
                     [](const Photo* a, const Photo* b) { return a->PhotoFullName() < b->PhotoFullName(); });
    // The pack list lives as long as the holder, and so does this task.
    const PictureCache pictures = *_pictures;
    for (const Photo* photo : photos)
        co_await pictures.LoadPictureToLocal(photo->IconUrl, photo->PackName, photo->IconName);
}

}  // namespace pf
