#pragma once

#include <memory>
#include <string>

#include "../support/temp_folder.h"  // relative, for the benchmarks too
#include "platform/engine.h"
#include "platform/event_queue.h"
#include "platform/log.h"
#include "services/analytics_service.h"
#include "services/remote_ad_pacing.h"
#include "state/game_context.h"

namespace pf::test {

// A test's run context: a GameContext over the test's store (and engine) with an analytics
// service whose queue is a real SQLite file in a folder of its own and the game's advert pacing.
// The fixture fills the other services it needs into Context().
class TestContext {
public:
    TestContext(PrefStore& prefs, Engine* engine)
        : _context(prefs, engine),
          _analytics(
              std::make_unique<AnalyticsService>(EventQueue::Open((_folder.Path() / "analytics.db").string(),
                                                                  engine ? engine->GetLog() : _log, 10'000),
                                                 "test", AnalyticsOptions{})) {
        _log.SetEchoToStderr(false);
        _context.analytics = _analytics.get();
        _context.adPacing = &_adPacing;
    }
    explicit TestContext(Engine& engine) : TestContext(engine.GetPrefStore(), &engine) {}
    ~TestContext() {
        _context.analytics = nullptr;
        _context.adPacing = nullptr;
    }
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;

    GameContext& Context() { return _context; }
    GameContext* operator->() { return &_context; }
    AnalyticsService& Analytics() { return *_analytics; }
    const std::filesystem::path& Folder() const { return _folder.Path(); }

private:
    TempFolder _folder{"pieceful_context"};
    Log _log;
    GameContext _context;
    std::unique_ptr<AnalyticsService> _analytics;
    RemoteAdPacing _adPacing;
};

}  // namespace pf::test
