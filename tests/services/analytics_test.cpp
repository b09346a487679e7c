#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell_board_events.h"
#include "platform/pref_store.h"
#include "services/analytics_helper.h"
#include "services/analytics_sink.h"
#include "state/prefs.h"

namespace pf {
namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest() {
        Prefs::SetStore(store.get());
        AnalyticsSink::Clear();
    }
    ~AnalyticsTest() override {
        Prefs::SetStore(nullptr);
        AnalyticsSink::Clear();
    }

    static std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const auto& e : AnalyticsSink::Take()) out.push_back(e.ToLine());
        return out;
    }

    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
};

TEST_F(AnalyticsTest, AnEventLineListsItsParametersInOrderWithTheirValues) {
    AnalyticsEvent e{"x",
                     {{"t", std::string("Puzzle35")}, {"n", std::int64_t{-7}}, {"d", 0.25}, {"big", 1e21}}};
    EXPECT_EQ(e.ToLine(), "event x t=Puzzle35 n=-7 d=0.25 big=1e+21");
    EXPECT_EQ((AnalyticsEvent{"bare", {}}.ToLine()), "event bare");
}

TEST_F(AnalyticsTest, TakeHandsOutOnlyWhatWasSentSinceThePreviousTake) {
    AnalyticsHelper::LogGameButtonsClick("Preview");
    AnalyticsHelper::LogGameButtonsClick("Edge");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"event game_button_Preview", "event game_button_Edge"}));
    EXPECT_TRUE(Lines().empty());
    AnalyticsHelper::LogGameButtonsClick("ThemePanel");
    EXPECT_EQ(Lines(), std::vector<std::string>{"event game_button_ThemePanel"});
    EXPECT_EQ(AnalyticsSink::Sent().size(), 3u);
}

TEST_F(AnalyticsTest, TimeSpentReportsTheCurrentPuzzlesStoredTimeAndDifficultyAtTheCall) {
    Prefs::SetApplicationOpenCount(5);  // not a first-run event
    Prefs::SetCurrentPackName("Nature");
    Prefs::SetCurrentPhotoName("lake.jpg");
    Prefs::SetCurrentDifficulty(Difficulty::Puzzle70);
    Prefs::SetGameTime(42);
    Prefs::SetCurrentDifficulty(Difficulty::Puzzle12);  // another puzzle's time: none yet
    Prefs::SetCurrentDifficulty(Difficulty::Puzzle70);
    Prefs::SetGameTime(Prefs::GameTime() + 1);
    AnalyticsHelper::LogTimeSpentForPuzzle();
    auto sent = AnalyticsSink::Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "puzzle_time_spent");
    ASSERT_EQ(sent[0].parameters.size(), 2u);
    EXPECT_EQ(sent[0].parameters[0].name, "time_spent");
    EXPECT_EQ(sent[0].parameters[0].value, AnalyticsEvent::Value(std::int64_t{43}));
    EXPECT_EQ(sent[0].parameters[1].name, "difficulty");
    EXPECT_EQ(sent[0].parameters[1].value, AnalyticsEvent::Value(std::string("Puzzle70")));
}

struct CompletedCase {
    int total;
    const char* event;  // null: nothing sent
};
class PuzzleCompleted : public AnalyticsTest, public ::testing::WithParamInterface<CompletedCase> {};

TEST_P(PuzzleCompleted, OnlyTheMilestoneTotalsSendAnEvent) {
    Prefs::SetApplicationOpenCount(3);  // milestones are sent on every run
    Prefs::SetTotalCompletedPuzzles(GetParam().total);
    AnalyticsHelper::LogPuzzleCompleted();
    if (GetParam().event)
        EXPECT_EQ(Lines(), std::vector<std::string>{std::string("event ") + GetParam().event});
    else
        EXPECT_TRUE(Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Totals, PuzzleCompleted,
                         ::testing::Values(CompletedCase{0, nullptr}, CompletedCase{1, "puzzle_completed_1"},
                                           CompletedCase{5, "puzzle_completed_5"}, CompletedCase{6, nullptr},
                                           CompletedCase{9, nullptr},
                                           CompletedCase{10, "puzzle_completed_10"},
                                           CompletedCase{50, "puzzle_completed_50"},
                                           CompletedCase{100, "puzzle_completed_100"},
                                           CompletedCase{101, nullptr}),
                         [](const auto& c) { return "Total" + std::to_string(c.param.total); });

struct RunCase {
    int openCount;
    bool firstRun;
};
class FirstRunEvents : public AnalyticsTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(FirstRunEvents, GoOutOnlyWhileTheGameWasOpenedAtMostOnce) {
    Prefs::SetApplicationOpenCount(GetParam().openCount);
    AnalyticsHelper::LogSceneLoaded(Scenes::Splash);
    AnalyticsHelper::LogSceneLoaded(Scenes::Home);
    AnalyticsHelper::LogSceneLoaded(Scenes::Main);
    AnalyticsHelper::LogFirstTilesLinked();
    AnalyticsHelper::FirstTileHold();
    AnalyticsHelper::LogGameButtonsClick("Edge");  // sent on every run
    std::vector<std::string> expected;
    if (GetParam().firstRun)
        expected = {"event on_scene_loaded_Splash", "event on_scene_loaded_Home",
                    "event on_scene_loaded_Main", "event first_2_tiles_linked", "event tile_dragged"};
    expected.push_back("event game_button_Edge");
    EXPECT_EQ(Lines(), expected);
}

INSTANTIATE_TEST_SUITE_P(Launches, FirstRunEvents,
                         ::testing::Values(RunCase{0, true}, RunCase{1, true}, RunCase{2, false},
                                           RunCase{30, false}),
                         [](const auto& c) {
                             return "Opened" + std::to_string(c.param.openCount) + "Times";
                         });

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
    Prefs::SetApplicationOpenCount(2);
    board.FirstTileHold();
    board.LogFirstTilesLinked();
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace pf
