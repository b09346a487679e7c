/*
 * Sends analytics events through the helper calls into a ServiceHost and follows them to its
 * on-disk queue or on to a local collector. Each test builds an engine, then a GameContext, then
 * the host, so the host is destroyed first. Frames move the upload along, with short real sleeps
 * between them because the collector answers in real time. Consent and the launch count are set
 * through static calls once the context exists. All engines of one test share one data directory,
 * which is how a relaunch is played out.
 */
#include "services/service_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/pref_store.h"
#include "services/analytics_helper.h"
#include "services/analytics_service.h"
#include "services/analytics_sink.h"
#include "services/collector_server.h"
#include "state/game_context.h"
#include "state/prefs.h"
#include "state/stored_flags.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

using namespace std::chrono_literals;

// The game's own engine with a data directory: the queue is the file there, the consent flag
// the stored one.
class ServiceHostTest : public ::testing::Test {
protected:
    ServiceHostTest() { dir = _folder.Path(); }

    std::unique_ptr<Engine> MakeEngine() {
        EngineOptions options = EngineOptions::HeadlessFixedStep();
        options.dataDir = dir.string();
        auto engine = std::make_unique<Engine>(options);
        return engine;
    }
    // Steps frames until pred holds or about 15 s of real time pass.
    template <class Pred>
    static bool StepUntil(Engine& engine, Pred pred) {
        // The predicate is tested after each step, so at least one frame runs; false on timeout
        // lets the caller's ASSERT stop the test.
        for (int i = 0; i < 3000; ++i) {
            engine.Step();
            if (pred()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    test::TempFolder _folder{"pieceful_host"};
    std::filesystem::path dir;
};

TEST_F(ServiceHostTest, EventsWaitForTheStoredConsentThenReachTheCollectorWithTheDeviceId) {
    test::CollectorServer collector;
    auto engine = MakeEngine();
    GameContext context(*engine);
    ServiceSettings settings;
    settings.analyticsUrl = collector.Url();
    {
        ServiceHost host(*engine, context, settings);
        Prefs::SetApplicationOpenCount(1);
        AnalyticsHelper::RotationOn();
        AnalyticsHelper::PackSelected();
        // Thirty frames and 200 ms give an upload time to go out, so zero requests means the
        // events were held back and not merely late.
        for (int i = 0; i < 30; ++i) engine->Step();
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(collector.Requests(), 0) << "sent before the consent panel was accepted";
        EXPECT_EQ(host.Analytics().Queue().Count(), 2u);

        // Consent arrives while the host is running: the two queued events must go out without a
        // restart.
        StoredFlags::SetGdprAccepted();
        ASSERT_TRUE(StepUntil(*engine, [&] { return host.Analytics().Uploaded() == 2; }));
        auto lines = collector.Accepted();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]["name"], "rotation_on");
        EXPECT_EQ(lines[1]["name"], "gallery_pack_selected");
        EXPECT_EQ(lines[0]["user_id"], engine->GetDevice().UniqueId());
    }
    // The host is gone here, but its queue file stays behind for the next launch.
    EXPECT_TRUE(std::filesystem::exists(dir / ServiceHost::QueueFile));
}

TEST_F(ServiceHostTest, ACollectorAddressThatIsNoServerIsAWarningAndEventsStayLocal) {
    auto engine = MakeEngine();
    GameContext context(*engine);
    std::vector<std::string> warnings;
    // Attached before the host is built, so a warning from its construction is caught as well.
    engine->GetLog().AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    ServiceSettings settings;
    settings.analyticsUrl = "file:///etc/passwd";
    {
        ServiceHost host(*engine, context, settings);
        // With consent given, the address is the only thing left that can keep the event in the
        // queue.
        StoredFlags::SetGdprAccepted();
        AnalyticsHelper::RotationOn();
        for (int i = 0; i < 10; ++i) engine->Step();
        EXPECT_EQ(host.Analytics().Queue().Count(), 1u);
    }
    // Exactly one: ten frames with a waiting event must not repeat the warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("not an http or https address"), std::string::npos) << warnings[0];
}

TEST_F(ServiceHostTest, TwoLaunchesOfOneDataDirectorySendTheFirstRunEventsOnlyOnce) {
    auto launch = [&](int openCount) {
        auto engine = MakeEngine();
        GameContext context(*engine);
        ServiceHost host(*engine, context, {});
        // Set before any event is logged, because the count decides which of them are kept: with 1
        // all seven go in, with 2 only the last four.
        Prefs::SetApplicationOpenCount(openCount);  // as the splash counts the launch
        AnalyticsHelper::LogSceneLoaded(Scenes::Home);
        AnalyticsHelper::GDPRAccepted();
        AnalyticsHelper::DifficultyDialogOpen();
        AnalyticsHelper::LogCategoryGameStarted();
        AnalyticsHelper::RotationOn();
        AnalyticsHelper::ThreeStars();
        AnalyticsHelper::LogGameButtonsClick("Edge");
        engine->Step();
    };
    launch(1);
    launch(2);
    // No collector: both runs' events are in the queue file, in order.
    auto engine = MakeEngine();
    GameContext context(*engine);
    ServiceHost host(*engine, context, {});
    std::vector<std::string> names;
    for (const auto& event : AnalyticsSink::Sent()) names.push_back(event.name);
    // Seven names from the first launch and four from the second make eleven; this third host logs
    // nothing itself and reads them back from the file.
    EXPECT_EQ(names,
              (std::vector<std::string>{"on_scene_loaded_Home", "gdpr_accepted", "difficulty_dialog_open",
                                        "puzzle_started", "rotation_on", "three_Stars", "game_button_Edge",
                                        "puzzle_started", "rotation_on", "three_Stars", "game_button_Edge"}));
}

}  // namespace
}  // namespace pf
