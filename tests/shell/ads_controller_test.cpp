/*
 * Runs adverts from AdsController's static calls through HouseAds to the screen, and back through
 * the controller's callbacks. AdsTest joins a headless engine, an in-memory store and the advert
 * pacing in one GameContext; StartServices then adds the host and the services, and adverts move
 * on as frames are stepped. Results are read from the log lines, the controller's record, the
 * analytics sink and what HouseAds says is showing. The Take calls empty what they read, so tests
 * drain them just before the action they check. The pacing tests skip the services and call
 * StoredFlags with a fixed time.
 */
#include "services/ads_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/pref_store.h"
#include "platform/ui/text.h"
#include "services/ad_pacing.h"
#include "services/ad_type.h"
#include "services/analytics_sink.h"
#include "services/house_ads.h"
#include "services/remote_ad_pacing.h"
#include "services/service_host.h"
#include "shell/house_ad_look.h"
#include "state/game_context.h"
#include "state/pack_wrapper.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "state/stored_flags.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

// Constant delays in seconds, interstitial first, put in place of the fixture's pacing through
// context.adPacing. The context holds a plain pointer, so an instance has to live for as long as
// the test steps frames.
class FixedPacing : public AdPacing {
public:
    FixedPacing(int interstitial, int rewarded) : _interstitial(interstitial), _rewarded(rewarded) {}
    int InterstitialDelay() const override { return _interstitial; }
    int RewardedDelay() const override { return _rewarded; }

private:
    int _interstitial;
    int _rewarded;
};

// A catalogue of packs in document order, ranked in that order.
PackWrapper Catalogue(const std::vector<std::string>& names) {
    PackWrapper catalogue;
    // Order counts down from the number of names, so a higher value ranks earlier: Animals,
    // Cities, Flowers get 3, 2, 1.
    int order = static_cast<int>(names.size());
    for (const auto& name : names) {
        Pack pack;
        pack.Name = name;
        pack.Order = order--;
        catalogue.Packs.push_back(pack);
    }
    return catalogue;
}

// A headless engine with the game-master services of adverts, and a log kept line by line.
class AdsTest : public ::testing::Test {
protected:
    AdsTest() {
        context.houseAdView = &look;
        context.adPacing = &remotePacing;
        // Ordinary lines go to one list and every other level to problems, so an empty problems
        // list means that nothing was logged as a warning or worse.
        engine.GetLog().AddSink([this](LogLevel level, std::string_view text) {
            (level == LogLevel::Line ? lines : problems).emplace_back(text);
        });
    }
    // The record is static and outlives the fixture; emptying it keeps one test's entries out of
    // the next.
    ~AdsTest() override { AdsController::TakeRecord(); }

    // Tests that need other settings pass them here, since the host takes them when it is built.
    // The two frames at the end let the new services start, after which the first adverts are
    // loaded.
    void StartServices(const ServiceSettings& settings = {}) {
        host = std::make_unique<ServiceHost>(engine, context, settings);
        services = engine.Tree().CreateObject("GameMaster");
        // The services have to survive a scene change, such as the move to Home after a click on
        // an interstitial.
        engine.Tree().DontDestroyOnLoad(services);
        ServiceHost::AddGameMasterServices(engine.Tree(), services);
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step();
    }
    // Turns seconds into frames at 60 a second. Adding a half rounds to the nearest frame, so 3.1
    // s gives 186 frames even if the float product falls just below that.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    std::vector<std::string> TakeLines() { return std::exchange(lines, {}); }
    // Tests call this only after StartServices, which sets up the services behind the instance.
    HouseAds& Sdk() { return *HouseAds::instance; }

    // Static because it runs in the initialiser of the engine member, before the fixture is fully
    // built.
    static EngineOptions WithDataDir(const test::TempFolder& folder) {
        EngineOptions options = EngineOptions::HeadlessFixedStep();
        options.dataDir = folder.Path().string();
        return options;
    }

