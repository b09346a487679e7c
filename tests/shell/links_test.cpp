// The outward links: what reaches the device's address handler, and the rated flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "services/analytics_sink.h"
#include "shell/button_rate.h"
#include "shell/c_utils.h"
#include "shell/config_controller.h"
#include "shell/shell_test_support.h"

namespace pf {
namespace {

// Replaces the device's launcher with a recorder, so the links run up to the point of opening and
// nothing is started. The config values are made up and set directly on the component, which the
// links read when they are used.
class Links : public ::testing::Test, protected test::ShellFixture {
protected:
    Links() {
        engine.GetDevice().SetLauncher([this](const std::vector<std::string>& argv) {
            // The address is the last argument; returning true reports a successful start.
            opened.push_back(argv.back());
            return true;
        });
        GameObject* holder = tree.CreateObject("Config");
        config = holder->AddComponent<ConfigController>();
        config->_config.storePagePrefix = "https://store.example/app/";
        config->_config.androidPackageID = "org.example.puzzle";
        config->_config.supportEmail = "help@example.org";
        config->_config.privacyPolicyUrl = "https://example.org/privacy";
    }

    std::vector<std::string> opened;
    ConfigController* config = nullptr;
};

TEST_F(Links, TheRateButtonOpensTheStorePageAndCountsAsRated) {
    GameObject* o = tree.CreateObject("Rate");
    o->AddComponent<Button>();
    o->AddComponent<ButtonRate>();
    Frames(1);
    o->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/app/org.example.puzzle"});
    EXPECT_TRUE(CUtils::IsGameRated());
}

TEST_F(Links, TheMailReportsThreeStarsAndCountsAsRatedThePolicyDoesNot) {
    // The sent list can already hold events from elsewhere, so the test compares against its size
    // now rather than against zero.
    const std::size_t sent = AnalyticsSink::Sent().size();
    CUtils::OpenPrivacyPolicy(engine);
    // Checked before the mail is opened, because that sets the flag.
    EXPECT_FALSE(CUtils::IsGameRated());
    CUtils::OpenMail(engine);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/privacy", "mailto:help@example.org"}));
    EXPECT_TRUE(CUtils::IsGameRated());
    ASSERT_EQ(AnalyticsSink::Sent().size(), sent + 1);
    EXPECT_EQ(AnalyticsSink::Sent().back().ToLine(), "event three_Stars");
}

TEST_F(Links, AnAddressTheHandlerWillNotTakeStillCountsAsRated) {
    config->_config.storePagePrefix = "javascript:alert(";  // a broken setting: refused, nothing started
    CUtils::RateGame(engine);
    // The recorder saw nothing, so the address was refused before the launcher was called, yet the
    // rated flag is set: it does not depend on the outcome.
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(CUtils::IsGameRated());
}

}  // namespace
}  // namespace pf
