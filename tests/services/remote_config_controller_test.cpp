/*
 * Steps a headless engine while a RemoteConfigController fetches its settings from a local web
 * server, then checks the values, the defaults and the log lines. A test sets the server's answer,
 * creates the controller with Make, and steps with RunUntilInitialized until the static
 * IsInitialized() turns true. The controller counts as initialised after a failed fetch too, with
 * its defaults in place, but not while a web address waits for the network.
 */
#include "services/remote_config_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "support/local_web_server.h"

namespace pf {
namespace {

// An empty component that can own a task, so the task does not depend on the controller's object.
class Host : public Component {};

class RemoteConfigTest : public ::testing::Test {
protected:
    RemoteConfigTest() {
        // Makes the tests independent of the network state of the machine. Single tests switch it
        // off again.
        engine.GetHttp().ForceNetwork(true);
        engine.GetLog().AddSink([this](LogLevel level, std::string_view text) {
            // The level goes in front, so a test can tell "line: ..." from "warning: ..." with one
            // comparison.
            lines.push_back(std::string(Log::LevelName(level)) + ": " + std::string(text));
        });
    }
    // Instance is static and would carry over into the next test. It is cleared here, before the
    // engine member is destroyed.
    ~RemoteConfigTest() override { RemoteConfigController::Instance = {}; }

    // The returned pointer belongs to the object in the engine's tree and must not be used after
    // that object is destroyed.
    RemoteConfigController* Make(const std::string& url, int day = 17) {
        GameObject* object = engine.Tree().CreateObject("GameMaster");
        object->SetActive(false);  // settings first, then Awake
        auto* c = object->AddComponent<RemoteConfigController>();
        c->remoteConfigUrl = url;
        c->catalogueUrl = "http://pictures.example/puzzle/icons/v4";
        // A fixed day keeps the expected addresses stable. It is captured by value because the
        // callback outlives this call.
        c->today = [day] { return day; };
        object->SetActive(true);
        return c;
    }
    void RunUntilInitialized(float seconds = 10) {
        // Limited by the clock and not by a number of steps, since the fetch takes real time.
        // Running out of time is not reported, so the caller has to check IsInitialized() itself.
        for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
             !RemoteConfigController::IsInitialized() && std::chrono::steady_clock::now() < end;) {
            engine.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool Logged(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // For lines whose end varies, such as one with a time in it. rfind with position 0 matches
    // only at the very start.
    bool LoggedStart(const std::string& start) const {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.rfind(start, 0) == 0; });
    }