    // Before the engine: its end still logs (the data directory's files close).
    std::vector<std::string> lines;
    std::vector<std::string> problems;
    // Declared before the engine, which reads its path while being built, and so removed only
    // after the engine has closed its files.
    test::TempFolder folder{"pieceful_ads"};  // the analytics queue's file
    Engine engine{WithDataDir(folder)};
    // Holds the flags and counters of the test apart from the engine's own store; the context
    // below is built on this one, so it has to come first.
    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    HouseAdLook look;
    RemoteAdPacing remotePacing;  // no remote configuration here: no pauses
    GameContext context{*store, &engine};
    // Last of the owning members, so the host is destroyed before the context and engine it refers
    // to.
    std::unique_ptr<ServiceHost> host;
    // Not owned here: the object belongs to the engine's tree.
    GameObject* services = nullptr;
};

// ---- the pacing test -------------------------------------------------------------------------

struct PacingCase {
    // Becomes the last part of the test's name, so it may hold only letters and digits and must be
    // unique in the suite.
    const char* name;
    int storedSecondsAgo;  // negative: after now
    // Seconds that must have passed since the stored time.
    int pause;
    bool available;
};

class Pacing : public AdsTest, public ::testing::WithParamInterface<PacingCase> {};

// The current time is passed in, so the result does not depend on the real clock or on how fast
// the test runs.
TEST_P(Pacing, ComparesWholeSecondsBetweenTheStoredTimeAndNow) {
    // Floats of this size lie 128 apart, so a time kept as a float would come back as 1766534400,
    // 37 s off, and the cases one second from the limit would fail.
    const double now = 1766534437;  // 2025-12-24, not a multiple of 128
    StoredFlags::SetActionTimeAt("show_ads", now - GetParam().storedSecondsAgo);
    // A log of its own, so that the only line collected is the one written by the check below.
    Log log;
    log.SetEchoToStderr(false);
    std::vector<std::string> logged;
    log.AddSink([&](LogLevel, std::string_view text) { logged.emplace_back(text); });
    EXPECT_EQ(StoredFlags::IsActionAvailableAt("show_ads", GetParam().pause, now, &log),
              GetParam().available);
    // Stops here if the line is missing, since the next check indexes it.
    ASSERT_EQ(logged.size(), 1u);
    const int delta = GetParam().storedSecondsAgo;
    // All times print as whole seconds without an exponent. For the clock that moved back, delta
    // is -1 and actionTime is 1766534438, one second after now.
    EXPECT_EQ(logged[0],
              "Action show_ads status: delta = " + std::to_string(delta) +
                  ", time = " + std::to_string(GetParam().pause) +
                  ", currentTime = 1766534437, actionTime = " + std::to_string(1766534437 - delta));
}

// The pairs sit on both sides of the limit: 59 of 60 and 179 of 180 are held back, while 60 of 60
// and 180 of 180 pass, so the comparison includes equality. A negative delta counts as not yet
// passed, and a delay of 0 passes even in the same second.
INSTANTIATE_TEST_SUITE_P(Seconds, Pacing,
                         ::testing::Values(PacingCase{"OneSecondShortOfTheDefaultDelay", 59, 60, false},
                                           PacingCase{"TheDefaultDelayExactly", 60, 60, true},
                                           PacingCase{"OneSecondShortOf180", 179, 180, false},
                                           PacingCase{"Reaches180", 180, 180, true},
                                           PacingCase{"ClockMovedBack", -1, 60, false},
                                           PacingCase{"ZeroDelayAlwaysPasses", 0, 0, true}),
                         [](const auto& c) { return std::string(c.param.name); });

