/*
 * Keeps four adverts (bottom banner, right banner, interstitial, rewarded video), each marked
 * loaded with a time, and draws them through the installed HouseAdView. Once Initialize has
 * accepted the key, Update advances one clock, drops stale adverts, marks missing ones loaded,
 * brings back a wanted banner and runs the open card's timers. A click goes from ClickAdvert
 * through OpenPack, which lets the view ask the player, to LeaveFor, which stores the pack and
 * opens the gallery. Listeners are called straight from these methods and may call back into the
 * service.
 */
#include "services/house_ads.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/engine.h"
#include "platform/ui/rect_transform.h"
#include "services/banner_callbacks.h"
#include "services/house_ad_view.h"
#include "services/interstitial_callbacks.h"
#include "services/permission_callbacks.h"
#include "services/rewarded_video_callbacks.h"
#include "services/service_host.h"
#include "state/const.h"
#include "state/game_context.h"
#include "state/pack.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf {

// Null means nothing can be drawn: Show and ShowBannerView then give up, while OpenPack and
// LeaveFor carry on without a view.
HouseAdView* HouseAds::View() const {
    GameContext* context = GetEngine().Context();
    if (!context) {
        GetEngine().GetLog().Error("HouseAds: no GameContext; adverts are not drawn");
        return nullptr;
    }
    if (!context->houseAdView) context->ReportMissing("advert view");
    return context->houseAdView;
}

// Uppercase digits are refused: 48 characters with a single 'A' among them fail.
bool HouseAds::IsValidAppKey(std::string_view key) {
    return key.size() == 48 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void HouseAds::Awake() {
    // A later copy (from a scene that also builds the services object) leaves the first in place.
    if (instance && instance.Get() != this) return;
    Claim(this);
}

void HouseAds::OnDestroy() {
    Release(this);
}

void HouseAds::Line(const std::string& text) {
    if (_logLevel != LogLevel::None) GetEngine().GetLog().Line("House adverts: " + text);
}

// Both answers arrive before this returns, so the listener must be ready for them during the call.
void HouseAds::RequestPermissions(PermissionCallbacks* listener) {
    if (!listener) return;
    listener->writeExternalStorageResponse(0);
    listener->accessCoarseLocationResponse(0);
}

void HouseAds::SetTriggerOnLoadedOnPrecache(int types, bool on) {
    _precacheLoaded = on ? (_precacheLoaded | types) : (_precacheLoaded & ~types);
}

// Changes only the given bits, so the other types keep their setting. Turning a type off stops
// LoadMissing from refilling its slot but leaves an advert that is already loaded.
void HouseAds::SetAutoCache(int types, bool on) {
    _autoCache = on ? (_autoCache | types) : (_autoCache & ~types);
}

// Success loads nothing by itself: the next Update fills the slots. A refused key leaves the types
// and the initialized flag as they were.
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

// Matches one exact type, not a mask; anything else gives -1, which callers must rule out before
// indexing _adverts. The two banner types of the first case share one slot.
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
    // The slot test has to come before the lookup, since -1 cast to an unsigned index would be far
    // out of range.
    return _initialized && slot >= 0 && _adverts[static_cast<std::size_t>(slot)].loaded;
}

bool HouseAds::CanShow(int type) const {
    if (!IsLoaded(type)) return false;
    // One full-window advert at a time.
    if ((type == AdInterstitial || type == AdRewardedVideo) && _card) return false;
    return true;
}

// Takes packs in turn, with one position shared by all kinds of advert. With packs A, B, C, B
// being played and _nextPack at 1, B is skipped, C is returned and the next call starts at A. Each
// pack is tried at most once, so the loop ends even when none qualifies; an empty catalogue never
// reaches the modulo. Both cases give the house card.
std::string HouseAds::NextPack() {
    const auto packs = Prefs::GetPacks();
    const std::string current = Prefs::CurrentPackName().value_or("");
    for (std::size_t tried = 0; tried < packs.size(); ++tried) {
        const Pack* pack = packs[_nextPack++ % packs.size()];
        // The other packs: the one being played needs no advert, the player's own photos neither.
        if (pack && pack->Name != current && pack->Name != Const::MyPhotosPack) return pack->Name;
    }
    return HouseCard;
}

