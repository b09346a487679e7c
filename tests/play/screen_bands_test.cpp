/*
 * Checks how the puzzle screen and tutorial hints adapt to the screen's height divided by its
 * width. The first suite builds bare rectangles at known places, runs one engine step and compares
 * the shifts and sizes with a table. The second opens the real puzzle screen and checks that the
 * board's shift survives its centring between menu and tray. In both, the screen size is set
 * before the layout code runs.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/rect_transform.h"
#include "play/game_view_scaler.h"
#include "play/main_screen_fixture.h"
#include "shell/tutorial_view.h"

namespace pf {
namespace {

// One screen held in landscape and what the puzzle screen's layout and the tutorial hints do on
// it: shifts of local x, new sizes (0: unchanged) and the tutorial's log label.
struct Band {
    const char* name;
    int width, height;
    // The left, right, next and board values are added to a starting x, whereas the width and
    // height replace the old size.
    float left, right, rightWidth, gamePanelHeight, next, board;
    // One shift serves both hint rectangles.
    float hints;
    // The label names the band's reference resolution, not the actual screen: a 1000 by 490 screen
    // logs 2160x1080.
    const char* label;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the band's name in
// failures in place of raw bytes.
void PrintTo(const Band& b, std::ostream* os) {
    *os << b.name;
}

class ScreenBands : public ::testing::TestWithParam<Band> {
protected:
    static EngineOptions Options() { return EngineOptions::HeadlessFixedStep(); }
    RectTransform* Rect(const char* name, Vec3 position, Vec2 size) {
        auto* rt = RectTransform::Create(engine.Tree(), name);
        rt->SetSize(size);
        rt->Owner()->SetLocalPosition(position);
        return rt;
    }

    Engine engine{Options()};
};

TEST_P(ScreenBands, TheLayoutAndTheHintsFollowTheAspectRatio) {
    const Band& b = GetParam();
    engine.SetScreenSize(b.width, b.height);
    std::vector<std::string> lines;
    // The sink is attached before the components exist, so the label written during the step is
    // caught. The final comparison also demands that nothing else was logged.
    engine.GetLog().AddSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });

    RectTransform* left = Rect("Left Menu", {100, 540, 0}, {180, 1000});
    RectTransform* right = Rect("Right Menu", {1700, 540, 0}, {220, 1000});
    RectTransform* panel = Rect("Game Panel", {900, 500, 0}, {1500, 700});
    RectTransform* next = Rect("Next Button", {1600, 100, 0}, {200, 90});
    RectTransform* board = Rect("Board", {800, 520, 0}, {1200, 860});
    RectTransform* hints = Rect("Hints", {1300, 700, 0}, {500, 170});
    RectTransform* hints2 = Rect("Hints2", {400, 500, 0}, {500, 170});
    GameObject* host = engine.Tree().CreateObject("Screen");
    host->AddComponent<GameViewScaler>()->SetRects(left, right, panel, next, board);
    host->AddComponent<TutorialView>()->SetHints(hints, hints2);
    // A single step must be enough, and the shift must have been applied once. For Phone19by9 the
    // left menu goes from 100 to 140 and the right one from 1700 to 1620.
    engine.Step();

    EXPECT_FLOAT_EQ(left->Owner()->LocalPosition().x, 100 + b.left);
    EXPECT_FLOAT_EQ(right->Owner()->LocalPosition().x, 1700 + b.right);
    // A zero in the table falls back to the starting size, so an untouched width must still be 220
    // and an untouched panel height 700.
    EXPECT_FLOAT_EQ(right->Size().x, b.rightWidth ? b.rightWidth : 220);
    EXPECT_FLOAT_EQ(right->Size().y, 1000);
    EXPECT_FLOAT_EQ(panel->Size().y, b.gamePanelHeight ? b.gamePanelHeight : 700);
    EXPECT_FLOAT_EQ(panel->Size().x, 1500);
    EXPECT_FLOAT_EQ(next->Owner()->LocalPosition().x, 1600 + b.next);
    EXPECT_FLOAT_EQ(board->Owner()->LocalPosition().x, 800 + b.board);
    // Sideways only.
    EXPECT_FLOAT_EQ(left->Owner()->LocalPosition().y, 540);
    EXPECT_FLOAT_EQ(hints->Owner()->LocalPosition().x, 1300 + b.hints);
    EXPECT_FLOAT_EQ(hints2->Owner()->LocalPosition().x, 400 + b.hints);
    EXPECT_EQ(lines, std::vector<std::string>{b.label});
}

// Height over width picks the band: 1080 / 2280 is about 0.47, 1080 / 2160 is 0.5, 1080 / 1920 is
// 0.5625 and 1600 / 2560 is 0.625. The bounds 0.49, 0.53 and 0.58 belong to the band above them,
// so 530 / 1000 already gets the 1920x1080 values.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenBands,
    ::testing::Values(Band{"Phone19by9", 2280, 1080, 40, -80, 200, 0, -125, 0, -80, "2280x1080"},
                      Band{"Phone18by9", 2160, 1080, 40, -70, 200, 0, -110, 0, 0, "2160x1080"},
                      Band{"Phone16by9", 1920, 1080, -2, -60, 240, 0, -85, -30, 0, "1920x1080"},
                      Band{"Tablet16by10", 2560, 1600, 0, -40, 180, 605, -70, 0, 80, "2560x1600"},
                      // Each band starts at its bound.
                      Band{"AtPoint49", 1000, 490, 40, -70, 200, 0, -110, 0, 0, "2160x1080"},
                      Band{"AtPoint53", 1000, 530, -2, -60, 240, 0, -85, -30, 0, "1920x1080"},
                      Band{"AtPoint58", 1000, 580, 0, -40, 180, 605, -70, 0, 80, "2560x1600"}),
    [](const auto& c) { return std::string(c.param.name); });

// The band's board shift in the real puzzle screen: the board's centring between the menu and the
// tray must keep it.
struct SceneBand {
    const char* name;
    int width, height;
    float boardShift;  // in the board's parent's units
};

class ScreenBandsInScene : public ::testing::TestWithParam<SceneBand>, protected test::MainScreen {};

TEST_P(ScreenBandsInScene, TheBoardSitsBetweenMenuAndTrayShiftedByItsBand) {
    const SceneBand& c = GetParam();
    engine.SetScreenSize(c.width, c.height);
    Open(Difficulty::Puzzle35);
    GameObject* board = GetBoard()->Owner();
    const Rect menu = GetBoard()->menu->GetComponent<RectTransform>()->WorldBounds();
    const Rect panel = GetBoard()->rightPanel->WorldBounds();
    // The unshifted centre is halfway between the menu's right edge and the tray's left edge, in
    // world units. The shift is in the parent's units, so it is multiplied by the parent's world
    // scale: at a scale of 0.5, a shift of -30 moves the board 15 world units left.
    const float middle = (menu.Max().x + panel.x) * 0.5f;
    const float unit = board->Parent()->LossyScale().x;
    EXPECT_NEAR(board->Position().x, middle + c.boardShift * unit, 0.01f);
}

// The first two sizes share the ratio 0.5625 and so the same shift, which shows that it depends on
// shape and not on pixel count.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenBandsInScene,
                         ::testing::Values(SceneBand{"Wide16by9", 1280, 720, -30},
                                           SceneBand{"Full16by9", 1920, 1080, -30},
                                           SceneBand{"Phone19by9", 2280, 1080, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
