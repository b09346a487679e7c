/*
 * Runs the end-of-puzzle sequence on a small hand-built canvas and checks where each object stands
 * after set spans of simulated time. The fixture puts the moving objects and the markers they
 * travel to on one canvas, so a test can compare world positions directly. It also links the
 * board, the room it is fitted into and the zoom that measures it, which the first test uses to
 * check the work done on each frame. The last test builds its own panel on the same canvas and
 * uses only the tree and the clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "board/board.h"
#include "board/zoom_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "play/next_puzzle_panel.h"
#include "play/on_completed_game.h"
#include "services/ads_controller.h"
#include "shell/shell_look.h"
#include "shell/shell_test_support.h"

namespace pf {
namespace {

// A puzzle screen reduced to what the completion effect moves: two button groups, the tray
// panel, the next button with their markers, and a board left of the middle.
class OnCompletedGameTest : public ::testing::Test, protected test::ShellFixture {
protected:
    OnCompletedGameTest() {
        canvas = test::MakeCanvas(tree);
        auto marker = [&](const char* name, Vec2 at) {
            return ShellLook::Placed(tree, name, canvas, {0, 0}, at, {0, 0})->Owner();
        };
        auto element = [&](const char* name, Vec2 at, Vec2 size) {
            return ShellLook::Placed(tree, name, canvas, {0, 0}, at, size)->Owner();
        };
        rightPanel = ShellLook::Placed(tree, "Right Panel", canvas, {1, 0.5f}, {-150, 0}, {300, 1080});
        // The board starts away from the canvas's middle on purpose: if it began there, the
        // centring check would pass without any movement.
        auto* boardRect = ShellLook::Placed(tree, "Board", canvas, {0, 0}, {700, 540}, {100, 100});
        board = boardRect->Owner()->AddComponent<Board>();
        board->rootCanvas = RectTransform::Ensure(canvas);
        room = ShellLook::Placed(tree, "Board Fit", canvas, {0, 0}, {800, 540}, {1500, 1000});
        board->fitArea = room;
        zoom = tree.CreateObject("Zoom")->AddComponent<ZoomManager>();
        zoom->transforms = {boardRect->Owner()};

        effect = tree.CreateObject("Effect", canvas);
        // Off from the start, so finding it active later shows that the sequence turned it on.
        effect->SetActive(false);
        GameObject* host = tree.CreateObject("Completion");
        completed = host->AddComponent<OnCompletedGame>();
        completed->effect = effect;
        completed->buttons = element("Buttons", {90, 540}, {180, 600});
        completed->buttons2 = element("Buttons2", {90, 100}, {180, 120});
        completed->rightPanel = rightPanel->Owner();
        completed->nextButton = element("Next", {2100, 100}, {200, 90});
        completed->moveOut = marker("Move Out", {-200, 540});
        completed->moveOut2 = marker("Move Out 2", {-200, 100});
        completed->moveOutPanel = marker("Move Out Panel", {2300, 540});
        completed->nextButtonPos = marker("Next Pos", {1700, 100});
        // Drops whatever was recorded before the test body, because the completion test compares
        // the whole record with a single HideBanner.
        AdsController::TakeRecord();
        // The first test reads the fitted scale and the measured width straight away, so the first
        // fit has to happen here.
        Frames(2);
    }

    static float Distance(const Handle<GameObject>& a, const Handle<GameObject>& b) {
        return Vec3::Distance(a->Position(), b->Position());
    }

    GameObject* canvas = nullptr;
    RectTransform* rightPanel = nullptr;
    RectTransform* room = nullptr;  // where the layout fits the board
    Board* board = nullptr;
    ZoomManager* zoom = nullptr;
    GameObject* effect = nullptr;
    OnCompletedGame* completed = nullptr;
};

TEST_F(OnCompletedGameTest, EveryFrameTheBoardRefitsAndTheZoomMeasuresTheRefittedBoard) {
    const float scale = board->Owner()->LocalScale().x;
    EXPECT_GT(scale, 0.0f);
    EXPECT_FLOAT_EQ(zoom->contentWidth, board->worldWidth);
    room->SetSizeWithCurrentAnchors(Axis::Horizontal, 900);  // the room narrows
    // One frame must do both steps in order. Had the zoom measured before the refit, contentWidth
    // would still hold the board's width from the 1500-unit room.
    Frames(1);
    EXPECT_LT(board->Owner()->LocalScale().x, scale);
    EXPECT_FLOAT_EQ(zoom->contentWidth, board->worldWidth) << "measured in the same frame, after the refit";

    // With the component's object inactive the refit stops. The room grows back to 1500, yet the
    // scale stays at its 900-unit value, so the component drives the fit and the board does not do
    // it by itself.
    completed->Owner()->SetActive(false);
    const float frozen = board->Owner()->LocalScale().x;
    room->SetSizeWithCurrentAnchors(Axis::Horizontal, 1500);
    Frames(2);
    EXPECT_FLOAT_EQ(board->Owner()->LocalScale().x, frozen);
}

TEST_F(OnCompletedGameTest, TheControlsLeaveThenTheBoardCentresAndTheNextButtonArrives) {
    completed->OnCompleteEffect();
    // Checked before any frame runs: the banner is hidden inside the call itself, not at a later
    // step of the sequence.
    EXPECT_EQ(AdsController::TakeRecord(), std::vector<std::string>{"HideBanner"});
    const Vec3 nextStart = completed->nextButton->Position();
    Seconds(0.55f);
    EXPECT_LT(Distance(completed->buttons, completed->moveOut), 0.01f);
    EXPECT_LT(Distance(completed->buttons2, completed->moveOut2), 0.01f);
    EXPECT_LT(Distance(completed->rightPanel, completed->moveOutPanel), 0.01f);
    // 0.55 + 0.9 = 1.45 s, and the next wait brings it to 1.55 s. The effect must therefore switch
    // on between those two times, and the next button may not move before the first of them.
    Seconds(0.9f);  // 1.45 s in
    EXPECT_FALSE(effect->ActiveSelf());
    EXPECT_EQ(completed->nextButton->Position(), nextStart);
    Seconds(0.1f);
    EXPECT_TRUE(effect->ActiveSelf());
    // Centring may change only x, so the height is noted just before the slide and compared after
    // it.
    const float y = board->Owner()->Position().y;
    Seconds(0.55f);
    const float middle = RectTransform::Ensure(canvas)->WorldBounds().Center().x;
    EXPECT_NEAR(board->Owner()->Position().x, middle, 0.01f);
    EXPECT_FLOAT_EQ(board->Owner()->Position().y, y);
    EXPECT_LT(Distance(completed->nextButton, completed->nextButtonPos), 0.01f);
}

TEST_F(OnCompletedGameTest, TheNextPuzzlePanelSlidesIntoView) {
    NextPuzzlePanelParts next = BuildNextPuzzlePanel(tree, canvas);
    Frames(1);
    const Rect view = RectTransform::Ensure(canvas)->WorldBounds();
    // The card's left edge must start at or past the canvas's right edge, otherwise the slide
    // would begin with part of it showing.
    EXPECT_GE(RectTransform::Ensure(next.panel->nextPuzzles.Get())->WorldBounds().x, view.x + view.width);
    next.panel->NextPuzzlePanelShow();
    Seconds(0.55f);
    const Rect card = RectTransform::Ensure(next.panel->nextPuzzles.Get())->WorldBounds();
    EXPECT_LE(card.x + card.width, view.x + view.width);
    EXPECT_LT(Vec3::Distance(next.panel->nextPuzzles->Position(), next.panel->slideInNextPuzzle->Position()),
              0.01f);
}

}  // namespace
}  // namespace pf
