/*
 * Checks which analytics events the helper sends, with which parameters and on which runs. A test
 * puts its state into Prefs, calls the helper, which reads that state at the call, and compares
 * the events taken from the sink, mostly as text lines. The stored open count decides whether
 * first-run events go out, so tests of those set it first. Tables cover the milestone totals, the
 * open counts and the helper's operations, and one test without a service expects a logged error
 * and a throw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/pref_store.h"
#include "services/analytics_helper.h"
#include "services/analytics_sink.h"
#include "services/house_ads.h"
#include "services/service_settings.h"
#include "services/test_context.h"
#include "state/game_context.h"
#include "state/prefs.h"

namespace pf {
namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    // The context points at the fixture's own settings, so a value a test changes, such as
    // predictedEcpm, is what the helper reads.
    AnalyticsTest() { context->serviceSettings = &settings; }

    // Goes through Take, so each call uses up what it returns. Tests that compare several times
    // rely on this to see only the newer events.
    static std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const auto& e : AnalyticsSink::Take()) out.push_back(e.ToLine());
        return out;
    }

    // Must stay above context, which is built from *store: members are constructed in declaration
    // order and destroyed in reverse, so the store also outlives the context.
    std::unique_ptr<PrefStore> store = PrefStore::InMemory();
    ServiceSettings settings;
    test::TestContext context{*store, nullptr};
};

// A run without an analytics service says so instead of keeping its events in a queue that
// nobody reads; asking for the queue is a programmer's error that names it.
TEST(AnalyticsWithoutAService, SendingIsAnErrorInTheLogAndReadingThrows) {
    Engine engine(EngineOptions::HeadlessFixedStep());
    GameContext context(engine);
    // Throws away problems from setting up the engine and the context, so the count below covers
    // the two calls alone.
    engine.GetLog().TakeProblems();
    AnalyticsHelper::RotationOn();
    AnalyticsHelper::RotationOn();
    auto problems = engine.GetLog().TakeProblems();
    // Two sends, one problem: the missing service is reported once, so a run without it does not
    // fill the log.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].text.find("analytics service"), std::string::npos) << problems[0].text;
    EXPECT_THROW(AnalyticsSink::Sent(), std::logic_error);
}

TEST_F(AnalyticsTest, AnEventLineListsItsParametersInOrderWithTheirValues) {
    AnalyticsEvent e{"x",
                     {{"t", std::string("Puzzle35")}, {"n", std::int64_t{-7}}, {"d", 0.25}, {"big", 1e21}}};
    // Doubles print in short form: 0.25 without trailing zeros, 1e21 as 1e+21. An event without
    // parameters ends after its name, with no trailing space.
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
    // Sent still lists all three events, so Take passes over what it has handed out without
    // removing it.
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
    // The time is kept per puzzle and difficulty. The 42 stored under Puzzle70 survives the switch
    // to Puzzle12 and back, so adding one gives the 43 expected below.
    Prefs::SetGameTime(Prefs::GameTime() + 1);
    AnalyticsHelper::LogTimeSpentForPuzzle();
    auto sent = AnalyticsSink::Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "puzzle_time_spent");
    ASSERT_EQ(sent[0].parameters.size(), 2u);
    EXPECT_EQ(sent[0].parameters[0].name, "time_spent");
    // Compared as a typed value, because a text line would show the number 43 and the string "43"
    // alike.
    EXPECT_EQ(sent[0].parameters[0].value, AnalyticsEvent::Value(std::int64_t{43}));
    EXPECT_EQ(sent[0].parameters[1].name, "difficulty");
    EXPECT_EQ(sent[0].parameters[1].value, AnalyticsEvent::Value(std::string("Puzzle70")));
}

struct CompletedCase {
    int total;
    const char* event;  // null: nothing sent
};
// Uses WithParamInterface because TestWithParam would bring in a second Test base beside the one
// from AnalyticsTest.
class PuzzleCompleted : public AnalyticsTest, public ::testing::WithParamInterface<CompletedCase> {};

TEST_P(PuzzleCompleted, OnlyTheMilestoneTotalsSendAnEvent) {
    Prefs::SetApplicationOpenCount(3);  // milestones are sent on every run
    // The total is set directly and the helper only reads it: a stored 3 gives puzzle_completed_3,
    // not 4.
    Prefs::SetTotalCompletedPuzzles(GetParam().total);
    AnalyticsHelper::LogPuzzleCompleted();
    if (GetParam().event)
        EXPECT_EQ(Lines(), std::vector<std::string>{std::string("event ") + GetParam().event});
    else
        EXPECT_TRUE(Lines().empty());
}

// The totals 1 to 5 each send an event, then 10, 15, 20, 50 and 100. Neighbours such as 9, 11, 49
// and 101 are listed to catch a test for "at least" where an exact match is needed.
INSTANTIATE_TEST_SUITE_P(
    Totals, PuzzleCompleted,
    ::testing::Values(CompletedCase{0, nullptr}, CompletedCase{1, "puzzle_completed_1"},
                      CompletedCase{2, "puzzle_completed_2"}, CompletedCase{3, "puzzle_completed_3"},
                      CompletedCase{4, "puzzle_completed_4"}, CompletedCase{5, "puzzle_completed_5"},
                      CompletedCase{6, nullptr}, CompletedCase{9, nullptr}, CompletedCase{11, nullptr},
                      CompletedCase{15, "puzzle_completed_15"}, CompletedCase{20, "puzzle_completed_20"},
                      CompletedCase{49, nullptr}, CompletedCase{10, "puzzle_completed_10"},
                      CompletedCase{50, "puzzle_completed_50"}, CompletedCase{100, "puzzle_completed_100"},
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
    // Expected in both cases and sent last. On a later run it is the only line, which shows that
    // sending works and that the five calls before it were held back by their condition.
    expected.push_back("event game_button_Edge");
    EXPECT_EQ(Lines(), expected);
}

// The edge lies between 1 and 2: a count of 0 or 1 is still the first run, and 2 is the first
// later one.
INSTANTIATE_TEST_SUITE_P(Launches, FirstRunEvents,
                         ::testing::Values(RunCase{0, true}, RunCase{1, true}, RunCase{2, false},
                                           RunCase{30, false}),
                         [](const auto& c) {
                             return "Opened" + std::to_string(c.param.openCount) + "Times";
                         });

// Every operation, with what it sends on the first run and on a later one.
struct OperationCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; a row
    // that needs state must get it from the prefs set in the test.
    void (*call)();
    const char* firstRun;  // null: nothing
    const char* laterRun;
};

class EveryOperation : public AnalyticsTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(EveryOperation, SendsItsEventUnderItsCondition) {
    // These values are what the table's expected texts are built from, so both must change
    // together. The total is 15 because that is a milestone; with 49, LogPuzzleCompleted would
    // send nothing.
    settings.predictedEcpm = 2.5;
    Prefs::SetCurrentPackName("Animals");
    Prefs::SetCurrentPhotoName("cat.jpg");
    Prefs::SetCurrentDifficulty(Difficulty::Puzzle140);
    // Set after pack, photo and difficulty, since the time is stored for the puzzle selected at
    // that moment.
    Prefs::SetGameTime(77);
    Prefs::SetTotalCompletedPuzzles(15);
    // An open count of 1 is a first run and 2 a later one. Lines() empties the sink in each pass,
    // so the second pass sees nothing of the first.
    for (int openCount : {1, 2}) {
        Prefs::SetApplicationOpenCount(openCount);
        GetParam().call();
        const char* expected = openCount == 1 ? GetParam().firstRun : GetParam().laterRun;
        if (expected)
            EXPECT_EQ(Lines(), std::vector<std::string>{expected}) << "open count " << openCount;
        else
            EXPECT_TRUE(Lines().empty()) << "open count " << openCount;
    }
}

// Used for both runs in the table, as this event does not depend on the open count.
constexpr const char* Started =
    "event puzzle_started categoryName=Animals photoName=cat.jpg difficulty=Puzzle140";
constexpr const char* TimeSpent = "event puzzle_time_spent time_spent=77 difficulty=Puzzle140";

// A nullptr in the last column marks an event sent on the first run only. The name becomes part of
// the test's name, so it must be unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Helper, EveryOperation,
    ::testing::Values(
        OperationCase{"LogCategoryGameStarted", [] { AnalyticsHelper::LogCategoryGameStarted(); }, Started,
                      Started},
        OperationCase{"LogTimeSpentForPuzzle", [] { AnalyticsHelper::LogTimeSpentForPuzzle(); }, TimeSpent,
                      TimeSpent},
        OperationCase{"LogTopPanelButtonClick", [] { AnalyticsHelper::LogTopPanelButtonClick("MyWorks"); },
                      "event top_panel_button_MyWorks", "event top_panel_button_MyWorks"},
        OperationCase{"LogGameButtonsClick", [] { AnalyticsHelper::LogGameButtonsClick("Preview"); },
                      "event game_button_Preview", "event game_button_Preview"},
        OperationCase{"LogPuzzleCompleted", [] { AnalyticsHelper::LogPuzzleCompleted(); },
                      "event puzzle_completed_15", "event puzzle_completed_15"},
        OperationCase{"LogBannerClick", [] { AnalyticsHelper::LogBannerClick(); },
                      "event on_banner_clicked ecpm=2.5", "event on_banner_clicked ecpm=2.5"},
        OperationCase{"LogInterstitialClick", [] { AnalyticsHelper::LogInterstitialClick(); },
                      "event on_interstitial_clicked ecpm=2.5", "event on_interstitial_clicked ecpm=2.5"},
        OperationCase{"LogSceneLoaded", [] { AnalyticsHelper::LogSceneLoaded(Scenes::Home); },
                      "event on_scene_loaded_Home", nullptr},
        OperationCase{"LogFirstTilesLinked", [] { AnalyticsHelper::LogFirstTilesLinked(); },
                      "event first_2_tiles_linked", nullptr},
        OperationCase{"FirstTileHold", [] { AnalyticsHelper::FirstTileHold(); }, "event tile_dragged",
                      nullptr},
        OperationCase{"DifficultyDialogOpen", [] { AnalyticsHelper::DifficultyDialogOpen(); },
                      "event difficulty_dialog_open", nullptr},
        OperationCase{"DifficultyLevel", [] { AnalyticsHelper::DifficultyLevel(Difficulty::Puzzle70); },
                      "event game_button_Puzzle70", nullptr},
        OperationCase{"ThreeStars", [] { AnalyticsHelper::ThreeStars(); }, "event three_Stars",
                      "event three_Stars"},
        OperationCase{"PackSelected", [] { AnalyticsHelper::PackSelected(); }, "event gallery_pack_selected",
                      nullptr},
        OperationCase{"RotationOn", [] { AnalyticsHelper::RotationOn(); }, "event rotation_on",
                      "event rotation_on"},
        OperationCase{"GDPRAccepted", [] { AnalyticsHelper::GDPRAccepted(); }, "event gdpr_accepted",
                      nullptr}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(AnalyticsTest, PuzzleStartedNamesTheSelectionCurrentAtTheCall) {
    Prefs::SetCurrentPackName("Animals");
    Prefs::SetCurrentPhotoName("cat.jpg");
    Prefs::SetCurrentDifficulty(Difficulty::Puzzle35);
    AnalyticsHelper::LogCategoryGameStarted();
    // All three parts of the selection change between the calls, so a helper that remembered any
    // of them from the first call would give a wrong second line.
    Prefs::SetCurrentPackName("Cities");
    Prefs::SetCurrentPhotoName("rome.jpg");
    Prefs::SetCurrentDifficulty(Difficulty::Puzzle280);
    AnalyticsHelper::LogCategoryGameStarted();
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{
                  "event puzzle_started categoryName=Animals photoName=cat.jpg difficulty=Puzzle35",
                  "event puzzle_started categoryName=Cities photoName=rome.jpg difficulty=Puzzle280"}));
}

}  // namespace
}  // namespace pf