// With no stored time there is nothing to compare, so even a pause of 100000 s does not hold the
// action back.
TEST_F(AdsTest, AnActionNeverStoredIsAvailableWithoutALogLine) {
    EXPECT_TRUE(StoredFlags::IsActionAvailableAt("rewarded_video", 100000, 1766534400.0, &engine.GetLog()));
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(AdsTest, StoredTimesKeepTheClockToTheSecond) {
    StoredFlags::SetActionTime("show_ads");
    const double stored = StoredFlags::GetActionTime("show_ads");
    EXPECT_EQ(stored, std::floor(stored));
    // Two seconds leave room for the dropped fraction and for the clock moving on between the two
    // calls.
    EXPECT_LE(std::abs(stored - StoredFlags::GetCurrentTime()), 2.0);
    // Right after it was stored, a 60 s pause has not passed.
    EXPECT_FALSE(StoredFlags::IsActionAvailable("show_ads", 60));
    // An action that was never stored reads as 0 and not as an error.
    EXPECT_EQ(StoredFlags::GetActionTime("never"), 0.0);
}

// Earlier versions stored the time as a 32-bit float under the same key; such a time still
// holds the pause back, and an unreadable one lets the advert through.
struct StoredFormCase {
    // One way the stored time may look in the store, and what must be read from it. The store
    // function writes the raw value under the action's name plus "_time", going around
    // StoredFlags.
    const char* name;
    void (*store)(PrefStore&, double now);
    // What GetActionTime must return; 0 stands for a value that could not be read.
    double read;
    // Result of a check made 30 s after now against a pause of 60 s: false for a time that could
    // be read, true where it reads as 0.
    bool availableAfter60;
};

class StoredForms : public AdsTest, public ::testing::WithParamInterface<StoredFormCase> {};

TEST_P(StoredForms, ReadAsTheyWereWritten) {
    const double now = 1766534400;  // a multiple of 128, so the float holds it exactly
    GetParam().store(Prefs::Store(), now);
    EXPECT_EQ(StoredFlags::GetActionTime("show_ads"), GetParam().read);
    // The float case has a delta of 30 and the digits case 31, both short of 60.
    EXPECT_EQ(StoredFlags::IsActionAvailableAt("show_ads", 60, now + 30, nullptr),
              GetParam().availableAfter60);
}

// Text must be a number from end to end: "1766534399" is read, while the same digits followed by "
// s" give 0 rather than the leading number.
INSTANTIATE_TEST_SUITE_P(
    Forms, StoredForms,
    ::testing::Values(
        StoredFormCase{"FloatOfAnEarlierVersion",
                       [](PrefStore& s, double now) { s.SetFloat("show_ads_time", static_cast<float>(now)); },
                       1766534400, false},
        StoredFormCase{"PlainDigits",
                       [](PrefStore& s, double) { s.SetString("show_ads_time", "1766534399"); }, 1766534399,
                       false},
        StoredFormCase{"Unreadable", [](PrefStore& s, double) { s.SetString("show_ads_time", "soon"); }, 0,
                       true},
        StoredFormCase{"TrailingWords",
                       [](PrefStore& s, double) { s.SetString("show_ads_time", "1766534399 s"); }, 0, true}),
    [](const auto& c) { return std::string(c.param.name); });

// ---- starting the service --------------------------------------------------------------------

TEST_F(AdsTest, StartingAsksForPermissionsAndLoadsEveryKindOfAdvert) {
    StartServices();
    auto logged = TakeLines();
    // Matches whole lines, so a line with extra text around the expected words does not count.
    auto has = [&](const std::string& line) {
        return std::find(logged.begin(), logged.end(), line) != logged.end();
    };
    EXPECT_TRUE(has("WRITE_EXTERNAL_STORAGE permission granted"));
    EXPECT_TRUE(has("ACCESS_COARSE_LOCATION permission granted"));
    EXPECT_TRUE(has("onBannerLoaded"));
    EXPECT_TRUE(has("Banner height - 270"));
    EXPECT_TRUE(has("Banner precache - False"));
    EXPECT_TRUE(has("onInterstitialLoaded"));
    EXPECT_TRUE(has("onRewardedVideoLoaded"));
    EXPECT_TRUE(Sdk().IsLoaded(AdInterstitial));
    EXPECT_TRUE(Sdk().IsLoaded(AdBannerRight));
    // The default settings must start without a warning, which also shows that the default key is
    // accepted.
    EXPECT_TRUE(problems.empty());
}

// A key must be 48 lowercase hexadecimal digits. Among the rejected ones are a key in capitals,
// one of 47 digits and one that begins with letters outside the hexadecimal range.
TEST_F(AdsTest, AMalformedKeyIsAWarningAndNoAdvertsAndTheKeyIsNeverLogged) {
    for (const char* key : {"", "9E3779B97F4A7C15F39CC0605CEDC8341082276BF3A27251",
                            "9e3779b97f4a7c15f39cc0605cedc8341082276bf3a2725",
                            "zz3779b97f4a7c15f39cc0605cedc8341082276bf3a27251"})
        EXPECT_FALSE(HouseAds::IsValidAppKey(key)) << key;
    ServiceSettings settings;
    // The right length with only the last character wrong, so a check of the length alone would
    // let it through.
    settings.adsAppKey = "0123456789abcdef0123456789abcdef0123456789abcdeX";
    StartServices(settings);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("application key"), std::string::npos);
    auto logged = TakeLines();
    EXPECT_NE(std::find(logged.begin(), logged.end(), "onInterstitialFailedToLoad"), logged.end());
    // Looks for the first 16 characters, so a shortened key in a log line would be found too.
    for (const auto& line : logged) EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << line;
    AdsController::ShowBannerRight();
    EXPECT_FALSE(AdsController::IsBannerShown());
    // Lifts the rule about the first completed puzzle, so that the refusal below comes from the
    // missing advert.
    Prefs::SetTotalCompletedPuzzles(3);
    EXPECT_FALSE(AdsController::CanShowInterstitial());
    EXPECT_EQ(Sdk().Showing(), "none");
}

