#include "services/house_ads.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play/prefs.h"
#include "services/banner_callbacks.h"
#include "services/interstitial_callbacks.h"
#include "services/permission_callbacks.h"
#include "services/rewarded_video_callbacks.h"
#include "shell/c_utils.h"
#include "shell/scenes.h"
#include "shell/shell_look.h"

namespace pf {

namespace {
constexpr Vec2 Centre{0.5f, 0.5f};
constexpr Color CardColour = Color::Hex(0xFFF6E9);
constexpr Color IconColours[] = {Color::Hex(0x3FB8AF), Color::Hex(0xFF8A5B), Color::Hex(0x8E7CC3),
                                 Color::Hex(0x6AA84F), Color::Hex(0xE0A526)};

// A square in the pack's colour with its first letter: the advert's icon.
void Icon(SceneTree& tree, GameObject* parent, const std::string& pack, Vec2 anchor, Vec2 offset,
          float size) {
    auto* icon = ShellLook::Placed(tree, "Icon", parent, anchor, offset, {size, size});
    std::size_t hash = std::hash<std::string>{}(pack);
    ShellLook::RoundedImage(icon->Owner(), IconColours[hash % std::size(IconColours)], size * 0.18f)
        ->raycastTarget = false;
    std::string letter = pack.empty() ? "P" : pack.substr(0, 1);
    ShellLook::Label(tree, icon->Owner(), letter, static_cast<int>(size * 0.55f), ShellLook::Cream);
}
}  // namespace

bool HouseAds::IsValidAppKey(std::string_view key) {
    return key.size() == 48 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void HouseAds::Awake() {
    if (instance && instance.Get() != this) return;
    instance = this;
}

void HouseAds::OnDestroy() {
    if (instance.Get() == this) instance.Reset();
}

void HouseAds::Line(const std::string& text) {
    if (_logLevel != LogLevel::None) GetEngine().GetLog().Line("House adverts: " + text);
}

void HouseAds::RequestPermissions(PermissionCallbacks* listener) {
    if (!listener) return;
    listener->writeExternalStorageResponse(0);
    listener->accessCoarseLocationResponse(0);
}

void HouseAds::SetTriggerOnLoadedOnPrecache(int types, bool on) {
    _precacheLoaded = on ? (_precacheLoaded | types) : (_precacheLoaded & ~types);
}

void HouseAds::SetAutoCache(int types, bool on) {
    _autoCache = on ? (_autoCache | types) : (_autoCache & ~types);
}

bool HouseAds::Initialize(const std::string& appKey, int types, bool consent) {
    if (!IsValidAppKey(appKey)) {
        GetEngine().GetLog().Warning(
            "House adverts: the application key is not 48 lowercase hexadecimal characters; no adverts this "
            "run");
        _failedTypes = types;  // reported like any load, from the next frame on
        return false;
    }
    _types = types;
    _consent = consent;
    _initialized = true;
    return true;
}

int HouseAds::SlotOf(int type) {
    switch (type) {
        case AdBannerBottom:
        case AdBanner:
            return SlotBanner;
        case AdBannerRight:
            return SlotBannerRight;
        case AdInterstitial:
            return SlotInterstitial;
        case AdRewardedVideo:
            return SlotRewarded;
        default:
            return -1;
    }
}

bool HouseAds::IsLoaded(int type) const {
    int slot = SlotOf(type);
    return _initialized && slot >= 0 && _adverts[static_cast<std::size_t>(slot)].loaded;
}

bool HouseAds::CanShow(int type) const {
    if (!IsLoaded(type)) return false;
    // One full-window advert at a time.
    if ((type == AdInterstitial || type == AdRewardedVideo) && _card) return false;
    return true;
}

std::string HouseAds::NextPack() {
    const auto packs = Prefs::GetPacks();
    const std::string current = Prefs::CurrentPackName().value_or("");
    for (std::size_t tried = 0; tried < packs.size(); ++tried) {
        auto name = Prefs::GetPackName(packs[_nextPack++ % packs.size()]);
        // The other packs: the one being played needs no advert.
        if (name && *name != current) return *name;
    }
    return HouseCard;
}

void HouseAds::Loaded(Slot slot) {
    Advert& advert = _adverts[slot];
    advert.loaded = true;
    advert.loadedAt = _clock;
    advert.pack = NextPack();
    switch (slot) {
        case SlotBanner:
        case SlotBannerRight:
            if (_banner) _banner->onBannerLoaded(BannerHeight, false);
            break;
        case SlotInterstitial:
            if (_interstitial) _interstitial->onInterstitialLoaded(false);
            break;
        case SlotRewarded:
            if (_rewarded) _rewarded->onRewardedVideoLoaded(false);
            break;
        default:
            break;
    }
}

void HouseAds::LoadMissing() {
    constexpr std::array<std::pair<Slot, int>, 4> kinds{{{SlotBanner, AdBannerBottom},
                                                         {SlotBannerRight, AdBannerRight},
                                                         {SlotInterstitial, AdInterstitial},
                                                         {SlotRewarded, AdRewardedVideo}}};
    for (auto [slot, type] : kinds) {
        bool wanted = (_types & type) || (type == AdBannerBottom && (_types & AdBanner));
        if (wanted && (_autoCache & type) && !_adverts[slot].loaded) Loaded(slot);
    }
}

void HouseAds::Expire() {
    for (int slot = 0; slot < SlotCount; ++slot) {
        Advert& advert = _adverts[static_cast<std::size_t>(slot)];
        if (!advert.loaded || _clock - advert.loadedAt < ExpirySeconds) continue;
        // One on screen stays until it goes.
        if ((slot == _bannerViewSlot && _bannerView) ||
            ((slot == SlotInterstitial || slot == SlotRewarded) && _card))
            continue;
        advert.loaded = false;
        if (slot == SlotInterstitial && _interstitial) _interstitial->onInterstitialExpired();
        if (slot == SlotRewarded && _rewarded) _rewarded->onRewardedVideoExpired();
        if ((slot == SlotBanner || slot == SlotBannerRight) && _banner) _banner->onBannerExpired();
    }
}

void HouseAds::ReportFailures() {
    const int types = std::exchange(_failedTypes, AdNone);
    if (_banner && (types & (AdBanner | AdBannerBottom | AdBannerRight))) _banner->onBannerFailedToLoad();
    if (_interstitial && (types & AdInterstitial)) _interstitial->onInterstitialFailedToLoad();
    if (_rewarded && (types & AdRewardedVideo)) _rewarded->onRewardedVideoFailedToLoad();
}

void HouseAds::Update() {
    if (instance.Get() != this) return;
    if (_failedTypes) ReportFailures();
    if (!_initialized) return;
    _clock += GetEngine().GetTime().UnscaledDeltaTime();
    Expire();
    LoadMissing();
    // A card whose scene went away is closed; a banner whose scene went away comes back with
    // the next scene that keeps it a space.
    if (_cardOpen && !_card) CloseCard(false);
    if (_bannerWanted && !_bannerView) ShowBannerView();
    if (_card) {
        const double shown = _clock - _cardShownAt;
        if (GameObject* close = _cardClose.Get(); close && !close->ActiveSelf() && shown >= CloseButtonDelay)
            close->SetActive(true);
        if (_cardRewarded) {
            float progress = static_cast<float>(std::clamp(shown / RewardedSeconds, 0.0, 1.0));
            if (auto* bar = _cardProgress.Get() ? _cardProgress->GetComponent<RectTransform>() : nullptr)
                bar->SetAnchorMax({progress, 1});
            if (shown >= RewardedSeconds) {
                if (_rewarded) _rewarded->onRewardedVideoFinished(0, "none");
                CloseCard(true);
            }
        }
    }
}

GameObject* HouseAds::BannerSpace() const {
    for (GameObject* root : Tree().Roots()) {
        if (root == Owner() || root->IsDestroyed()) continue;
        if (root->Name() == "Banner") return root;
        if (GameObject* space = root->FindDescendant("Banner")) return space;
    }
    return nullptr;
}

bool HouseAds::Show(int type, std::string_view placement) {
    (void)placement;  // one placement: "default"
    if (!_initialized) return false;
    if (type == AdBannerRight || type == AdBannerBottom) {
        _bannerWanted = type;
        if (_bannerView && _bannerViewSlot != SlotOf(type)) {
            Tree().Destroy(_bannerView.Get());
            _bannerView.Reset();
        }
        if (IsLoaded(type)) ShowBannerView();
        return true;
    }
    if (type == AdInterstitial || type == AdRewardedVideo) {
        if (!CanShow(type)) {
            if (type == AdInterstitial && _interstitial) _interstitial->onInterstitialShowFailed();
            if (type == AdRewardedVideo && _rewarded) _rewarded->onRewardedVideoShowFailed();
            return false;
        }
        BuildCard(type == AdRewardedVideo);
        if (type == AdInterstitial && _interstitial) _interstitial->onInterstitialShown();
        if (type == AdRewardedVideo && _rewarded) _rewarded->onRewardedVideoShown();
        return true;
    }
    return false;
}

void HouseAds::ShowBannerView() {
    const int slot = SlotOf(_bannerWanted);
    if (slot < 0 || !_adverts[static_cast<std::size_t>(slot)].loaded) return;
    GameObject* space = nullptr;
    if (_bannerWanted == AdBannerRight) {
        space = BannerSpace();
        if (!space) return;  // this screen keeps no room for it
    } else {
        // The bottom banner: a strip along the bottom of the window, over the scene.
        GameObject* canvas = ShellLook::MakeCanvas(Tree(), "HouseBannerBottom", 70);
        space = ShellLook::Placed(Tree(), "Strip", canvas, {0.5f, 0}, {0, 60}, {720, 120})->Owner();
    }
    BuildBanner(space, static_cast<Slot>(slot));
    if (_banner) _banner->onBannerShown();
}

void HouseAds::BuildBanner(GameObject* space, Slot slot) {
    SceneTree& tree = Tree();
    const std::string pack = _adverts[slot].pack;
    auto* view = ShellLook::Stretched(tree, "HouseBanner", space);
    view->SetSizeDelta({-6, -6});
    ShellLook::RoundedImage(view->Owner(), CardColour, 13)->raycastTarget = false;
    const bool tall = slot == SlotBannerRight;
    Icon(tree, view->Owner(), pack, tall ? Vec2{0.5f, 1} : Vec2{0, 0.5f}, tall ? Vec2{0, -72} : Vec2{66, 0},
         96);
    auto* name = ShellLook::Placed(tree, "Name", view->Owner(), tall ? Vec2{0.5f, 0.5f} : Vec2{0.45f, 0.5f},
                                   tall ? Vec2{0, -20} : Vec2{0, 0}, {190, 60});
    ShellLook::Label(tree, name->Owner(), pack, 28, ShellLook::Ink)->SetStyle(FontStyle::Bold);
    Handle<HouseAds> self(this);
    Button* play = ShellLook::TextButton(tree, view->Owner(), "Play", tall ? Vec2{0.5f, 0} : Vec2{1, 0.5f},
                                         tall ? Vec2{0, 48} : Vec2{-90, 0}, {150, 62}, ShellLook::Coral);
    play->onClick.Add([self, slot] {
        if (self) self->ClickAdvert(slot);
    });
    _bannerPlay = play->Owner();
    _bannerView = view->Owner();
    _bannerViewSlot = slot;
    if (slot == SlotBanner) _bannerView = space->Parent();  // the strip's own canvas goes with it
}

void HouseAds::Hide(int type) {
    if (type & (AdBanner | AdBannerBottom | AdBannerRight)) {
        _bannerWanted = AdNone;
        if (GameObject* view = _bannerView.Get()) Tree().Destroy(view);
        _bannerView.Reset();
        _bannerViewSlot = -1;
    }
}

void HouseAds::BuildCard(bool rewarded) {
    SceneTree& tree = Tree();
    const Slot slot = rewarded ? SlotRewarded : SlotInterstitial;
    const std::string pack = _adverts[slot].pack;
    // In the running scene, so that leaving it takes the card along.
    GameObject* canvas = ShellLook::MakeCanvas(tree, rewarded ? "HouseRewarded" : "HouseInterstitial", 80);
    auto* dim = ShellLook::Stretched(tree, "Dim", canvas)->Owner()->AddComponent<Image>();
    dim->color = Color{0.08f, 0.05f, 0.03f, 0.82f};  // catches every click outside the card
    auto* card = ShellLook::Placed(tree, "Card", canvas, Centre, {0, 0}, {980, 640});
    ShellLook::RoundedImage(card->Owner(), CardColour, 28);
    auto* tag = ShellLook::Placed(tree, "Tag", card->Owner(), {0, 1}, {130, -40}, {220, 40});
    ShellLook::Label(tree, tag->Owner(), rewarded ? "Rewarded video" : "Advertisement", 24,
                     Color::Hex(0xB3A08E));
    Icon(tree, card->Owner(), pack, Centre, {0, 130}, 220);
    auto* name = ShellLook::Placed(tree, "Name", card->Owner(), Centre, {0, -50}, {900, 90});
    ShellLook::Label(tree, name->Owner(), pack, 64, ShellLook::Ink)->SetStyle(FontStyle::Bold);
    Handle<HouseAds> self(this);
    Button* play =
        ShellLook::TextButton(tree, card->Owner(), "Play", Centre, {0, -180}, {360, 110}, ShellLook::Coral);
    play->onClick.Add([self, slot] {
        if (self) self->ClickAdvert(slot);
    });
    _cardPlay = play->Owner();
    _cardClose.Reset();
    _cardProgress.Reset();
    if (rewarded) {
        auto* track = ShellLook::Placed(tree, "Progress", card->Owner(), {0.5f, 0}, {0, 36}, {800, 22});
        ShellLook::RoundedImage(track->Owner(), Color::Hex(0xE4D6C6), 11)->raycastTarget = false;
        auto* fill = ShellLook::Stretched(tree, "Fill", track->Owner());
        fill->SetAnchors({0, 0}, {0, 1});
        ShellLook::RoundedImage(fill->Owner(), ShellLook::Teal, 11)->raycastTarget = false;
        _cardProgress = fill->Owner();
    } else {
        auto* close =
            ShellLook::TextButton(tree, card->Owner(), "X", {1, 1}, {-60, -60}, {80, 80}, ShellLook::Teal);
        close->onClick.Add([self] {
            if (self) self->CloseCard(false);
        });
        _cardClose = close->Owner();
        close->Owner()->SetActive(false);  // after CloseButtonDelay
    }
    _card = canvas;
    _cardOpen = true;
    _cardRewarded = rewarded;
    _cardShownAt = _clock;
}

bool HouseAds::CloseButtonShown() const {
    GameObject* close = _cardClose.Get();
    return close && close->ActiveSelf();
}

void HouseAds::CloseCard(bool finished) {
    if (!_cardOpen) return;
    _cardOpen = false;
    if (GameObject* card = _card.Get()) Tree().Destroy(card);
    _card.Reset();
    const Slot slot = _cardRewarded ? SlotRewarded : SlotInterstitial;
    _adverts[slot].loaded = false;  // the next one loads with the next frame
    if (_cardRewarded) {
        if (_rewarded) _rewarded->onRewardedVideoClosed(finished);
    } else if (_interstitial) {
        _interstitial->onInterstitialClosed();
    }
}

void HouseAds::ClickAdvert(Slot slot) {
    const std::string pack = _adverts[slot].pack;
    if (slot == SlotInterstitial) {
        if (_interstitial) _interstitial->onInterstitialClicked();
        CloseCard(false);
    } else if (slot == SlotRewarded) {
        if (_rewarded) _rewarded->onRewardedVideoClicked();
        CloseCard(false);
    } else if (_banner) {
        _banner->onBannerClicked();
    }
    OpenPack(pack);
}

void HouseAds::OpenPack(const std::string& pack) {
    Hide(AdBanner);
    // The gallery opens on this pack; the house card opens it where the player left it.
    if (pack != HouseCard) Prefs::GalleryPackToEnable = pack;
    CUtils::LoadScene(Tree(), static_cast<int>(Scenes::Home), true);
}

std::string HouseAds::Showing() const {
    if (_card) return _cardRewarded ? "rewarded" : "interstitial";
    if (_bannerView) return _bannerViewSlot == SlotBannerRight ? "banner-right" : "banner";
    return "none";
}

std::string HouseAds::AdvertOf(int type) const {
    int slot = SlotOf(type);
    return slot < 0 ? std::string() : _adverts[static_cast<std::size_t>(slot)].pack;
}

GameObject* HouseAds::PlayButton() const {
    if (_card) return _cardPlay.Get();
    return _bannerView ? _bannerPlay.Get() : nullptr;
}

GameObject* HouseAds::CloseButton() const {
    return CloseButtonShown() ? _cardClose.Get() : nullptr;
}

Result<void> HouseAds::ClickShown() {
    if (_card) {
        ClickAdvert(_cardRewarded ? SlotRewarded : SlotInterstitial);
        return Result<void>::Ok();
    }
    if (_bannerView) {
        ClickAdvert(static_cast<Slot>(_bannerViewSlot));
        return Result<void>::Ok();
    }
    return Result<void>::Error("no advert is shown");
}

Result<void> HouseAds::CloseInterstitial() {
    if (!_card || _cardRewarded) return Result<void>::Error("no interstitial is shown");
    if (!CloseButtonShown())
        return Result<void>::Error("the interstitial's close button has not appeared yet");
    CloseCard(false);
    return Result<void>::Ok();
}

double HouseAds::GetPredictedEcpm(int) {
    return _ecpm;
}

}  // namespace pf
