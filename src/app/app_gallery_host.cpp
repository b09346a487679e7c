/*
 * Turns a catalogue document into packs of photos, publishes them through Prefs, and fetches the
 * gallery's pictures as textures. Both loaders end in SetPacks, which completes the photos, takes
 * ownership of the list and gives Prefs a way to look it up. The pack queries then ask Prefs
 * rather than this object, so they answer from whichever list is registered there. LoadPicture is
 * a coroutine that tries a local file first and otherwise repeats an HTTP request until bytes
 * arrive; the analytics calls are plain forwards.
 */
#include "app/app_gallery_host.h"

#include <algorithm>

#include "platform/bounded_json.h"
#include "platform/engine.h"
#include "platform/file_reader.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/picture_codec.h"
#include "platform/resources.h"
#include "platform/texture.h"
#include "services/analytics_helper.h"
#include "state/prefs.h"

namespace pf {

namespace {

// Gives null, after a warning, when the bytes are no readable picture. LoadPicture passes that
// null on, so a picture callback must accept it.
std::shared_ptr<Texture> Decode(const std::vector<std::uint8_t>& bytes, Log& log, const std::string& url) {
    auto picture = PictureCodec::Decode(bytes);
    if (!picture) {
        log.Warning("The picture " + url + " does not decode: " + picture.error());
        return nullptr;
    }
    return std::make_shared<Texture>(std::move(picture).value());
}

}  // namespace

std::filesystem::path AppGalleryHost::BuiltInCatalogue() {
    return Resources::DefaultDir() / "catalogue" / "puzzle" / "icons" / "v4";
}

Result<void> AppGalleryHost::LoadBuiltInCatalogue() {
    // The pictures' folders sit beside the document's puzzle/icons/v4 path.
    return LoadCatalogue(BuiltInCatalogue(), "file://" + (Resources::DefaultDir() / "catalogue").string());
}

// Each error return comes before SetPacks, so a failed load leaves the packs registered earlier in
// place.
Result<void> AppGalleryHost::LoadCatalogue(const std::filesystem::path& document,
                                           const std::string& baseUrl) {
    auto text = FileReader::ReadText(document);
    if (!text) return Result<void>::Error("cannot read the catalogue: " + text.error());
    auto parsed = BoundedJson::Parse(text.value());
    // Text that does not parse becomes a null value, which is no object, so the next check refuses
    // both broken JSON and JSON of the wrong shape.
    nlohmann::json json = parsed ? std::move(parsed).value() : nlohmann::json();
    if (!json.is_object() || !json.contains("p") || !json["p"].is_array())
        return Result<void>::Error("the catalogue " + document.string() + " is not a pack list");
    PackWrapper wrapper;
    // A given base wins over the document's own: the built-in document names the folder it was
    // made in, which a moved install no longer has.
    wrapper.BaseUrl =
        !baseUrl.empty() ? baseUrl : json.value("u", "file://" + document.parent_path().string());
    for (const auto& p : json["p"]) {
        // An entry without a text name is skipped on its own; the rest of the document still
        // loads.
        if (!p.is_object() || !p.contains("n") || !p["n"].is_string()) continue;
        Pack pack;
        pack.Name = p["n"].get<std::string>();
        pack.Order = p.value("o", 0);
        // A pack without a photo list is kept with no photos.
        for (const auto& f : p.value("p", nlohmann::json::array())) {
            if (!f.is_object() || !f.contains("ic") || !f.contains("im")) continue;
            Photo photo;
            photo.IconName = f["ic"].get<std::string>();
            photo.ImageName = f["im"].get<std::string>();
            photo.IsHidden = f.value("h", false);
            photo.Order = f.value("o", 0);
            pack.Photos.push_back(std::move(photo));
        }
        // Highest Order first, and equal ones stay in document order: orders 1, 3, 0, 3 become 3,
        // 3, 1, 0. The packs themselves are not sorted here.
        std::stable_sort(pack.Photos.begin(), pack.Photos.end(),
                         [](const Photo& a, const Photo& b) { return a.Order > b.Order; });
        wrapper.Packs.push_back(std::move(pack));
    }
    if (wrapper.Packs.empty())
        return Result<void>::Error("the catalogue " + document.string() + " has no packs");
    SetPacks(std::move(wrapper));
    return Result<void>::Ok();
}

// The missing fields are filled in while the list is still a local value, because Prefs hands it
// out as const afterwards. A second call drops the host's hold on the former list, so pointers
// into that one must not be kept across it.
void AppGalleryHost::SetPacks(PackWrapper packs) {
    for (Pack& pack : packs.Packs)
        for (Photo& photo : pack.Photos) photo.InitializeMissingFields(packs, pack);
    _packs = std::make_shared<PackWrapper>(std::move(packs));
    // Prefs gets only a weak hold: the lookup gives null once the host has let go of the list, and
    // the raw pointer it returns lasts only as long as _packs keeps the list.
    std::weak_ptr<PackWrapper> list = _packs;
    Prefs::SetPackList([list]() -> const PackWrapper* { return list.lock().get(); });
}

// A host that never set packs leaves the registration alone, since it may belong to someone else.
AppGalleryHost::~AppGalleryHost() {
    if (_packs) Prefs::SetPackList(nullptr);
}

bool AppGalleryHost::AnyPacks() const {
    return Prefs::AnyPacks();
}

std::vector<const Pack*> AppGalleryHost::GetPacks() const {
    return Prefs::GetPacks();
}

const Photo* AppGalleryHost::GetCurrentPhoto() const {
    return Prefs::GetCurrentPhoto();
}

// The texts are taken by value so that they live in the coroutine across its waits. The engine is
// fetched before the first co_await, and the loop below no longer touches the host.
Task AppGalleryHost::LoadPicture(std::string url, std::string, std::string, PictureCallback callback) const {
    Engine& engine = _engine;
    Log& log = engine.GetLog();
    if (url.starts_with("file://")) {
        if (auto bytes = FileReader::Read(url.substr(7))) {
            callback(Decode(bytes.value(), log, url));
            co_return;
        }
    }
    // There is no limit on attempts: only arrived bytes or stopping the task ends the loop. Bytes
    // that arrive but do not decode are not asked for again; the callback gets null.
    while (true) {
        auto done = std::make_shared<bool>(false);
        auto result = std::make_shared<std::optional<Result<std::vector<std::uint8_t>>>>();
        // A stopped task leaves its request running; the answer lands in state nobody reads.
        engine.GetHttp().GetBytes(url, [done, result](Result<std::vector<std::uint8_t>> r) {
            *result = std::move(r);
            *done = true;
        });
        // A named awaiter: GCC 12 destroys a lambda temporary in a co_await operand twice.
        auto arrived = WaitUntil([done] { return *done; });
        co_await arrived;
        if (result->has_value() && (*result)->ok()) {
            callback(Decode((*result)->value(), log, url));
            co_return;
        }
        log.Warning("The picture " + url + " did not arrive; trying again");
        // The pause keeps a request that fails at once from being repeated without a break.
        co_await WaitForSecondsRealtime(RetryPause);
    }
}

void AppGalleryHost::PackSelected() {
    AnalyticsHelper::PackSelected();
}

void AppGalleryHost::DifficultyDialogOpen() {
    AnalyticsHelper::DifficultyDialogOpen();
}

void AppGalleryHost::RotationOn() {
    AnalyticsHelper::RotationOn();
}

void AppGalleryHost::LogCategoryGameStarted() {
    AnalyticsHelper::LogCategoryGameStarted();
}

void AppGalleryHost::DifficultyLevel(std::string_view difficultyName) {
    AnalyticsHelper::DifficultyLevel(difficultyName);
}

}  // namespace pf