// ---- interstitials ---------------------------------------------------------------------------

TEST_F(AdsTest, NoInterstitialBeforeTheFirstCompletedPuzzleWhateverIsReady) {
    StartServices();
    // Shows that an advert is ready, so the refusal that follows can only come from the count of
    // completed puzzles.
    ASSERT_TRUE(Sdk().CanShow(AdInterstitial));
    AdsController::ShowInterstitial();
    EXPECT_EQ(Sdk().Showing(), "none");
    // A refused request must not store a time, or it would start the pause without an advert
    // having been shown.
    EXPECT_FALSE(Prefs::Store().HasKey("show_ads_time"));
}

TEST_F(AdsTest, TheFirstInterstitialStoresTheTimeBeforeItShowsAndTheNextWaitsForTheDelay) {
    StartServices();
    // Interstitials wait 60 s; the rewarded delay plays no part in this test.
    const FixedPacing pacing(60, 0);
    context.adPacing = &pacing;
    Prefs::SetTotalCompletedPuzzles(1);
    // Starting the services has already added load callbacks to the record and lines to the log;
    // both are dropped so that the exact comparisons below hold.
    AdsController::TakeRecord();
    TakeLines();
    AdsController::ShowInterstitial();
    EXPECT_EQ(Sdk().Showing(), "interstitial");
    EXPECT_TRUE(Prefs::Store().HasKey("show_ads_time"));
    auto logged = TakeLines();
    // The availability check writes this line only when a time is stored. Its absence shows that
    // the check came before the new time was written, otherwise the advert would have been held
    // back by its own timestamp.
    for (const auto& line : logged)
        EXPECT_EQ(line.find("Action show_ads"), std::string::npos) << "no stored time yet";
    // ShowInterstitial makes the CanShowInterstitial check itself, so callers need not ask first.
    EXPECT_EQ(AdsController::TakeRecord(),
              (std::vector<std::string>{"ShowInterstitial", "CanShowInterstitial",
                                        "callback onInterstitialShown"}));

    // While one is on screen the service has none ready.
    EXPECT_FALSE(AdsController::CanShowInterstitial());
    EXPECT_EQ(Sdk().CloseInterstitial().error(), "the interstitial's close button has not appeared yet");
    // Long enough for the close button to appear; closing earlier returns the error above.
    Seconds(3.1f);
    ASSERT_TRUE(Sdk().CloseInterstitial().ok());
    // The replacement advert is loaded by the time this frame has run.
    Frames(1);
    // The first entry is the check made while the advert was on screen; the reload comes only
    // after the close.
    EXPECT_EQ(AdsController::TakeRecord(),
              (std::vector<std::string>{"CanShowInterstitial", "callback onInterstitialClosed",
                                        "callback onInterstitialLoaded"}));
    // Ready again, but the pause of 60 s has not passed; once it has, the next may show.
    EXPECT_FALSE(AdsController::CanShowInterstitial());
    // Moves the stored time back instead of waiting. 61 s rather than 60 leaves a second to spare,
    // as times are kept in whole seconds.
    StoredFlags::SetActionTimeAt("show_ads", StoredFlags::GetCurrentTime() - 61);
    EXPECT_TRUE(AdsController::CanShowInterstitial());
}

