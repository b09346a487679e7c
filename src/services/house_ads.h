#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/handle.h"
#include "platform/live_instance.h"
#include "platform/result.h"
#include "services/ad_type.h"

namespace pf {

class BannerCallbacks;
class HouseAdView;
class InterstitialCallbacks;
class RewardedVideoCallbacks;
class PermissionCallbacks;

// The game's own advertising service, on the game-master object: house adverts for the
// catalogue's other packs (an icon, the pack's name and "Play"), drawn by the game. The right
// banner fills the space the puzzle screen keeps for it (the object named "Banner"); an
// interstitial is a full-window card whose close button appears after 3 s; a rewarded video is a
// 10 s card with a progress bar that grants nothing. Clicking an advert opens its pack in the
// gallery. Each advert's pack is chosen as it shows; without a catalogue it is a plain "Pieceful"
// card. Each advert is "loaded" as soon as it is asked for and expires after half an hour unseen.
class HouseAds : public Component, public LiveInstance<HouseAds> {
public:
    enum class LogLevel { None, Debug, Verbose };
    enum class Gender { Other, Female, Male };

    static constexpr int BannerHeight = 270;
    static constexpr float CloseButtonDelay = 3;
    static constexpr float RewardedSeconds = 10;
    static constexpr float ExpirySeconds = 1800;
    static constexpr const char* HouseCard = "Pieceful";

    static bool IsValidAppKey(std::string_view key);

    // Desktop runs have no runtime permissions to ask for: both are granted at once.
    void RequestPermissions(PermissionCallbacks* listener);
    void SetTesting(bool on) { _testing = on; }
    void SetLogLevel(LogLevel level) { _logLevel = level; }
    void SetUserId(std::string id) { _userId = std::move(id); }
    void SetUserAge(int age) { _userAge = age; }
    void SetUserGender(Gender gender) { _userGender = gender; }
    void DisableLocationPermissionCheck() { _locationCheck = false; }
    void DisableWriteExternalStoragePermissionCheck() { _storageCheck = false; }
    void SetSmartBanners(bool on) { _smartBanners = on; }
    void SetBannerAnimation(bool on) { _bannerAnimation = on; }
    void SetTabletBanners(bool on) { _tabletBanners = on; }
    void SetBannerBackground(bool on) { _bannerBackground = on; }
    void SetChildDirectedTreatment(bool on) { _childDirected = on; }
    void MuteVideosIfCallsMuted(bool on) { _muteVideos = on; }
    void SetSharedAdsInstanceAcrossActivities(bool on) { _sharedInstance = on; }
    void SetTriggerOnLoadedOnPrecache(int types, bool on);
    void SetAutoCache(int types, bool on);
    // A malformed key is a warning and the service shows nothing; the key itself is never logged.
    bool Initialize(const std::string& appKey, int types, bool consent);
    bool Initialized() const { return _initialized; }

    void SetBannerCallbacks(BannerCallbacks* listener) { _banner = listener; }
    void SetInterstitialCallbacks(InterstitialCallbacks* listener) { _interstitial = listener; }
    void SetRewardedVideoCallbacks(RewardedVideoCallbacks* listener) { _rewarded = listener; }

    bool IsLoaded(int type) const;
    bool CanShow(int type) const;
    // A banner asked for before its advert is loaded shows once it is.
    bool Show(int type, std::string_view placement = "default");
    void Hide(int type);

    // From the running GameContext's service settings (0 without them).
    static double GetPredictedEcpm(int type);

    // What is on screen: "interstitial", "rewarded", "banner-right", "banner" or "none".
    std::string Showing() const;
    // Whether a banner was asked for and not hidden since (it shows once loaded).
    bool BannerWanted(int type) const { return (_bannerWanted & type) != 0; }
    bool CloseButtonShown() const;
    // Whether a full-window advert is on screen: it takes every click and key meant for what
    // lies under it.
    bool CardShown() const { return static_cast<bool>(_card); }
    // The pack the advert of this kind on screen (or shown last) shows ("Pieceful" for the house
    // card); empty before the first one shows.
    std::string AdvertOf(int type) const;
    // What a player presses: the "Play" button of the advert on screen (the full-window one if
    // any, else the banner), and the interstitial's close button once it has appeared.
    GameObject* PlayButton() const;
    GameObject* CloseButton() const;
    // A click on the advert on screen (the full-window one if any, else the banner).
    Result<void> ClickShown();
    // The interstitial's close button; an error before it appears.
    Result<void> CloseInterstitial();

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // How adverts are drawn: the run's GameContext's view; without one nothing shows (said once).
    HouseAdView* View() const;
    enum Slot { SlotBanner, SlotBannerRight, SlotInterstitial, SlotRewarded, SlotCount };
    struct Advert {
        bool loaded = false;
        double loadedAt = 0;
        std::string pack;
        bool withCatalogue = false;  // chosen while the catalogue was there
    };

    static int SlotOf(int type);
    void LoadMissing();
    void ReportFailures();
    void Expire();
    void Loaded(Slot slot);
    std::string NextPack();
    void ShowBannerView();
    void BuildBanner(GameObject* space, Slot slot);
    void BuildCard(bool rewarded);
    void CloseCard(bool finished);
    void ClickAdvert(Slot slot);
    void OpenPack(const std::string& pack);
    void LeaveFor(const std::string& pack);
    GameObject* BannerSpace() const;
    void Line(const std::string& text);

    bool _testing = true;
    LogLevel _logLevel = LogLevel::Debug;
    std::string _userId;
    int _userAge = 0;
    Gender _userGender = Gender::Other;
    bool _locationCheck = true;
    bool _storageCheck = true;
    bool _smartBanners = true;
    bool _bannerAnimation = true;
    bool _tabletBanners = true;
    bool _bannerBackground = true;
    bool _childDirected = false;
    bool _muteVideos = false;
    bool _sharedInstance = false;
    int _precacheLoaded = AdNone;
    int _autoCache = AdNone;
    int _types = AdNone;
    bool _initialized = false;
    bool _consent = false;
    int _failedTypes = AdNone;  // refused at the start, to be reported

    BannerCallbacks* _banner = nullptr;
    InterstitialCallbacks* _interstitial = nullptr;
    RewardedVideoCallbacks* _rewarded = nullptr;

    std::array<Advert, SlotCount> _adverts;
    std::size_t _nextPack = 0;
    double _clock = 0;  // real seconds since the service started
    int _bannerWanted = AdNone;
    Handle<GameObject> _bannerView;
    Handle<GameObject> _bannerPlay;
    Handle<GameObject> _bottomStrip;
    Handle<GameObject> _cardPlay;
    int _bannerViewSlot = -1;
    Handle<GameObject> _card;
    bool _cardOpen = false;  // stays set when the card's scene took it away, until closed
    bool _cardRewarded = false;
    double _cardShownAt = 0;
    Handle<GameObject> _cardClose;
    Handle<GameObject> _cardProgress;
    bool _closeOnBack = false;  // Escape pressed once the close button showed
};

}  // namespace pf
