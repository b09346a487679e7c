/*
 * Builds the in-game menu in a scene of its own and checks its fade, its theme entry and its way
 * out to the splash scene. Loading scene 2 runs the registered builder, which creates the canvas,
 * the background and the end-of-game view and stores the results in the fixture. Tests press real
 * buttons where it matters whether the menu takes input, and call the menu directly elsewhere.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "play/setting_menu.h"
#include "shell/shell_look.h"
#include "shell/shell_test_support.h"
#include "state/prefs.h"

namespace pf {
namespace {

class SettingMenuTest : public ::testing::Test, protected test::ShellFixture {
protected:
    SettingMenuTest() {
        // Kept across scene loads, because LoadSceneNow below would otherwise destroy the sound
        // object with the scene it was made in.
        tree.DontDestroyOnLoad(test::MakeSound(tree)->Owner());
        // Empty on purpose: the exit test needs only a scene 0 to arrive at.
        tree.RegisterScene(0, "Splash", [](SceneTree&) {});
        tree.RegisterScene(2, "Main", [this](SceneTree& t) {
            GameObject* canvas = test::MakeCanvas(t);
            auto* background = ShellLook::Stretched(t, "Background", canvas)->Owner()->AddComponent<Image>();
            gameEndView = ShellLook::Stretched(t, "Game End View", canvas)->Owner();
            gameEndView->SetActive(false);
            parts = BuildSettingMenu(t, canvas, background, gameEndView);
        });
        tree.LoadSceneNow(2);
        Frames(2);
    }

    SettingMenu* Menu() const { return parts.menu; }
    CanvasGroup* Group() const { return parts.menu->canvasGroup.Get(); }
    void Click(Button* button) {
        // World bounds are in canvas units while a press is in screen pixels. At a scale of 0.5, a
        // centre at x = 400 is pressed at x = 200.
        float scale = tree.FindObjectOfType<Canvas>()->ScaleFactor();
        Press(RectTransform::Ensure(button->Owner())->WorldBounds().Center() * scale);
        Frames(2);
    }

    SettingMenuParts parts;
    GameObject* gameEndView = nullptr;
};

TEST_F(SettingMenuTest, ShowFadesInAndARequestDuringTheFadeIsIgnored) {
    EXPECT_FALSE(Group()->blocksRaycasts);
    Menu()->Show();
    // Input opens as soon as Show is called, before any frame has run and while the menu is still
    // transparent.
    EXPECT_TRUE(Group()->interactable);
    EXPECT_TRUE(Group()->blocksRaycasts);
    Frames(5);
    EXPECT_GT(Group()->alpha, 0.0f);
    EXPECT_LT(Group()->alpha, 1.0f);
    Menu()->Hide();  // ignored: still fading in
    EXPECT_TRUE(Menu()->isShowing);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(Group()->alpha, 1.0f);
    Menu()->Hide();
    EXPECT_FALSE(Menu()->isShowing);
    // Hiding works the same way: input closes at once and only the alpha takes time to fall.
    EXPECT_FALSE(Group()->interactable);
    EXPECT_FALSE(Group()->blocksRaycasts);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(Group()->alpha, 0.0f);
}

TEST_F(SettingMenuTest, TheHiddenMenuTakesNoPressesAndTheShownOneOpensAndClosesTheThemePanel) {
    ThemePanel* panel = parts.theme.panel;
    // The button keeps its place while the menu is hidden, so this press lands on it and only the
    // group's blocked raycasts stop it.
    Click(parts.themeButton);
    EXPECT_FALSE(panel->isShowing);
    Menu()->Show();
    Seconds(0.2f);
    Click(parts.themeButton);
    EXPECT_TRUE(panel->isShowing);
    // The panel's own open sound, then the menu entry's.
    EXPECT_EQ(Effects(), (std::vector<std::string>{"button_default", "button_default"}));
    // The entry shows its highlighted look while the panel is open.
    EXPECT_FALSE(parts.themeButton->Owner()->FindChild("Theme")->ActiveSelf());
    EXPECT_TRUE(parts.themeButton->Owner()->FindChild("Theme Active")->ActiveSelf());
    // Gives the panel time to finish opening before the same entry is used to close it.
    Seconds(0.4f);
    Menu()->OnThemeClick();
    EXPECT_FALSE(panel->isShowing);
}

TEST_F(SettingMenuTest, WithTheEndOfGamePanelUpTheThemeEntryDoesNothing) {
    gameEndView->SetActive(true);
    // The count is compared as well as the panel, so a click sound without an opened panel would
    // also fail.
    const auto before = Effects().size();
    Menu()->OnThemeClick();
    EXPECT_FALSE(parts.theme.panel->isShowing);
    EXPECT_EQ(Effects().size(), before);
}

TEST_F(SettingMenuTest, ExitGoesToTheSplashScene) {
    Menu()->Show();
    Seconds(0.2f);
    Click(parts.exitButton);
    Frames(1);
    EXPECT_EQ(tree.ActiveScene(), 0);
}

}  // namespace
}  // namespace pf