TEST_F(AdsTest, ClickingAnInterstitialReportsItAndOpensItsPackInTheGallery) {
    const PackWrapper catalogue = Catalogue({"Animals", "Cities", "Flowers"});
    context.packList = [&catalogue] { return &catalogue; };
    // The pack being played is left out, so Cities and Flowers remain to be advertised.
    Prefs::SetCurrentPackName("Animals");
    // The click loads Home, so the scene has to be registered; an empty builder is enough.
    engine.Tree().RegisterScene(static_cast<int>(Scenes::Home), "Home", [](SceneTree&) {});
    ServiceSettings settings;
    settings.predictedEcpm = 1.75;
    StartServices(settings);
    Prefs::SetTotalCompletedPuzzles(2);
    Prefs::SelectedTopPanelButton = "UncompletedTopPanelButton";  // the player came from My Works
    AdsController::ShowInterstitial();
    ASSERT_EQ(Sdk().Showing(), "interstitial");
    // Read before the click, because the advert is taken off the screen afterwards.
    const std::string pack = Sdk().AdvertOf(AdInterstitial);
    EXPECT_NE(pack, "Animals") << "the pack being played is not advertised";
    EXPECT_NE(pack, HouseAds::HouseCard);
    ASSERT_TRUE(Sdk().ClickShown().ok());
    // The pack's name is handed to Home through this static field, which is how the gallery knows
    // what to open.
    EXPECT_EQ(Prefs::GalleryPackToEnable, pack);
    EXPECT_EQ(Prefs::SelectedTopPanelButton, "") << "Home opens on the gallery tab";
    auto events = AnalyticsSink::Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].ToLine(), "event on_interstitial_clicked ecpm=1.75");
    // Gives the scene change time to finish before the active scene is read.
    Seconds(1);
    EXPECT_EQ(engine.Tree().ActiveScene(), static_cast<int>(Scenes::Home));
    EXPECT_EQ(Sdk().Showing(), "none");
    // A static field and not part of the fixture's store, so it would carry over into later tests.
    Prefs::GalleryPackToEnable.clear();
}

TEST_F(AdsTest, ThePlayersOwnPhotosAreNeverAdvertised) {
    // With Animals being played, "My Photos" is the only candidate left, so showing anything but
    // the house card would mean it had been picked.
    const PackWrapper catalogue = Catalogue({"Animals", "My Photos"});
    context.packList = [&catalogue] { return &catalogue; };
    Prefs::SetCurrentPackName("Animals");
    StartServices();
    engine.Tree().CreateObject("Banner");
    // Asks several times, so a choice that differs between requests has more than one chance to
    // fail.
    for (int i = 0; i < 3; ++i) {
        AdsController::ShowBannerRight();
        Frames(1);
        EXPECT_EQ(Sdk().AdvertOf(AdBannerRight), HouseAds::HouseCard)
            << "the only other pack is the player's";
    }
}

TEST_F(AdsTest, WithoutACatalogueTheAdvertIsThePlainHouseCard) {
    StartServices();
    // The banner is drawn into an object of this name; without one it would not show and there
    // would be no advert to compare.
    engine.Tree().CreateObject("Banner");
    AdsController::ShowBannerRight();
    // One completed puzzle is the least that lets the interstitial show.
    Prefs::SetTotalCompletedPuzzles(1);
    AdsController::ShowInterstitial();
    Frames(1);
    EXPECT_EQ(Sdk().AdvertOf(AdInterstitial), HouseAds::HouseCard);
    EXPECT_EQ(Sdk().AdvertOf(AdBannerRight), HouseAds::HouseCard);
}

