/*
 * Builds and destroys contexts and checks which one the static preference calls and the engine
 * see. Contexts nest by scope: the newest live one takes the writes, and its end hands the role
 * back to the one before. With none alive, a preference call throws instead of falling back to
 * some store. Missing services are checked through the engine's log.
 */
#include "state/game_context.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/engine.h"
#include "platform/pref_store.h"
#include "state/prefs.h"

namespace pf {
namespace {

// Without a context the store is not silently one in memory: the first read says what is missing.
TEST(GameContextTest, PrefsWithoutAContextIsAnErrorNamingTheStore) {
    // A context still alive here would give the write below a store, so the test stops at once if
    // there is one.
    ASSERT_EQ(GameContext::Running(), nullptr);
    try {
        Prefs::SetTotalCompletedPuzzles(3);
        FAIL() << "a store was found without a context";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("the preference store"), std::string::npos) << error.what();
    }
}

TEST(GameContextTest, TheLatestLiveContextRunsAndTheEarlierOneTakesOverWhenItGoes) {
    auto outerStore = PrefStore::InMemory();
    auto innerStore = PrefStore::InMemory();
    Engine engine(EngineOptions::HeadlessFixedStep());
    {
        GameContext outer(*outerStore, &engine);
        EXPECT_EQ(engine.Context(), &outer);
        {
            GameContext inner(*innerStore, &engine);
            EXPECT_EQ(GameContext::Running(), &inner);
            EXPECT_EQ(engine.Context(), &inner);
            Prefs::SetTotalCompletedPuzzles(2);
        }
        EXPECT_EQ(GameContext::Running(), &outer);
        EXPECT_EQ(engine.Context(), &outer);
        Prefs::SetTotalCompletedPuzzles(5);
    }
    EXPECT_EQ(GameContext::Running(), nullptr);
    EXPECT_EQ(engine.Context(), nullptr);
    // The stores outlive both contexts, so each can still show which write reached it: 2 went to
    // the inner one, 5 to the outer.
    EXPECT_EQ(innerStore->GetInt("total_completed_puzzles"), 2);
    EXPECT_EQ(outerStore->GetInt("total_completed_puzzles"), 5);
}

TEST(GameContextTest, AMissingServiceIsAnErrorInTheLogOnceByName) {
    Engine engine(EngineOptions::HeadlessFixedStep());
    GameContext context(engine);
    // Empties the log first, so the count below covers the three reports alone.
    engine.GetLog().TakeProblems();
    context.ReportMissing("advert view");
    context.ReportMissing("advert view");
    context.ReportMissing("board events");
    auto problems = engine.GetLog().TakeProblems();
    // Three reports under two names leave two entries, in the order of first report.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].text.find("advert view"), std::string::npos) << problems[0].text;
    EXPECT_NE(problems[1].text.find("board events"), std::string::npos) << problems[1].text;
}

}  // namespace
}  // namespace pf
