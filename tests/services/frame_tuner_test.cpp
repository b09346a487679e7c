/*
 * Feeds made-up frame times to FrameTuner and checks what comes out: the body a local server
 * receives, the files left in a temporary data folder, and the log. Time passes only through the
 * durations given to FrameTick, so five minutes of play need no waiting. Smaller tests pin the
 * protobuf bytes, the histogram buckets and the text of the frame report. The last two run the
 * whole path inside a headless engine, where the end of the ServiceHost triggers the final upload.
 */
#include "services/frame_tuner.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/data_dir.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "services/frame_report.h"
#include "services/frame_telemetry.pb.h"
#include "services/service_host.h"
#include "services/telemetry_controller.h"
#include "state/game_context.h"
#include "state/prefs.h"
#include "state/stored_flags.h"
#include "support/temp_folder.h"

namespace pf {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace telemetry = pieceful::telemetry;

// Scene numbers as FrameTick and Poll take them. The message's enumeration is one higher because 0
// means invalid there: Main, 2 here, is 3 on the wire.
constexpr int Main = 2;
constexpr int Home = 1;

// A real telemetry endpoint on 127.0.0.1 that keeps the bodies it took, or answers 500.
class TelemetryServer {
public:
    // The status is fixed for the server's life. Each request is counted, but a body is kept only
    // with status 200, so Requests() can be larger than Bodies().size().
    explicit TelemetryServer(int status = 200) {
        _server.Post("/frames", [this, status](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on a server thread while the test reads the same members through
            // the getters.
            std::lock_guard lock(_mutex);
            ++_requests;
            if (status == 200) _bodies.push_back(req.body);
            _contentType = req.get_header_value("Content-Type");
            res.status = status;
        });
        // Binding comes before the thread starts, so the port is known when Url() is built, and
        // the wait below makes sure the first post finds a listener.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~TelemetryServer() {
        // The listening thread returns only after stop(), so the join has to come second.
        _server.stop();
        _thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/frames"; }
    std::vector<std::string> Bodies() {
        std::lock_guard lock(_mutex);
        return _bodies;
    }
    std::string ContentType() {
        std::lock_guard lock(_mutex);
        return _contentType;
    }
    int Requests() {
        std::lock_guard lock(_mutex);
        return _requests;
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::vector<std::string> _bodies;
    std::string _contentType;
    int _requests = 0;
};

// Gives each test its own data folder, a quiet log and a consent switch that starts as given.
class FrameTunerTest : public ::testing::Test {
protected:
    FrameTunerTest() {
        root = _folder.Path();
        dataDir = std::make_unique<DataDir>(root);
        log.SetEchoToStderr(false);
    }

    FrameTuner::Setup Setup(const std::string& url = "") {
        // consented is read when the callback runs, not copied here, so a test can change it
        // later. An empty url means that uploads go to files.
        return FrameTuner::Setup{url, dataDir.get(), &log, "device-7", "1.2.3", [this] { return consented; }};
    }
    // Plays `seconds` of frames of `ms` each, polling like the controller.
    static void Play(FrameTuner& tuner, double seconds, float ms, int scene) {
        // Sums durations instead of reading a clock. 60 seconds of 40 ms frames make 1500 ticks,
        // give or take one for rounding in the sum, which is why the tests compare such counts
        // with EXPECT_NEAR.
        for (double t = 0; t < seconds; t += ms / 1000.0) {
            tuner.FrameTick(ms / 1000.0f, scene);
            tuner.Poll(scene);
        }
    }

    // Declared before dataDir, so the folder outlives the object that works in it.
    test::TempFolder _folder{"pieceful_tuner"};
    fs::path root;
    std::unique_ptr<DataDir> dataDir;
    Log log;
    bool consented = true;
};

// Compares whole serialized messages, so a renumbered field or enumeration value fails even if its
// name stays. A tag byte is the field number times 8 plus the wire type: field 1 as a varint is
// 0x08, field 2 is 0x10.
TEST(TelemetryRecords, KeepTheirFieldNumbersAndEnumerationValuesOnTheWire) {
    telemetry::FidelityParams fidelity;
    fidelity.set_level(5);
    EXPECT_EQ(fidelity.SerializeAsString(), std::string("\x08\x05", 2));  // field 1, varint
    telemetry::Annotation annotation;
    annotation.set_loading_state(telemetry::LOADINGSTATE_LOADING);
    annotation.set_scene(telemetry::SCENE_ASSETS_SCENESMAIN);
    EXPECT_EQ(annotation.SerializeAsString(), std::string("\x08\x02\x10\x03", 4));  // fields 1 and 2
    EXPECT_EQ(telemetry::LOADINGSTATE_INVALID, 0);
    EXPECT_EQ(telemetry::LOADINGSTATE_NOT_LOADING, 1);
    EXPECT_EQ(telemetry::SCENE_INVALID, 0);
    EXPECT_EQ(telemetry::SCENE_ASSETS_SCENESSPLASH, 1);
    EXPECT_EQ(telemetry::SCENE_ASSETS_SCENESHOME, 2);
    // The bytes alone can't show this: an int64 or uint32 field holding 5 would serialize the same
    // way.
    const auto* level = telemetry::FidelityParams::descriptor()->FindFieldByName("level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->type(), google::protobuf::FieldDescriptor::TYPE_INT32);
}

struct BucketCase {
    const char* name;
    float ms;
    std::size_t bucket;
};

class Buckets : public ::testing::TestWithParam<BucketCase> {};

TEST_P(Buckets, AFrameCountsInTheFirstBucketWhoseBoundHoldsIt) {
    EXPECT_EQ(FrameHistogram::BucketOf(GetParam().ms), GetParam().bucket);
}

INSTANTIATE_TEST_SUITE_P(
    FrameTimes, Buckets,
    ::testing::Values(BucketCase{"zero", 0, 0}, BucketCase{"one_ms", 1, 0},
                      BucketCase{"just_over_one", 1.01f, 1}, BucketCase{"sixty_hertz", 16.67f, 16},
                      BucketCase{"twenty", 20, 19}, BucketCase{"thirty_hertz", 33.3f, 26},
                      BucketCase{"hundred", 100, 35}, BucketCase{"over_the_top", 250, 36}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(FrameHistogramTest, PercentilesReadTheBucketsInOrder) {
    FrameHistogram h;
    // An empty histogram answers 0 and must not divide by or search for anything.
    EXPECT_EQ(h.Percentile(0.5), 0);
    for (int i = 0; i < 90; ++i) h.Add(16.2f);
    for (int i = 0; i < 9; ++i) h.Add(29);
    h.Add(140);
    EXPECT_EQ(h.Frames(), 100u);
    // A percentile is the upper bound of the bucket that holds that rank, not a measured time. Of
    // the 100 frames the 50th and the 90th are 16.2 ms ones, bound 17, and the 99th is the last of
    // the 29 ms ones, bound 30.
    EXPECT_EQ(h.Percentile(0.5), 17);
    EXPECT_EQ(h.Percentile(0.9), 17);
    EXPECT_EQ(h.Percentile(0.99), 30);
    EXPECT_EQ(h.Percentile(1.0), 140);  // past the last bound: the longest frame
    EXPECT_EQ(h.MaxMs(), 140);
}

TEST_F(FrameTunerTest, StartReportsWhetherItHasSomewhereToSend) {
    FrameTuner noWhere;
    // Neither an address nor a data folder: an upload could go nowhere.
    EXPECT_EQ(noWhere.Start(FrameTuner::Setup{"", nullptr, &log, "d", "v", {}}),
              FrameTuner::Code::NoDestination);
    FrameTuner badAddress;
    // The data folder is there, yet an address of the wrong kind is still reported instead of
    // being passed over in favour of files.
    EXPECT_EQ(badAddress.Start(Setup("file:///tmp/x")), FrameTuner::Code::BadAddress);
    FrameTuner tuner;
    // A data folder without an address is enough to start.
    EXPECT_EQ(tuner.Start(Setup()), FrameTuner::Code::Ok);
    EXPECT_EQ(tuner.Start(Setup()), FrameTuner::Code::AlreadyStarted);
    EXPECT_STREQ(FrameTuner::CodeName(FrameTuner::Code::NoDestination), "NO_DESTINATION");
}

TEST_F(FrameTunerTest, FiveMinutesOfPlayArePostedAsOneMessageReadBackWithTheGeneratedClasses) {
    TelemetryServer server;
    FrameTuner tuner;
    ASSERT_EQ(tuner.Start(Setup(server.Url())), FrameTuner::Code::Ok);
    std::vector<std::string> names;
    // The callback reports each finished upload by name. The tests use these names to match
    // messages, files and log lines.
    tuner.SetUploadCallback([&](const FrameTuner::UploadRequest& r) { names.push_back(r.name); });
    // 60 s and 239.9 s make 299.9 s, just short of the five-minute period, so nothing may be
    // uploaded yet. The extra second below crosses 300 s.
    Play(tuner, 60, 40, Home);
    Play(tuner, 239.9, 1000.0f / 60.0f, Main);
    EXPECT_EQ(tuner.Uploads(), 0u);
    Play(tuner, 1, 1000.0f / 60.0f, Main);
    // The post's result is picked up by Poll, so the loop has to keep polling and not just sleep.
    // It gives up after 2000 rounds of 2 ms.
    for (int i = 0; i < 2000 && names.empty(); ++i) {
        tuner.Poll(Main);
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_EQ(names.size(), 1u);
    auto bodies = server.Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(server.ContentType(), "application/x-protobuf");
    telemetry::TelemetryUpload upload;
    ASSERT_TRUE(upload.ParseFromString(bodies[0]));
    EXPECT_EQ(upload.name(), names[0]);
    EXPECT_EQ(upload.device_id(), "device-7");
    EXPECT_EQ(upload.version(), "1.2.3");
    // The upload carries the scene that was current when it was made, while each histogram carries
    // the scene its frames were played in.
    EXPECT_EQ(upload.scene(), telemetry::SCENE_ASSETS_SCENESMAIN);
    ASSERT_EQ(upload.histograms_size(), 2);
    const auto& home = upload.histograms(0);
    const auto& main = upload.histograms(1);
    EXPECT_EQ(home.annotation().scene(), telemetry::SCENE_ASSETS_SCENESHOME);
    EXPECT_EQ(home.annotation().loading_state(), telemetry::LOADINGSTATE_NOT_LOADING);
    EXPECT_EQ(home.fidelity_params().level(), 0);
    EXPECT_EQ(main.annotation().scene(), telemetry::SCENE_ASSETS_SCENESMAIN);
    // 60 s at 40 ms a frame is 1500 frames. Main has about 240 s at 60 frames a second, or 14400.
    EXPECT_NEAR(static_cast<double>(home.frames()), 1500, 1);
    EXPECT_NEAR(static_cast<double>(main.frames()), 240 * 60, 3);
    ASSERT_EQ(main.counts_size(), static_cast<int>(FrameHistogram::BucketCount));
    EXPECT_EQ(main.counts(16), main.frames());  // every 16.7 ms frame in the "17" bucket
    EXPECT_EQ(home.counts(27), home.frames());  // 40 ms
    EXPECT_TRUE(FrameTuner::Files(*dataDir).empty()) << "a delivered upload leaves no file";
    // The next period starts empty: the quit sends only what came after.
    tuner.Finish(Home);
    bodies = server.Bodies();
    ASSERT_EQ(bodies.size(), 2u);
    // Parsing clears the message first, so home and main above must not be read from here on.
    ASSERT_TRUE(upload.ParseFromString(bodies[1]));
    ASSERT_EQ(upload.histograms_size(), 1);
    // About 0.1 s of the extra second completed the old period. The other 0.9 s, some 54 frames,
    // belongs to this upload.
    EXPECT_LT(upload.histograms(0).frames(), 60u);
    // The frames were played in Main, but the scene comes from the argument of Finish.
    EXPECT_EQ(upload.scene(), telemetry::SCENE_ASSETS_SCENESHOME);
}

TEST_F(FrameTunerTest, WithoutAnAddressUploadsAreFilesNamedInTimeOrderAndOnlyTheNewest50Stay) {
    FrameTuner tuner;
    ASSERT_EQ(tuner.Start(Setup()), FrameTuner::Code::Ok);
    std::vector<std::string> names;
    tuner.SetUploadCallback([&](const FrameTuner::UploadRequest& r) { names.push_back(r.name); });
    // One frame before each Finish gives it something to write, so this makes 53 uploads without
    // playing 53 periods.
    for (int i = 0; i < 53; ++i) {
        tuner.FrameTick(0.02f, Main);
        tuner.Finish(Main);
    }
    ASSERT_EQ(names.size(), 53u);
    // The names are made in quick succession and must still sort as text in the order they were
    // made, since the oldest files are found by name.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    auto files = FrameTuner::Files(*dataDir);
    ASSERT_EQ(files.size(), 50u);
    // 53 uploads less the 50 that stay leaves three to drop, names 0 to 2, so the oldest file left
    // is names[3].
    EXPECT_EQ(files.front(), names[3] + ".pb");
    EXPECT_EQ(files.back(), names[52] + ".pb");
    // Nothing measured since the last upload: nothing to send at quit.
    tuner.Finish(Main);
    EXPECT_EQ(names.size(), 53u);
}

TEST_F(FrameTunerTest, AnEndpointThatFailsLeavesTheUploadAsAFile) {
    TelemetryServer server(500);
    FrameTuner tuner;
    ASSERT_EQ(tuner.Start(Setup(server.Url())), FrameTuner::Code::Ok);
    tuner.FrameTick(0.016f, Main);
    // Finish returns with the failed post already dealt with: the file and the logged problem are
    // checked straight after it.
    tuner.Finish(Main);
    auto files = FrameTuner::Files(*dataDir);
    ASSERT_EQ(files.size(), 1u);
    auto problems = log.TakeProblems();
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].text.find("HTTP status 500"), std::string::npos) << problems[0].text;
    // An upload counts once it is made, even if the endpoint turned it down.
    EXPECT_EQ(tuner.Uploads(), 1u);
}

// Before consent the device id stays on the device: the uploads are kept as files, and the
// first upload after consent is the first request the server sees.
TEST_F(FrameTunerTest, NothingIsPostedBeforeTheConsent) {
    TelemetryServer server;
    consented = false;
    FrameTuner tuner;
    ASSERT_EQ(tuner.Start(Setup(server.Url())), FrameTuner::Code::Ok);
    // 301 s passes the 300 s period once, which makes the first of the two files expected below.
    Play(tuner, 301, 1000.0f / 60.0f, Main);  // the periodic upload
    // Frames measured after the periodic upload make sure that Finish has something to send.
    tuner.FrameTick(0.016f, Home);
    tuner.Finish(Home, 200ms);  // and the one at quit
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_EQ(FrameTuner::Files(*dataDir).size(), 2u);

    consented = true;
    FrameTuner after;
    ASSERT_EQ(after.Start(Setup(server.Url())), FrameTuner::Code::Ok);
    after.FrameTick(0.016f, Home);
    after.Finish(Home);
    // One request, not three: the new tuner posts its own upload, and the two files kept from
    // before consent stay unsent.
    EXPECT_EQ(server.Requests(), 1);
}

TEST_F(FrameTunerTest, TheFrameReportSumsTheKeptFilesPerSceneAndSkipsBrokenOnes) {
    FrameTuner tuner;
    ASSERT_EQ(tuner.Start(Setup()), FrameTuner::Code::Ok);
    // The 100 frames are chosen by rank: the 98 at 16 ms cover p50 and p90, the 99th is the 45 ms
    // one and so gives p99, and the single 120 ms frame shows only as the maximum.
    for (int i = 0; i < 98; ++i) tuner.FrameTick(0.016f, Main);
    tuner.FrameTick(0.045f, Main);
    tuner.FrameTick(0.120f, Main);
    // Each Finish writes one file, so the report has to put two good files together, one for each
    // scene.
    tuner.Finish(Main);
    for (int i = 0; i < 10; ++i) tuner.FrameTick(0.004f, Home);
    tuner.Finish(Home);
    // The name has the form of a kept upload, so the report picks the file up, fails to parse it,
    // and counts it among the 3 files but not among the 2 it read.
    ASSERT_TRUE(dataDir->WriteText("telemetry/frames-99999999-broken.pb", "not a message\xff").ok());
    const std::string report = FrameReport::Build(*dataDir);
    EXPECT_NE(report.find("frame report: 2 of 3 files"), std::string::npos) << report;
    EXPECT_NE(report.find("scene Home frames 10 p50 4.0 ms p90 4.0 ms p99 4.0 ms max 4.0 ms\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("scene Main frames 100 p50 16.0 ms p90 16.0 ms p99 45.0 ms max 120.0 ms\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("skipped frames-99999999-broken.pb"), std::string::npos) << report;
}

TEST(TelemetryControllerTest, LogsItsStartAndEveryUploadWhichReachesTheEndpointAtQuit) {
    TelemetryServer server;
    Engine engine(EngineOptions::HeadlessFixedStep());
    auto store = PrefStore::InMemory();
    GameContext context(*store, &engine);
    // Consent is stored before the host starts. The next test leaves this line out and expects no
    // request.
    StoredFlags::SetGdprAccepted();
    std::vector<std::string> lines;
    // Added before the host is built, so that the start message is caught too.
    engine.GetLog().AddSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    {
        ServiceSettings settings;
        settings.telemetryUrl = server.Url();
        ServiceHost host(engine, context, settings);
        GameObject* master = engine.Tree().CreateObject("GameMaster");
        ServiceHost::AddGameMasterServices(engine.Tree(), master);
        for (int i = 0; i < 120; ++i) engine.Step();
        ASSERT_NE(TelemetryController::instance.Get(), nullptr);
        // Each engine step counts as one frame: 120 steps, 120 frames.
        EXPECT_EQ(TelemetryController::instance->Tuner().RunHistogram().Frames(), 120u);
    }  // the host's end is the quit
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Pieceful FrameTuner started with code: OK"),
              lines.end());
    auto bodies = server.Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    telemetry::TelemetryUpload upload;
    ASSERT_TRUE(upload.ParseFromString(bodies[0]));
    // The logged name has to be the one inside the message the server received, which ties a log
    // line to its upload.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Telemetry uploaded with request name: " + upload.name()),
              lines.end());
    EXPECT_EQ(upload.device_id(), engine.GetDevice().UniqueId());
}

// Same run as the test before, but the fresh in-memory store holds no consent, so even the upload
// at quit must not reach the server.
TEST(TelemetryControllerTest, SendsNothingUntilTheConsentPanelIsAccepted) {
    TelemetryServer server;
    Engine engine(EngineOptions::HeadlessFixedStep());
    auto store = PrefStore::InMemory();
    GameContext context(*store, &engine);
    {
        ServiceSettings settings;
        settings.telemetryUrl = server.Url();
        ServiceHost host(engine, context, settings);
        GameObject* master = engine.Tree().CreateObject("GameMaster");
        ServiceHost::AddGameMasterServices(engine.Tree(), master);
        for (int i = 0; i < 120; ++i) engine.Step();
    }  // the quit's upload
    EXPECT_EQ(server.Requests(), 0);
}

}  // namespace
}  // namespace pf