    Engine engine{EngineOptions::HeadlessFixedStep()};
    test::LocalWebServer server;
    std::vector<std::string> lines;
};

TEST_F(RemoteConfigTest, RemoteValuesWithTheDayQueryOnceInitialised) {
    server.Set("/config", test::LocalWebServer::Body(
                              R"({"puzzle_images_url_v4":"http://cdn.example/v4","interstitial_delay":"45",
                                  "rewarded_delay":"90","other":"x"})"));
    auto* c = Make(server.Url("/config"));
    // Right after Make no step has run, so the getters answer empty and 0, not yet the defaults.
    EXPECT_EQ(c->PuzzleImagesUrl(), "") << "empty until the defaults are installed";
    EXPECT_EQ(c->InterstitialDelay(), 0);
    RunUntilInitialized();
    ASSERT_TRUE(RemoteConfigController::IsInitialized());
    EXPECT_EQ(c->PuzzleImagesUrl(), "http://cdn.example/v4?day=17");
    // The server sends the delays as JSON strings, and "45" has to come back as the number 45.
    EXPECT_EQ(c->InterstitialDelay(), 45);
    EXPECT_EQ(c->RewardedDelay(), 90);
    EXPECT_TRUE(Logged("line: Fetch completed successfully!"));
    EXPECT_TRUE(LoggedStart("line: Remote data loaded and ready (last fetch time "));
    EXPECT_EQ(server.Requests("/config"), 1);
    EXPECT_FALSE(c->Service()->UserId().empty());
    EXPECT_TRUE(c->Service()->AnalyticsCollectionEnabled());
}

struct DayCase {
    const char* name;
    const char* catalogueUrl;
    const char* config;
    const char* expected;
};

class RemoteConfigDayQuery : public RemoteConfigTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(RemoteConfigDayQuery, IsAddedOnceWhereverTheAddressCameFrom) {
    const DayCase& d = GetParam();
    server.Set("/config", test::LocalWebServer::Body(d.config));
    auto* c = Make(server.Url("/config"), 1);
    // Changing the address after Make still works, because the defaults are installed during the
    // later steps.
    c->catalogueUrl = d.catalogueUrl;
    RunUntilInitialized();
    ASSERT_TRUE(RemoteConfigController::IsInitialized());
    // The separator depends on the address: ".../v4" gets "?day=1", while "/x?k=v" already has a
    // query and gets "&day=1".
    EXPECT_EQ(c->PuzzleImagesUrl(), d.expected);
    // None of the cases sends rewarded_delay, so the default of 60 shows.
    EXPECT_EQ(c->RewardedDelay(), 60);
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoteConfigDayQuery,
                         ::testing::Values(
                             // The service answers a key it has no value for with the installed default,
                             // which has its day query already.
                             DayCase{"DefaultAddress", "http://pictures.example/puzzle/icons/v4",
                                     R"({"interstitial_delay":"30"})",
                                     "http://pictures.example/puzzle/icons/v4?day=1"},
                             DayCase{"DefaultAddressWithAQuery", "http://pictures.example/x?k=v",
                                     R"({"interstitial_delay":"30"})", "http://pictures.example/x?k=v&day=1"},
                             DayCase{"RemoteAddressWithAQuery", "http://pictures.example/x?k=v",
                                     R"({"puzzle_images_url_v4":"http://cdn.example/v4?k=w"})",
                                     "http://cdn.example/v4?k=w&day=1"}),
                         [](const auto& c) { return std::string(c.param.name); });

// expected holds the starts of log lines, not whole lines. An empty retryAfter means that the
// header is not sent.
struct FailureCase {
    const char* name;
    int status;
    const char* body;
    const char* retryAfter;
    std::vector<std::string> expected;
};

class RemoteConfigFailures : public RemoteConfigTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RemoteConfigFailures, KeepTheDefaultsAndStillInitialise) {
    const FailureCase& f = GetParam();
    auto route = test::LocalWebServer::Body(f.body);
    route.status = f.status;
    // Looks at the first character, so the header is left out for an empty string and not sent
    // blank.
    if (*f.retryAfter) route.headers["Retry-After"] = f.retryAfter;
    server.Set("/config", route);
    auto* c = Make(server.Url("/config"), 31);
    RunUntilInitialized();
    ASSERT_TRUE(RemoteConfigController::IsInitialized());
    // The default address still gets its day query when the fetch fails.
    EXPECT_EQ(c->PuzzleImagesUrl(), "http://pictures.example/puzzle/icons/v4?day=31");
    EXPECT_EQ(c->InterstitialDelay(), 60);
    for (const std::string& line : f.expected) EXPECT_TRUE(LoggedStart(line)) << line;
    EXPECT_FALSE(Logged("line: Fetch completed successfully!"));
}

// The throttle message ends in a time that changes with each run, so only the first digits of its
// year are matched. "NotAnObject" has status 200: a body that can't be used counts as a failed
// fetch as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteConfigFailures,
    ::testing::Values(
        FailureCase{"Throttled",
                    429,
                    "",
                    "120",
                    {"line: Fetch encountered an error.", "line: Fetch throttled until 20"}},
        FailureCase{"ServerError",
                    500,
                    "",
                    "",
                    {"line: Fetch encountered an error.", "line: Fetch failed for unknown reason"}},
        FailureCase{"NotAnObject",
                    200,
                    "[1,2]",
                    "",
                    {"line: Fetch encountered an error.", "line: Fetch failed for unknown reason"}}),
    [](const auto& c) { return std::string(c.param.name); });

// One bad value costs only its own key: "soon" falls back to 60 with a warning that names the key,
// while "12" from the same document is used.
TEST_F(RemoteConfigTest, ADelayThatIsNotANumberFallsBackToItsDefault) {
    server.Set("/config",
               test::LocalWebServer::Body(R"({"interstitial_delay":"soon","rewarded_delay":"12"})"));
    auto* c = Make(server.Url("/config"));
    RunUntilInitialized();
    EXPECT_EQ(c->InterstitialDelay(), 60);
    EXPECT_EQ(c->RewardedDelay(), 12);
    EXPECT_TRUE(LoggedStart("warning: Remote configuration: \"interstitial_delay\""));
}