void HouseAds::Loaded(Slot slot) {
    Advert& advert = _adverts[slot];
    // Marked before the callback, so a listener that calls Show from it finds the advert loaded.
    advert.loaded = true;
    advert.loadedAt = _clock;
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

// Nothing is fetched here: a kind is loaded by marking its slot. It needs its bit in both the
// initialized types and the auto-cache mask, except that AdBanner among the types also asks for
// the bottom banner.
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
        // An advert loaded at clock 100 expires in the first frame where the clock reaches 1900.
        if (!advert.loaded || _clock - advert.loadedAt < ExpirySeconds) continue;
        // One on screen stays until it goes.
        if ((slot == _bannerViewSlot && _bannerView) ||
            ((slot == SlotInterstitial || slot == SlotRewarded) && _card))
            continue;
        // Cleared before the callbacks, so listeners already see the advert as gone. Update runs
        // LoadMissing straight afterwards, which refills an auto-cached slot in the same frame
        // with a new time.
        advert.loaded = false;
        if (slot == SlotInterstitial && _interstitial) _interstitial->onInterstitialExpired();
        if (slot == SlotRewarded && _rewarded) _rewarded->onRewardedVideoExpired();
        if ((slot == SlotBanner || slot == SlotBannerRight) && _banner) _banner->onBannerExpired();
    }
}

void HouseAds::ReportFailures() {
    // Taken and cleared first, so each refusal is reported once, and one set by a listener during
    // these callbacks waits for the next frame. Several banner types together give a single banner
    // callback.
    const int types = std::exchange(_failedTypes, AdNone);
    if (_banner && (types & (AdBanner | AdBannerBottom | AdBannerRight))) _banner->onBannerFailedToLoad();
    if (_interstitial && (types & AdInterstitial)) _interstitial->onInterstitialFailedToLoad();
    if (_rewarded && (types & AdRewardedVideo)) _rewarded->onRewardedVideoFailedToLoad();
}

void HouseAds::Update() {
    // A later copy of the component stays idle, so listeners do not hear everything twice.
    if (instance.Get() != this) return;
    // Must come before the initialized test, because a refused key never sets that flag.
    if (_failedTypes) ReportFailures();
    if (!_initialized) return;
    // Unscaled time keeps expiry and the card timers running when the game's time scale is changed
    // or zero.
    _clock += GetEngine().GetTime().UnscaledDeltaTime();
    Expire();
    LoadMissing();
    // A card whose scene went away is closed; a banner whose scene went away comes back with
    // the next scene that keeps it a space.
    if (_cardOpen && !_card) CloseCard(false);
    // Tried again each frame, which also covers a banner asked for before its advert was loaded;
    // ShowBannerView returns quietly until it can draw.
    if (_bannerWanted && !_bannerView) ShowBannerView();
    // A house card shown before the catalogue arrived gives way to a pack once it has.
    if (_bannerView && !_adverts[static_cast<std::size_t>(_bannerViewSlot)].withCatalogue &&
        Prefs::AnyPacks()) {
        Tree().Destroy(_bannerView.Get());
        _bannerView.Reset();
        ShowBannerView();
    }
    // Escape acts on the card alone: it closes an interstitial whose close button shows, and
    // does nothing else. The card goes after this frame's updates, so nothing under it takes
    // the same press.
    if (_card && GetEngine().GetInput().BackPressed() && !_cardRewarded && CloseButtonShown())
        _closeOnBack = true;
    if (_card) {
        const double shown = _clock - _cardShownAt;
        // The close button and the progress bar run on this clock: the frame loop must not sleep
        // through them.
        if (GameObject* close = _cardClose.Get(); _cardRewarded || (close && !close->ActiveSelf()))
            GetEngine().KeepAwake();
        if (GameObject* close = _cardClose.Get(); close && !close->ActiveSelf() && shown >= CloseButtonDelay)
            close->SetActive(true);
        if (_cardRewarded) {
            // Four seconds in, the bar's right edge stands at 0.4; the clamp holds it at 1 when
            // the last frame overshoots ten seconds.
            float progress = static_cast<float>(std::clamp(shown / RewardedSeconds, 0.0, 1.0));
            if (auto* bar = _cardProgress.Get() ? _cardProgress->GetComponent<RectTransform>() : nullptr)
                bar->SetAnchorMax({progress, 1});
            if (shown >= RewardedSeconds) {
                // Finished is reported before closed. This is the one path that closes with true:
                // a click or a scene change before the ten seconds are up closes with false.
                if (_rewarded) _rewarded->onRewardedVideoFinished(0, "none");
                CloseCard(true);
            }
        }
    }
}

