/*
 * Checks that the static ad calls are kept in call order, that the banner state follows the show
 * and hide calls, and that a call is logged once the component sits on an engine object. The kept
 * calls are static state, so a test drains them with TakeCalls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "services/ads_controller.h"

namespace pf {
namespace {

EngineOptions Quiet() {
    return EngineOptions::HeadlessFixedStep(true);
}

TEST(AdsControllerTest, CallsAreKeptInOrderAndTheBannerStateFollowsThem) {
    // Drops calls left by earlier tests in this process, which would otherwise head the list
    // compared below.
    AdsController::TakeCalls();
    using C = AdsController::Call;
    AdsController::ShowBannerRight();
    EXPECT_TRUE(AdsController::IsBannerShown());
    AdsController::ShowInterstitial();
    AdsController::HideBanner();
    EXPECT_FALSE(AdsController::IsBannerShown());
    EXPECT_EQ(AdsController::TakeCalls(),
              (std::vector<C>{C::ShowBannerRight, C::ShowInterstitial, C::HideBanner}));
    EXPECT_TRUE(AdsController::TakeCalls().empty());
}

TEST(AdsControllerTest, WithItsServiceObjectEveryCallIsLogged) {
    Engine engine(Quiet());
    engine.Tree().CreateObject("Services")->AddComponent<AdsController>();
    std::vector<std::string> lines;
    engine.GetLog().AddSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    AdsController::ShowInterstitial();
    AdsController::TakeCalls();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ShowInterstitial"), std::string::npos);
}

}  // namespace
}  // namespace pf