TEST_F(RemoteConfigTest, AWebAddressWaitsForTheNetworkAndGoesOnWhenItComes) {
    server.Set("/config", test::LocalWebServer::Body(R"({"rewarded_delay":"5"})"));
    engine.GetHttp().ForceNetwork(false);
    auto* c = Make(server.Url("/config"));
    // Expected to run out of time, so this takes the full half second. Neither a request nor the
    // defaults may appear before the network does.
    RunUntilInitialized(0.5f);
    EXPECT_FALSE(RemoteConfigController::IsInitialized());
    EXPECT_EQ(server.Requests("/config"), 0);
    EXPECT_EQ(c->PuzzleImagesUrl(), "");
    // The same controller must carry on from its wait, without being created again.
    engine.GetHttp().ForceNetwork(true);
    RunUntilInitialized();
    EXPECT_TRUE(RemoteConfigController::IsInitialized());
    EXPECT_EQ(c->RewardedDelay(), 5);
}

TEST_F(RemoteConfigTest, AFileAddressNeedsNoNetwork) {
    const auto path =
        std::filesystem::temp_directory_path() / ("pieceful_remote_" + std::to_string(::getpid()));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // controller reads it.
    std::ofstream(path) << R"({"rewarded_delay":"7"})";
    engine.GetHttp().ForceNetwork(false);
    auto* c = Make("file://" + path.string());
    RunUntilInitialized();
    EXPECT_TRUE(RemoteConfigController::IsInitialized());
    EXPECT_EQ(c->RewardedDelay(), 7);
    std::filesystem::remove(path);
}

TEST_F(RemoteConfigTest, WaitForInitializationRunsItsActionOnceAndADestroyedControllerIsNotInitialised) {
    server.Set("/config", test::LocalWebServer::Body("{}"));
    auto* c = Make(server.Url("/config"));
    auto* host = engine.Tree().CreateObject("host")->AddComponent<Host>();
    int calls = 0;
    // The task runs on the other object, so it waits for the controller from outside.
    host->StartTask(RemoteConfigController::WaitForInitialization([&] { ++calls; }));
    EXPECT_EQ(calls, 0);
    RunUntilInitialized();
    // The loop ends as soon as the controller is ready, perhaps before the waiting task had its
    // turn, so one more step is needed.
    engine.Step();
    EXPECT_EQ(calls, 1);
    // Destroys the controller's object only. The static check has to notice that it is gone.
    engine.Tree().Destroy(c->Owner());
    engine.Step();
    EXPECT_FALSE(RemoteConfigController::IsInitialized());
}

TEST_F(RemoteConfigTest, AControllerThatGoesMidFetchTakesItsRequestAlong) {
    server.Set("/config", test::LocalWebServer::Body("{}", 0, std::chrono::milliseconds(3000)));
    auto* c = Make(server.Url("/config"));
    // Steps until the request is really under way. Destroying the controller earlier would prove
    // nothing about a running fetch.
    for (int i = 0; i < 2000 && engine.GetHttp().Pending() == 0; ++i) {
        engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(engine.GetHttp().Pending(), 1u) << "the fetch is under way";
    engine.Tree().Destroy(c->Owner());
    for (int i = 0; i < 3; ++i) engine.Step();
    // The count has to fall back to 0 within three steps of the controller's end, without waiting
    // for the answer.
    EXPECT_EQ(engine.GetHttp().Pending(), 0u);
    EXPECT_FALSE(RemoteConfigController::IsInitialized());
}

TEST(RemoteConfigRetryAfter, ReadsSecondsOrAnHttpDate) {
    // The second argument is the current time in seconds since 1970. A plain number is returned as
    // it is, while a date becomes the time left: 00:02:00 is second 120, and 120 less 60 is 60.
    // Text that is neither gives no value.
    EXPECT_EQ(RemoteConfigService::RetryAfterSeconds("120", 0), 120);
    EXPECT_EQ(RemoteConfigService::RetryAfterSeconds("Thu, 01 Jan 1970 00:02:00 GMT", 60), 60);
    EXPECT_FALSE(RemoteConfigService::RetryAfterSeconds("later", 0));
    EXPECT_EQ(RemoteConfigService::TimeText(0), "1970-01-01 00:00:00 UTC");
}

}  // namespace
}  // namespace pf
