// Outside services on the main thread: logging one analytics event into the durable queue.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "platform/event_queue.h"
#include "platform/log.h"
#include "services/analytics_service.h"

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
