// Outside services on the main thread: logging one analytics event into the durable queue, and
// one frame's telemetry bookkeeping.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/data_dir.h"
#include "platform/event_queue.h"
#include "platform/log.h"
#include "services/analytics_service.h"
#include "services/frame_tuner.h"

namespace pf {
namespace {

// A real queue file in a temp directory, as the game keeps it; nothing is uploaded.
void BM_LogOneEventToTheDurableQueue(benchmark::State& state) {
    auto dir =
        std::filesystem::temp_directory_path() / ("pieceful_bench_queue_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Log log;
    log.SetEchoToStderr(false);
    {
        AnalyticsService service(EventQueue::Open((dir / "analytics.db").string(), log, 10'000),
                                 "0123456789abcdef", AnalyticsOptions{});
        const AnalyticsEvent event{"puzzle_started",
                                   {{"categoryName", std::string("Nature")},
                                    {"photoName", std::string("ladybird.jpg")},
                                    {"difficulty", std::string("Puzzle35")}}};
        for (auto _ : state) service.Send(event);
        state.counters["queued"] = static_cast<double>(service.Queue().Count());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LogOneEventToTheDurableQueue)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// One frame of telemetry as the controller does it: count the frame, check whether an upload is due.
void BM_OneFrameOfTelemetryBookkeeping(benchmark::State& state) {
    auto dir =
        std::filesystem::temp_directory_path() / ("pieceful_bench_tuner_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        DataDir dataDir(dir);
        Log log;
        log.SetEchoToStderr(false);
        FrameTuner tuner;
        tuner.Start(FrameTuner::Setup{.url = "",
                                      .dataDir = &dataDir,
                                      .log = &log,
                                      .deviceId = "device",
                                      .version = "0.1.0",
                                      .consented = [] { return false; }});
        float ms = 16.0f;
        for (auto _ : state) {
            // Sub-millisecond frames: five minutes of them never come due inside the run.
            tuner.FrameTick(ms * 1e-6f, 2);
            tuner.Poll(2);
            ms = ms < 40 ? ms + 0.37f : 16.0f;
        }
        benchmark::DoNotOptimize(tuner.RunHistogram().Frames());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OneFrameOfTelemetryBookkeeping)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace pf