// The adverts load at the start of the run, long before the catalogue arrives: each picks its
// pack as it shows, and a house card on screen gives way to a pack once there is a catalogue.
TEST_F(AdsTest, AnAdvertPicksItsPackWhenItShowsNotWhenItLoads) {
    StartServices();
    // The interstitial is loaded before any catalogue exists, which is what makes its pack at the
    // end of the test meaningful.
    ASSERT_TRUE(Sdk().IsLoaded(AdInterstitial));
    GameObject* space = engine.Tree().CreateObject("Banner");
    AdsController::ShowBannerRight();
    Frames(1);
    ASSERT_EQ(Sdk().AdvertOf(AdBannerRight), HouseAds::HouseCard);

    const PackWrapper catalogue = Catalogue({"Animals", "Cities", "Flowers"});
    // The catalogue turns up while the house card is on screen, and no new banner request is made.
    context.packList = [&catalogue] { return &catalogue; };
    Prefs::SetCurrentPackName("Animals");
    // Two frames are enough for the banner on screen to swap its card for a pack.
    Frames(2);
    const std::string banner = Sdk().AdvertOf(AdBannerRight);
    // Either pack is accepted, because the test does not fix which one is picked; only Animals,
    // the pack being played, is ruled out.
    EXPECT_TRUE(banner == "Cities" || banner == "Flowers") << banner;
    ASSERT_NE(space->FindChild("HouseBanner"), nullptr);
    // The name drawn on the banner must agree with the advert HouseAds reports, so an old card
    // left on screen would fail here.
    EXPECT_EQ(
        space->FindChild("HouseBanner")->FindDescendant("Name")->GetComponentInChildren<Text>()->GetText(),
        banner);

    Prefs::SetTotalCompletedPuzzles(1);
    AdsController::ShowInterstitial();
    ASSERT_EQ(Sdk().Showing(), "interstitial");
    const std::string card = Sdk().AdvertOf(AdInterstitial);
    EXPECT_TRUE(card == "Cities" || card == "Flowers") << card;
}

// ---- the side banner -------------------------------------------------------------------------

TEST_F(AdsTest, TheRightBannerFillsTheScreensBannerSpaceUntilHiddenAndClicksAreReported) {
    StartServices();
    GameObject* panel = engine.Tree().CreateObject("RightPanel");
    // Placed below a panel, so the space must be found by name at a deeper level than the root.
    GameObject* space = engine.Tree().CreateObject("Banner", panel);
    AdsController::ShowBannerRight();
    Frames(1);
    EXPECT_TRUE(AdsController::IsBannerShown());
    EXPECT_EQ(Sdk().Showing(), "banner-right");
    ASSERT_NE(space->FindChild("HouseBanner"), nullptr);
    EXPECT_NE(space->FindDescendant("Play Button"), nullptr);
    // Hiding must also remove the drawn banner from its space, which is checked after one frame.
    AdsController::HideBanner();
    Frames(1);
    EXPECT_FALSE(AdsController::IsBannerShown());
    EXPECT_EQ(space->FindChild("HouseBanner"), nullptr);

    AdsController::ShowBannerRight();
    Frames(1);
    // Drops the entries from showing and hiding, leaving the click as the only one to compare.
    AdsController::TakeRecord();
    ASSERT_TRUE(Sdk().ClickShown().ok());
    EXPECT_EQ(AdsController::TakeRecord(), (std::vector<std::string>{"callback onBannerClicked"}));
    auto events = AnalyticsSink::Take();
    // One click sends a single event; two would count it double.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "on_banner_clicked");
}

TEST_F(AdsTest, ABannerAskedForOnAScreenWithoutItsSpaceWaitsForOne) {
    StartServices();
    AdsController::ShowBannerRight();
    Frames(2);
    // The request is kept but nothing is drawn, so the banner does not count as showing.
    EXPECT_EQ(Sdk().Showing(), "none");
    // Creating the space is enough: the waiting request is met on the next frame without a second
    // ShowBannerRight.
    GameObject* space = engine.Tree().CreateObject("Banner");
    Frames(1);
    EXPECT_EQ(Sdk().Showing(), "banner-right");
    EXPECT_NE(space->FindChild("HouseBanner"), nullptr);
}

// ---- rewarded videos -------------------------------------------------------------------------

TEST_F(AdsTest, ARewardedVideoRunsTenSecondsGrantsNothingAndIsNeverHeldBackByItsDelay) {
    StartServices();
    // A rewarded delay of 100000 s would block the second video for more than a day if it were
    // applied.
    const FixedPacing pacing(60, 100000);
    context.adPacing = &pacing;
    ASSERT_TRUE(AdsController::CanShowRewarded());
    AdsController::ShowRewardedVideo();
    EXPECT_EQ(Sdk().Showing(), "rewarded");
    TakeLines();
    // 9.5 s is 570 frames and the next 0.6 s another 36, so the two checks enclose the end of the
    // video at ten seconds.
    Seconds(9.5f);
    EXPECT_EQ(Sdk().Showing(), "rewarded");
    Seconds(0.6f);
    EXPECT_EQ(Sdk().Showing(), "none");
    // The finish is reported with a reward of 0, and the close that ends the video says it was
    // watched through.
    auto logged = TakeLines();
    EXPECT_NE(std::find(logged.begin(), logged.end(), "onRewardedVideoFinished. Reward: 0 none"),
              logged.end());
    EXPECT_NE(std::find(logged.begin(), logged.end(), "onRewardedVideoClosed. Finished - True"),
              logged.end());
    // No time is stored for rewarded videos, so their delay has nothing to count from.
    EXPECT_FALSE(Prefs::Store().HasKey("rewarded_video_time"));
    // The next video is loaded again after one frame.
    Frames(1);
    EXPECT_TRUE(AdsController::CanShowRewarded());
}

