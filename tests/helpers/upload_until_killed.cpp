// For the analytics kill test: queues EVENTS numbered events in the queue at DB, starts
// uploading them to the collector at URL, and waits to be killed. A process of its own, so the
// test never forks itself while its server threads run.
//   upload_until_killed DB URL EVENTS
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/event_queue.h"
#include "platform/log.h"
#include "services/analytics_service.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: upload_until_killed DB URL EVENTS\n");
        return 2;
    }
    pf::Log log;
    log.SetEchoToStderr(false);
    pf::AnalyticsOptions options;
    options.collectorUrl = argv[2];
    options.gatherTime = std::chrono::milliseconds(1);
    pf::AnalyticsService service(pf::EventQueue::Open(argv[1], log, 10000), "device-1", options);
    const int events = std::stoi(argv[3]);
    for (int i = 1; i <= events; ++i) service.Send({"event_" + std::to_string(i), {{"n", std::int64_t{i}}}});
    service.SetConsent(true);
    for (;;) pause();
}
