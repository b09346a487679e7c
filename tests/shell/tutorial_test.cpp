/*
 * Builds the tutorial overlay in a small scene and checks that the stored tutorial_closed value
 * decides whether it shows. Closing it with a real press writes 1, and loading the scene again
 * stands for the next puzzle.
 */
#include <gtest/gtest.h>

#include "platform/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "shell/tutorial_controller.h"
#include "shell_test_support.h"
#include "state/prefs.h"

namespace pf {
namespace {

class TutorialTest : public ::testing::Test, protected test::ShellFixture {
protected:
    TutorialTest() {
        tree.RegisterScene(2, "Main", [this](SceneTree& t) {
            GameObject* canvas = test::MakeCanvas(t);
            parts = BuildTutorialOverlay(t, canvas);
        });
    }

    // Each load runs the scene function again and replaces parts, so Overlay() then means the new
    // overlay, whose state can only come from the preferences.
    void Open() {
        tree.LoadSceneNow(2);
        Frames(2);
    }
    GameObject* Overlay() const { return parts.controller->Owner(); }
    Vec2 ScreenOf(GameObject* o) const {
        return RectTransform::Ensure(o)->WorldBounds().Center() *
               tree.FindObjectOfType<Canvas>()->ScaleFactor();
    }

    TutorialOverlayParts parts;
};

TEST_F(TutorialTest, ShownOnTheFirstVisitAndNeverAgainOnceClosed) {
    Open();
    EXPECT_TRUE(Overlay()->ActiveSelf());
    Press(ScreenOf(parts.closeButton->Owner()));
    Frames(2);
    EXPECT_FALSE(Overlay()->ActiveSelf());
    EXPECT_EQ(prefs->GetInt("tutorial_closed", 0), 1);

    Open();  // the next puzzle
    EXPECT_FALSE(Overlay()->ActiveSelf());
}

TEST_F(TutorialTest, OnlyAStoredOneCountsAsClosed) {
    // Exactly 1 hides the overlay; another non-zero number does not.
    prefs->SetInt("tutorial_closed", 2);
    Open();
    EXPECT_TRUE(Overlay()->ActiveSelf());
}

}  // namespace
}  // namespace pf