TEST_F(AdsTest, AnAdvertLeftUnseenForHalfAnHourExpiresAndTheNextLoads) {
    StartServices();
    GameObject* space = engine.Tree().CreateObject("Banner");
    AdsController::ShowBannerRight();
    Frames(1);
    AdsController::TakeRecord();
    // Stops a second short of the limit, where nothing may have expired yet; the two seconds after
    // that cross it.
    Seconds(HouseAds::ExpirySeconds - 1);
    EXPECT_TRUE(AdsController::TakeRecord().empty());
    Seconds(2);
    auto record = AdsController::TakeRecord();
    auto count = [&](const std::string& entry) { return std::count(record.begin(), record.end(), entry); };
    // Exactly one of each: an unseen advert expires once and is replaced once, and does not go on
    // expiring every frame.
    EXPECT_EQ(count("callback onInterstitialExpired"), 1);
    EXPECT_EQ(count("callback onRewardedVideoExpired"), 1);
    EXPECT_EQ(count("callback onInterstitialLoaded"), 1);
    EXPECT_EQ(count("callback onRewardedVideoLoaded"), 1);
    // The bottom banner was never shown and expires; the right one on screen stays.
    EXPECT_EQ(count("callback onBannerExpired"), 1);
    // Being on screen protects an advert from expiry, so the right banner is still in its space.
    EXPECT_NE(space->FindChild("HouseBanner"), nullptr);
}

// ---- every callback's log line ---------------------------------------------------------------

struct CallbackCase {
    // Calls one callback and lists the log lines it must write, in order. The call is a plain
    // function pointer, so the lambdas in the table cannot capture anything.
    const char* name;
    void (*call)(AdsController&);
    std::vector<std::string> lines;
};

class Callbacks : public AdsTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(Callbacks, WriteTheirLogLinesAndChangeNoState) {
    StartServices();
    // Empties the lines, the record and the analytics events left by starting the services, so
    // only the callback's own output remains.
    TakeLines();
    AdsController::TakeRecord();
    AnalyticsSink::Take();
    // Goes straight to the controller and not through HouseAds, so no advert has to be loaded or
    // showing.
    GetParam().call(*AdsController::instance);
    // Compares the whole list, so an extra line fails as well as a missing one.
    EXPECT_EQ(TakeLines(), GetParam().lines);
    EXPECT_EQ(AdsController::TakeRecord().size(), 1u);
    // Storing the show time is the work of ShowInterstitial; the callback for a shown interstitial
    // must not do it a second time.
    EXPECT_FALSE(Prefs::Store().HasKey("show_ads_time"));
}

