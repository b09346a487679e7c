/*
 * Plays a first session into ShellBoardEvents by setting the stored counters and calling its
 * report methods, then checks the exact text lines that arrive in AnalyticsSink.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/pref_store.h"
#include "services/analytics_sink.h"
#include "services/test_context.h"
#include "shell/shell_board_events.h"
#include "state/difficulty.h"
#include "state/prefs.h"

namespace pf {
namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    // Take empties the sink, so each call returns only the events logged since the one before.
    static std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const auto& e : AnalyticsSink::Take()) out.push_back(e.ToLine());
        return out;
    }

    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    test::TestContext context{*store, nullptr};
};

TEST_F(AnalyticsTest, TheBoardsReportsReachTheHelperWithItsConditions) {
    ShellBoardEvents board;
    Prefs::SetApplicationOpenCount(1);
    Prefs::SetTotalCompletedPuzzles(1);
    Prefs::SetCurrentDifficulty(Difficulty::Puzzle35);
    board.FirstTileHold();
    board.LogFirstTilesLinked();
    board.LogPuzzleCompleted();
    board.LogTimeSpentForPuzzle();
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "event tile_dragged", "event first_2_tiles_linked", "event puzzle_completed_1",
                           "event puzzle_time_spent time_spent=0 difficulty=Puzzle35"}));
    // On the second open the same two calls report nothing. The first Lines() already took the
    // earlier events, so an empty result speaks for these two alone.
    Prefs::SetApplicationOpenCount(2);
    board.FirstTileHold();
    board.LogFirstTilesLinked();
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace pf