void HouseAds::LateUpdate() {
    // The flag is cleared as it is read, so one press closes one card; if the card has already
    // gone by now, CloseCard does nothing.
    if (std::exchange(_closeOnBack, false)) CloseCard(false);
}

// Searches the scene's roots in order and returns the first match, or null when the screen has
// none. The service's own object is passed over, as are roots already destroyed, which would take
// the banner away with them.
GameObject* HouseAds::BannerSpace() const {
    for (GameObject* root : Tree().Roots()) {
        if (root == Owner() || root->IsDestroyed()) continue;
        if (root->Name() == "Banner") return root;
        if (GameObject* space = root->FindDescendant("Banner")) return space;
    }
    return nullptr;
}

// For a banner, true means the request was recorded, even if nothing is drawn yet. For a
// full-window advert, true means the card has been built.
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
        // The view is checked here because BuildCard uses it without a test of its own.
        if (!CanShow(type) || !View()) {
            if (type == AdInterstitial && _interstitial) _interstitial->onInterstitialShowFailed();
            if (type == AdRewardedVideo && _rewarded) _rewarded->onRewardedVideoShowFailed();
            return false;
        }
        // Built before the callbacks, so a listener told of the advert finds it in Showing and
        // CardShown.
        BuildCard(type == AdRewardedVideo);
        if (type == AdInterstitial && _interstitial) _interstitial->onInterstitialShown();
        if (type == AdRewardedVideo && _rewarded) _rewarded->onRewardedVideoShown();
        return true;
    }
    // Types without a branch above, AdBanner itself included, are refused without a callback.
    return false;
}

void HouseAds::ShowBannerView() {
    const int slot = SlotOf(_bannerWanted);
    if (slot < 0 || !_adverts[static_cast<std::size_t>(slot)].loaded) return;
    GameObject* space = nullptr;
    if (!View()) return;  // nothing to draw with
    // The right banner needs the room a scene sets aside, while the bottom one brings its own
    // strip, which Hide destroys through _bottomStrip.
    if (_bannerWanted == AdBannerRight) {
        space = BannerSpace();
        if (!space) return;  // this screen keeps no room for it
    } else {
        HouseAdView::Space strip = View()->BuildBottomSpace(Tree());
        _bottomStrip = strip.root;
        space = strip.area;
    }
    BuildBanner(space, static_cast<Slot>(slot));
    // Sent for each view built, so a banner that comes back in a new scene is reported as shown
    // again.
    if (_banner) _banner->onBannerShown();
}

void HouseAds::BuildBanner(GameObject* space, Slot slot) {
    // The pack is chosen as the advert shows, from the catalogue as it is now.
    _adverts[slot].pack = NextPack();
    // Remembered so that Update can tell a house card drawn for lack of a catalogue and replace it
    // when packs arrive.
    _adverts[slot].withCatalogue = Prefs::AnyPacks();
    // The button's callback holds a handle instead of a bare pointer, so a click after the service
    // is destroyed does nothing.
    Handle<HouseAds> self(this);
    HouseAdView::Parts parts =
        View()->BuildBanner(Tree(), space, _adverts[slot].pack, slot == SlotBannerRight, [self, slot] {
            if (self) self->ClickAdvert(slot);
        });
    _bannerView = parts.root;
    _bannerPlay = parts.play;
    _bannerViewSlot = slot;
}

// Any banner bit hides whichever banner is up, so a caller need not know its kind; full-window
// types have no effect. The advert stays loaded and can be shown again at once.
void HouseAds::Hide(int type) {
    if (type & (AdBanner | AdBannerBottom | AdBannerRight)) {
        // Without this, Update would bring the banner back in the next frame.
        _bannerWanted = AdNone;
        if (GameObject* view = _bannerView.Get()) Tree().Destroy(view);
        if (GameObject* strip = _bottomStrip.Get()) Tree().Destroy(strip);
        _bannerView.Reset();
        _bannerViewSlot = -1;
    }
}