// A permission response of 0 means granted and any other value tried here, -1 or 1, means refused.
// Flags print as True or False, and the reward prints without trailing zeros, as in 2.5. The
// banner and interstitial clicks have a test of their own below because they also send an event.
INSTANTIATE_TEST_SUITE_P(
    Sdk, Callbacks,
    ::testing::Values(
        CallbackCase{"BannerLoaded",
                     [](AdsController& a) { a.onBannerLoaded(90, true); },
                     {"onBannerLoaded", "Banner height - 90", "Banner precache - True"}},
        CallbackCase{"BannerFailedToLoad",
                     [](AdsController& a) { a.onBannerFailedToLoad(); },
                     {"onBannerFailedToLoad"}},
        CallbackCase{"BannerShown", [](AdsController& a) { a.onBannerShown(); }, {"onBannerShown"}},
        CallbackCase{"BannerExpired", [](AdsController& a) { a.onBannerExpired(); }, {"onBannerExpired"}},
        CallbackCase{"InterstitialLoaded",
                     [](AdsController& a) { a.onInterstitialLoaded(true); },
                     {"onInterstitialLoaded"}},
        CallbackCase{"InterstitialFailedToLoad",
                     [](AdsController& a) { a.onInterstitialFailedToLoad(); },
                     {"onInterstitialFailedToLoad"}},
        CallbackCase{"InterstitialShowFailed",
                     [](AdsController& a) { a.onInterstitialShowFailed(); },
                     {"onInterstitialShowFailed"}},
        CallbackCase{
            "InterstitialShown", [](AdsController& a) { a.onInterstitialShown(); }, {"onInterstitialShown"}},
        CallbackCase{"InterstitialClosed",
                     [](AdsController& a) { a.onInterstitialClosed(); },
                     {"onInterstitialClosed"}},
        CallbackCase{"InterstitialExpired",
                     [](AdsController& a) { a.onInterstitialExpired(); },
                     {"onInterstitialExpired"}},
        CallbackCase{"RewardedVideoLoaded",
                     [](AdsController& a) { a.onRewardedVideoLoaded(false); },
                     {"onRewardedVideoLoaded"}},
        CallbackCase{"RewardedVideoFailedToLoad",
                     [](AdsController& a) { a.onRewardedVideoFailedToLoad(); },
                     {"onRewardedVideoFailedToLoad"}},
        CallbackCase{"RewardedVideoShowFailed",
                     [](AdsController& a) { a.onRewardedVideoShowFailed(); },
                     {"onRewardedVideoShowFailed"}},
        CallbackCase{"RewardedVideoShown",
                     [](AdsController& a) { a.onRewardedVideoShown(); },
                     {"onRewardedVideoShown"}},
        CallbackCase{"RewardedVideoClosed",
                     [](AdsController& a) { a.onRewardedVideoClosed(false); },
                     {"onRewardedVideoClosed. Finished - False"}},
        CallbackCase{"RewardedVideoFinished",
                     [](AdsController& a) { a.onRewardedVideoFinished(2.5, "coins"); },
                     {"onRewardedVideoFinished. Reward: 2.5 coins"}},
        CallbackCase{"RewardedVideoExpired",
                     [](AdsController& a) { a.onRewardedVideoExpired(); },
                     {"onRewardedVideoExpired"}},
        CallbackCase{"RewardedVideoClicked",
                     [](AdsController& a) { a.onRewardedVideoClicked(); },
                     {"onRewardedVideoClicked"}},
        CallbackCase{"StorageGranted",
                     [](AdsController& a) { a.writeExternalStorageResponse(0); },
                     {"WRITE_EXTERNAL_STORAGE permission granted"}},
        CallbackCase{"StorageRefused",
                     [](AdsController& a) { a.writeExternalStorageResponse(-1); },
                     {"WRITE_EXTERNAL_STORAGE permission grant refused"}},
        CallbackCase{"LocationGranted",
                     [](AdsController& a) { a.accessCoarseLocationResponse(0); },
                     {"ACCESS_COARSE_LOCATION permission granted"}},
        CallbackCase{"LocationRefused",
                     [](AdsController& a) { a.accessCoarseLocationResponse(1); },
                     {"ACCESS_COARSE_LOCATION permission grant refused"}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(AdsTest, TheClickCallbacksReportToAnalyticsFirst) {
    ServiceSettings settings;
    // This setting is the value that both click events carry; 0.5 has an exact binary form, so it
    // prints without rounding noise.
    settings.predictedEcpm = 0.5;
    StartServices(settings);
    TakeLines();
    AdsController::instance->onBannerClicked();
    AdsController::instance->onInterstitialClicked();
    // Each click writes a single line, and the event it sends adds none to the log.
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"onBannerClicked", "onInterstitialClicked"}));
    std::vector<std::string> events;
    // Take empties the sink, and comparing the full text checks the name, the value and the order
    // of the events together.
    for (auto& e : AnalyticsSink::Take()) events.push_back(e.ToLine());
    EXPECT_EQ(events, (std::vector<std::string>{"event on_banner_clicked ecpm=0.5",
                                                "event on_interstitial_clicked ecpm=0.5"}));
}

}  // namespace
}  // namespace pf
