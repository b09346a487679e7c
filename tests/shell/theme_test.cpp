/*
 * Loads a cut-down puzzle scene and checks how a theme index travels from the preference store to
 * the colours on screen and, after a tap on a swatch, back to the store. The panel's sliding, its
 * entry buttons and its closing on an outside press are driven through real frames and injected
 * presses. A second fixture needs no scene: it calls CUtils::ShowChildInScrollView on a hand-built
 * list and compares exact positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

#include "platform/pref_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "services/analytics_sink.h"
#include "shell/c_utils.h"
#include "shell/shell_look.h"
#include "shell/theme_manager.h"
#include "shell/theme_panel.h"
#include "shell_test_support.h"
#include "state/prefs.h"

namespace pf {
namespace {

// The puzzle screen's share of the theme: its background and the theme panel over it.
class ThemeTest : public ::testing::Test, protected test::ShellFixture {
protected:
    // The sink is shared by the whole process, so events left by an earlier test are dropped
    // first. The sound object must outlive the scene load, hence DontDestroyOnLoad. The scene
    // function fills the members below each time it runs, so they are not usable before Open().
    ThemeTest() {
        AnalyticsSink::Clear();
        tree.DontDestroyOnLoad(test::MakeSound(tree)->Owner());
        tree.RegisterScene(2, "Main", [this](SceneTree& t) {
            GameObject* canvas = test::MakeCanvas(t);
            background = ShellLook::Stretched(t, "Background", canvas)->Owner()->AddComponent<Image>();
            parts = BuildThemePanel(t, canvas, background);
            normalEntry = t.CreateObject("Entry");
            activeEntry = t.CreateObject("Entry Active");
            activeEntry->SetActive(false);
            parts.panel->SetMenuEntry(normalEntry, activeEntry);
        });
    }

    // A second call builds the scene anew and reassigns the members, so object pointers taken
    // before it must be fetched again.
    void Open() {
        tree.LoadSceneNow(2);
        Frames(2);
    }
    const std::vector<Theme>& Themes() const { return parts.manager->themes; }
    GameObject* Content() const { return parts.manager->scrollRect->content->Owner(); }
    float Scale() const { return tree.FindObjectOfType<Canvas>()->ScaleFactor(); }
    // WorldBounds is in canvas units while Press wants screen pixels; the scale factor converts
    // between them.
    Vec2 ScreenOf(GameObject* o) const { return RectTransform::Ensure(o)->WorldBounds().Center() * Scale(); }
    // The default of -1 keeps "nothing stored" apart from a stored index of 0.
    int StoredIndex() const { return prefs->GetInt("theme_index", -1); }
    // 0.4 s makes 24 frames of 1/60 s, long enough for the slide to end.
    void ShowAndSettle() {
        parts.panel->Show();
        Seconds(0.4f);
    }

    Handle<Image> background;
    ThemePanelParts parts;
    GameObject* normalEntry = nullptr;
    GameObject* activeEntry = nullptr;
};

TEST_F(ThemeTest, WithNothingStoredTheFirstThemeIsAppliedAndMarked) {
    Open();
    ASSERT_GE(Themes().size(), 8u);
    ASSERT_EQ(Content()->ChildCount(), static_cast<int>(Themes().size()));
    for (int i = 0; i < Content()->ChildCount(); ++i)
        EXPECT_EQ(Content()->Child(i)->GetComponent<Image>()->color,
                  Themes()[static_cast<std::size_t>(i)].color)
            << i;
    EXPECT_EQ(background->color, Themes()[0].color);
    EXPECT_EQ(parts.manager->scrollBackground->color, Themes()[0].color);
    EXPECT_EQ(parts.manager->selectBorder->Parent(), Content()->Child(0));
    // Falling back to the first theme also writes it: without that write this would read -1.
    EXPECT_EQ(StoredIndex(), 0);
}

TEST_F(ThemeTest, TheChosenSwatchIsMarkedInsideAndNotOnlyRingedOnAStripOfItsOwnColour) {
    Open();
    const Color strip = parts.manager->scrollBackground->color;
    ASSERT_EQ(strip, Content()->Child(0)->GetComponent<Image>()->color) << "the swatch blends into the strip";
    // Something inside the ring, drawn over the swatch, that stands out from the colour.
    int marks = 0;
    for (GameObject* child : parts.manager->selectBorder->Children()) {
        const Image* image = child->GetComponent<Image>();
        if (!image || !child->ActiveInHierarchy()) continue;
        // The largest difference in one channel decides, so a mark that differs only in red by 0.4
        // still counts. A mean over three channels would give 0.13 and miss it.
        const float contrast =
            std::max({std::abs(image->color.r - strip.r), std::abs(image->color.g - strip.g),
                      std::abs(image->color.b - strip.b)});
        if (contrast > 0.3f && image->color.a > 0.5f) ++marks;
    }
    EXPECT_EQ(marks, 1);
}

TEST_F(ThemeTest, AStoredIndexBeyondTheListFallsBackToTheFirstThemeAndSaysSo) {
    // Must be stored before Open(), as the theme is applied while the scene starts. Index 12 is
    // out of range only while the list has at most 12 themes.
    prefs->SetInt("theme_index", 12);
    std::vector<std::string> lines;
    engine.GetLog().AddSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    Open();
    EXPECT_EQ(background->color, Themes()[0].color);
    EXPECT_EQ(StoredIndex(), 0);
    // The sink was added before the load, so any further message logged during it would fail here
    // too.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("theme_index 12"), std::string::npos);
}

TEST_F(ThemeTest, TappingTheThirdColourAppliesItAtOnceAndTheNextPuzzleOpensWithIt) {
    Open();
    ShowAndSettle();
    GameObject* third = Content()->Child(2);
    Press(ScreenOf(third));
    Frames(2);
    EXPECT_EQ(background->color, Themes()[2].color);
    EXPECT_EQ(parts.manager->scrollBackground->color, Themes()[2].color);
    EXPECT_EQ(parts.manager->selectBorder->Parent(), third);
    // The border becomes a child of the swatch, so a local position of zero puts it right over its
    // new parent.
    EXPECT_EQ(parts.manager->selectBorder->LocalPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(StoredIndex(), 2);
    EXPECT_TRUE(parts.panel->isShowing) << "a tap on the strip is inside the panel";

    Open();  // the next puzzle
    EXPECT_EQ(background->color, Themes()[2].color);
    EXPECT_EQ(parts.manager->selectBorder->Parent(), Content()->Child(2));
}

TEST_F(ThemeTest, OpeningCentresTheChosenColourButNeverScrollsPastAnEnd) {
    Open();
    RectTransform* strip = RectTransform::Ensure(parts.manager->scrollRect->Owner());
    const Rect view = strip->WorldBounds();
    ASSERT_GT(RectTransform::Ensure(Content())->WorldBounds().width, view.width) << "the strip must scroll";
    const int last = Content()->ChildCount() - 1;
    // The first and last swatch test the two ends, where centring would show empty space beside
    // the strip; index 4 has room on both sides and must land in the middle.
    for (int index : {0, 4, last}) {
        SCOPED_TRACE(index);
        parts.manager->OnChangeThemed(index);
        ShowAndSettle();
        const Rect content = RectTransform::Ensure(Content())->WorldBounds();
        const float centre = RectTransform::Ensure(Content()->Child(index))->WorldBounds().Center().x;
        if (index == 0)
            EXPECT_NEAR(content.x, view.x, 0.5f);
        else if (index == last)
            EXPECT_NEAR(content.x + content.width, view.x + view.width, 0.5f);
        else
            EXPECT_NEAR(centre, view.Center().x, 0.5f);
        // The panel has to be fully away before the next round, because a Show() during a slide is
        // ignored.
        parts.panel->Hide();
        Seconds(0.4f);
    }
}

TEST_F(ThemeTest, ASecondRequestWhileSlidingIsIgnoredAndAPressOutsideTheBodyCloses) {
    Open();
    // Taken before the first Show(), as the resting place the panel must return to at the end.
    const Vec3 hidden = parts.panel->content->Position();
    parts.panel->Show();
    parts.panel->Hide();  // still sliding in
    parts.panel->Show();
    // isShowing is already true while the panel slides in; the Hide() in between did not clear it.
    EXPECT_TRUE(parts.panel->isShowing);
    Seconds(0.4f);
    EXPECT_LT(Vec3::Distance(parts.panel->content->Position(), parts.panel->inTr->Position()), 0.01f);
    EXPECT_FALSE(normalEntry->ActiveSelf());
    EXPECT_TRUE(activeEntry->ActiveSelf());
    // Three requests leave one event and one click sound, so the ignored ones have no side effects
    // either.
    EXPECT_EQ(AnalyticsSink::Take().size(), 1u);
    EXPECT_EQ(Effects(), std::vector<std::string>{"button_default"});

    // The body's margin, beside the strip: inside the panel.
    const Rect body = RectTransform::Ensure(parts.panel->background.Get())->WorldBounds();
    Press(Vec2{body.x + 10, body.Center().y} * Scale());
    Frames(2);
    EXPECT_TRUE(parts.panel->isShowing);

    // World y grows upwards, so y + height is the body's top edge and this press lands 100 units
    // above it.
    Press(Vec2{body.Center().x, body.y + body.height + 100} * Scale());
    Frames(2);
    EXPECT_FALSE(parts.panel->isShowing);
    Seconds(0.4f);
    EXPECT_LT(Vec3::Distance(parts.panel->content->Position(), hidden), 0.01f);
    EXPECT_TRUE(normalEntry->ActiveSelf());
    EXPECT_FALSE(activeEntry->ActiveSelf());
}

// A vertical list by hand: a 300 × 400 view with its pivot at the top, a content of ten rows
// of 100 whose pivot is at its top too.
class ScrollToChild : public ::testing::Test, protected test::ShellFixture {
protected:
    // The odd starting position shows which coordinates a scroll touches: x must stay 7, y is
    // replaced and z goes from 5 to 0.
    ScrollToChild() {
        auto* view = RectTransform::Create(tree, "View");
        view->SetPivot({0.5f, 1});
        view->SetSize({300, 400});
        scroll = view->Owner()->AddComponent<ScrollRect>();
        content = RectTransform::Create(tree, "Content", view->Owner());
        content->SetPivot({0.5f, 1});
        content->SetSize({300, 1000});
        content->Owner()->SetLocalPosition({7, 123, 5});
        scroll->content = content;
    }
    // Rows hang down from the content's top pivot: row 0 is centred at -50 and row 9 at -950,
    // which fills the height of 1000 exactly.
    void AddRows() {
        for (int i = 0; i < 10; ++i)
            tree.CreateObject("Row", content->Owner())
                ->SetLocalPosition({0, -50.0f - 100.0f * static_cast<float>(i), 0});
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollToChild, WithoutChildrenNothingMoves) {
    // With no child to show the call leaves even z at 5, which a real scroll would set to 0.
    CUtils::ShowChildInScrollView(*scroll, 3);
    EXPECT_EQ(content->Owner()->LocalPosition(), Vec3(7, 123, 5));
}

TEST_F(ScrollToChild, AVerticalListCentresTheRowWithinItsEnds) {
    AddRows();
    struct Case {
        int index;
        float y;
    };
    // Row 5's centre is 550 down: 350 puts it 200 below the top, the middle of the view. The
    // first rows cannot come lower than the top (0), the last higher than the bottom (600).
    for (Case c : {Case{5, 350}, Case{0, 0}, Case{1, 0}, Case{9, 600}, Case{42, 600}, Case{-3, 0}}) {
        // Row 1 is centred 150 down, and 150 - 200 = -50 is held at 0. Row 9 gives 950 - 200 =
        // 750, held at 1000 - 400 = 600. Indices 42 and -3 end up where the last and first rows
        // do.
        CUtils::ShowChildInScrollView(*scroll, c.index);
        EXPECT_EQ(content->Owner()->LocalPosition(), Vec3(7, c.y, 0)) << c.index;
    }
}

TEST_F(ScrollToChild, AListShorterThanItsViewStaysAtTheTop) {
    AddRows();
    content->SetSize({300, 300});
    // Row 2 would ask for 250 - 200 = 50, but a content of 300 in a view of 400 has nothing to
    // scroll, so y must be 0.
    CUtils::ShowChildInScrollView(*scroll, 2);
    EXPECT_EQ(content->Owner()->LocalPosition(), Vec3(7, 0, 0));
}

}  // namespace
}  // namespace pf
