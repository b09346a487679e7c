// The start-up chain inside one run: Splash, remote configuration, catalogue, Home, with the
// network switched off and on again, against real servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/game_scenes.h"
#include "catalogue/gallery_data.h"
#include "catalogue/outside_time.h"
#include "platform/device.h"
#include "platform/http_client.h"
#include "platform/ui/button.h"
#include "platform/ui/script_name.h"
#include "services/consent_controller.h"
#include "services/remote_config_controller.h"
#include "shell/shell_board_events.h"
#include "shell/shell_test_support.h"
#include "shell/toast.h"
#include "state/prefs.h"
#include "state/scenes.h"
#include "support/local_web_server.h"

namespace pf {
namespace {

const std::string ResourceDir = PIECEFUL_RESOURCE_DIR;

class StartupChain : public ::testing::Test, protected test::ShellFixture {
protected:
    // Web pages are opened through the device's launcher, so a recording one takes its place: it
    // keeps the last word of the command, which is the address, and returns true as a successful
    // launch would.
    StartupChain() {
        context->boardEvents = &boardEvents;
        engine.GetDevice().SetLauncher([this](const std::vector<std::string>& command) {
            opened.push_back(command.back());
            return true;
        });
    }
    // The context belongs to the base fixture and outlives boardEvents, a member here, so its
    // pointer is cleared before the member goes.
    ~StartupChain() override { context->boardEvents = nullptr; }
    ShellBoardEvents boardEvents;
    // Settings are handed over at registration and Splash loads at once, so a test must finish its
    // settings and set the network state before calling this.
    void Launch(const Settings& settings) {
        GameScenes::Register(tree, ResourceDir, settings);
        tree.LoadSceneNow(static_cast<int>(Scenes::Splash));
    }
    // Steps until done or the limit of game time, which stands still while answers are awaited.
    template <class F>
    void RunUntil(F done, float seconds) {
        test::StepUntil(engine, done, seconds);
    }
    int Scene() const { return tree.ActiveScene(); }
    // Without a live toast object the list is empty, the same as when nothing was shown.
    std::vector<std::string> Toasts() const {
        const Toast* toast = Toast::instance.Get();
        return toast ? toast->Shown() : std::vector<std::string>{};
    }

    test::LocalWebServer server{ResourceDir + "/catalogue"};
    std::vector<std::string> opened;
};

TEST_F(StartupChain, WithoutNetworkTheSplashWaitsAndGoesOnWhenTheNetworkReturns) {
    Settings settings = Settings::Defaults(ResourceDir);
    // An http address makes the catalogue depend on the network; the bundled one would load
    // without it.
    settings.catalogueUrl = server.Url("/puzzle/icons/v4");
    engine.GetHttp().ForceNetwork(false);
    Launch(settings);
    // The condition never holds, so the full three seconds of game time pass.
    RunUntil([] { return false; }, 3);
    EXPECT_EQ(Scene(), static_cast<int>(Scenes::Splash));
    EXPECT_FALSE(GalleryData::instance->IsLoaded());
    ASSERT_FALSE(Toasts().empty());
    EXPECT_EQ(Toasts().front(), "No internet connection");
    // Three seconds at 0.3 s a try is about ten tries; asking for more than four leaves some
    // slack.
    EXPECT_GT(GalleryData::instance->TryCount(), 4) << "retried every 0.3 s";

    engine.GetHttp().ForceNetwork(true);
    RunUntil([&] { return Scene() == static_cast<int>(Scenes::Home); }, 10);
    EXPECT_EQ(Scene(), static_cast<int>(Scenes::Home)) << "no restart needed";
    EXPECT_TRUE(Prefs::AnyPacks());
    // One pack of the player's own and four from the catalogue; the size must be certain before
    // index 1 is read.
    ASSERT_EQ(Prefs::GetPacks().size(), 5u);
    EXPECT_EQ(Prefs::GetPacks()[1]->Name, "Nature") << "after the player's own";
}

// Two servers take part: one hands out the configuration, and the address inside it leads to the
// catalogue on the other.
TEST_F(StartupChain, AWebRemoteConfigurationWaitsForTheNetworkAndItsCatalogueAddressIsUsed) {
    test::LocalWebServer config;
    config.Set("/config",
               test::LocalWebServer::Body(R"({"puzzle_images_url_v4":")" + server.Url("/puzzle/icons/v4") +
                                          R"(","interstitial_delay":"20"})"));
    Settings settings = Settings::Defaults(ResourceDir);
    // catalogueUrl keeps its default, so a catalogue loaded from the server can only have been
    // found through the configuration.
    settings.remoteConfigUrl = config.Url("/config");
    engine.GetHttp().ForceNetwork(false);
    Launch(settings);
    RunUntil([] { return false; }, 2.5f);
    EXPECT_FALSE(RemoteConfigController::IsInitialized());
    EXPECT_EQ(config.Requests("/config"), 0);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"No internet connection"}) << "the splash tells once";
    engine.GetHttp().ForceNetwork(true);
    RunUntil([&] { return Scene() == static_cast<int>(Scenes::Home); }, 10);
    ASSERT_EQ(Scene(), static_cast<int>(Scenes::Home));
    EXPECT_EQ(RemoteConfigController::Instance->InterstitialDelay(), 20);
    // rfind from position 0 tests for a prefix, which leaves the value after day= open.
    EXPECT_EQ(GalleryData::instance->LoadedFrom().rfind(server.Url("/puzzle/icons/v4?day="), 0), 0u)
        << GalleryData::instance->LoadedFrom();
}

TEST_F(StartupChain, TheConsentPanelOpensThePrivacyPageAndGoesAwayForGoodOnceAccepted) {
    Settings settings = Settings::Defaults(ResourceDir);
    settings.privacyPolicyUrl = "https://example.org/privacy";
    Launch(settings);
    RunUntil([&] { return Scene() == static_cast<int>(Scenes::Home); }, 10);
    ASSERT_EQ(Scene(), static_cast<int>(Scenes::Home));
    Frames(2);
    auto* consent = tree.FindObjectsOfType<ConsentController>().at(0);
    EXPECT_TRUE(consent->IsShown());
    ScriptName::Find(tree, "consent-privacy")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
    ScriptName::Find(tree, "consent-accept")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_FALSE(consent->IsShown());
    EXPECT_EQ(prefs->GetInt("gdpr_accepted"), 1);

    // Home is loaded afresh and its controller looked up again, because consent points to the one
    // from the earlier load.
    tree.LoadSceneNow(static_cast<int>(Scenes::Home));
    Frames(2);
    EXPECT_FALSE(tree.FindObjectsOfType<ConsentController>().at(0)->IsShown()) << "never again";
}

}  // namespace
}  // namespace pf