// Callers must have checked CanShow and View first: this replaces the card handles and uses the
// view untested.
void HouseAds::BuildCard(bool rewarded) {
    const Slot slot = rewarded ? SlotRewarded : SlotInterstitial;
    _adverts[slot].pack = NextPack();
    Handle<HouseAds> self(this);
    // In the running scene, so that leaving it takes the card along.
    HouseAdView::Parts parts = View()->BuildCard(
        Tree(), _adverts[slot].pack, rewarded,
        [self, slot] {
            if (self) self->ClickAdvert(slot);
        },
        [self] {
            if (self) self->CloseCard(false);
        });
    _card = parts.root;
    _cardPlay = parts.play;
    _cardClose = parts.close;
    _cardProgress = parts.progress;
    if (GameObject* close = _cardClose.Get()) close->SetActive(false);  // after CloseButtonDelay
    _cardOpen = true;
    _cardRewarded = rewarded;
    // Update counts from here: for a card opened at clock 50, the close button appears at 53 and a
    // rewarded video ends at 60.
    _cardShownAt = _clock;
}

// The button's active state is itself the record that the delay has passed; Escape, CloseButton
// and CloseInterstitial all rely on it.
bool HouseAds::CloseButtonShown() const {
    GameObject* close = _cardClose.Get();
    return close && close->ActiveSelf();
}

void HouseAds::CloseCard(bool finished) {
    if (!_cardOpen) return;
    // Cleared first, so a second call for the same card, from a callback or another path, returns
    // early and closed is reported once.
    _cardOpen = false;
    if (GameObject* card = _card.Get()) Tree().Destroy(card);
    _card.Reset();
    const Slot slot = _cardRewarded ? SlotRewarded : SlotInterstitial;
    _adverts[slot].loaded = false;  // the next one loads with the next frame
    // Listeners come last, when the card is gone and its slot empty. A Show of the same kind from
    // the closed callback therefore fails until LoadMissing has run again.
    if (_cardRewarded) {
        if (_rewarded) _rewarded->onRewardedVideoClosed(finished);
    } else if (_interstitial) {
        _interstitial->onInterstitialClosed();
    }
}

void HouseAds::ClickAdvert(Slot slot) {
    // Copied, because a listener called below may show another advert and overwrite the slot's
    // pack.
    const std::string pack = _adverts[slot].pack;
    if (slot == SlotInterstitial) {
        if (_interstitial) _interstitial->onInterstitialClicked();
        // The card closes before the player is asked about leaving, so it is gone even if they
        // stay. A banner remains until LeaveFor hides it.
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
    Handle<HouseAds> self(this);
    // The view may call this much later, after the player has answered, so it owns a copy of the
    // name and checks that the service still exists. Without a view it runs at once, with no
    // question.
    auto leave = [self, pack] {
        if (self) self->LeaveFor(pack);
    };
    if (View())
        View()->AskToLeave(Tree(), pack, std::move(leave));
    else
        leave();
}

void HouseAds::LeaveFor(const std::string& pack) {
    Hide(AdBanner);
    // The gallery opens on this pack, on its own tab whichever tab the player came from; the
    // house card opens it where the player left it.
    if (pack != HouseCard) Prefs::GalleryPackToEnable = pack;
    Prefs::SelectedTopPanelButton.clear();  // none kept: Home opens on the gallery
    // The scene change comes last, since OpenGallery counts on the pack being stored already.
    // Without a view the Home scene is loaded directly.
    if (View())
        View()->OpenGallery(Tree());
    else
        Tree().LoadScene(static_cast<int>(Scenes::Home));
}

std::string HouseAds::Showing() const {
    // The card is tested first because it covers any banner that is still up.
    if (_card) return _cardRewarded ? "rewarded" : "interstitial";
    if (_bannerView) return _bannerViewSlot == SlotBannerRight ? "banner-right" : "banner";
    return "none";
}

// A slot keeps its pack after the advert goes, until the next one is built; a type without a slot
// gives an empty string.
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
        // BuildBanner sets the slot together with the view, so it is a valid index whenever the
        // view exists.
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

// The type is ignored: every kind of advert gets the same figure.
double HouseAds::GetPredictedEcpm(int) {
    return ServiceHost::SettingsOf(GameContext::Running()).predictedEcpm;
}

}  // namespace pf
