// Home's scene and its parts in a headless engine: the layout at every window shape, the tabs,
// the child lookup, the shortened names, the stars and the switches.
#include <gtest/gtest.h>

#include <string>

#include "home/ellipsis_text.h"
#include "home/gallery_top_panel_button.h"
#include "home/home_scenes_support.h"
#include "home/top_panel_page_menu.h"
#include "home/transform_extensions.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_name.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "shell/music_toggle.h"
#include "shell/rate_us_dialog.h"
#include "shell/shell_look.h"
#include "shell/shell_test_support.h"
#include "shell/sound_toggle.h"
#include "state/prefs.h"
#include "state/scenes.h"

namespace pf {
namespace {

// Base for the Home tests. ShellFixture supplies the engine, the object tree and the helpers for
// stepping and pressing. The selected tab is a static preference, so it is cleared before and
// after each test to keep one test's tab from opening in the next.
class HomeScene : public ::testing::Test, protected test::ShellFixture {
protected:
    HomeScene() {
        Prefs::SelectedTopPanelButton.clear();
        // Registers the scenes without loading one. Tests that do not call Open therefore work in
        // a tree where Home has not been loaded.
        test::RegisterHomeScenes(tree, PIECEFUL_RESOURCE_DIR);
    }
    ~HomeScene() override { Prefs::SelectedTopPanelButton.clear(); }
    void Open(int width, int height) {
        // The size is set before the load, so Home is laid out for this window from its first
        // frame and not resized afterwards.
        engine.SetScreenSize(width, height);
        tree.LoadSceneNow(static_cast<int>(Scenes::Home));
        Frames(3);
    }
    // The named object's rectangle in screen pixels.
    Rect ScreenRect(std::string_view name) {
        GameObject* o = ScriptName::Find(tree, name);
        if (!o) {
            // A missing object records a failure and gives an empty rectangle at the origin, so
            // the test goes on; Click would then press at (0, 0).
            ADD_FAILURE() << "nothing called " << name;
            return {};
        }
        return ScreenRectOf(*o);
    }
    // Converts two opposite corners and subtracts them, which gives the size in pixels at whatever
    // scale the camera uses. Screen y grows upwards, so a y of 0 is the window's bottom edge.
    Rect ScreenRectOf(const GameObject& o) {
        const Rect w = o.GetComponent<RectTransform>()->WorldBounds();
        const Vec2 a = engine.MainCamera().WorldToScreen({w.x, w.y, 0});
        const Vec2 b = engine.MainCamera().WorldToScreen({w.x + w.width, w.y + w.height, 0});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    // Presses the centre of the object through the input path, then runs 30 frames so that the
    // press and what it sets off can play out.
    void Click(std::string_view name) {
        const Rect r = ScreenRect(name);
        Press({r.x + r.width / 2, r.y + r.height / 2});
        Frames(30);
    }
};

// Half a pixel of slack on each side absorbs rounding: an edge at -0.4 still counts as inside, one
// at -0.6 does not.
bool Inside(const Rect& r, float width, float height) {
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= width + 0.5f && r.y + r.height <= height + 0.5f;
}
// The comparisons are strict, so rectangles that merely touch do not overlap: one spanning 0 to
// 100 and one starting at 100 give 100 < 100, which is false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

struct Shape {
    const char* name;
    int width;
    int height;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one HomeScene already has.
class HomeShapes : public HomeScene, public ::testing::WithParamInterface<Shape> {};

TEST_P(HomeShapes, BarsAndPagesFillTheWindow) {
    const Shape& s = GetParam();
    Open(s.width, s.height);
    const auto w = static_cast<float>(s.width);
    const auto h = static_cast<float>(s.height);
    for (const char* name : {"tab-gallery", "tab-myworks", "settings", "quit"})
        EXPECT_TRUE(Inside(ScreenRect(name), w, h)) << name;
    EXPECT_FALSE(Overlap(ScreenRect("tab-gallery"), ScreenRect("tab-myworks")));
    EXPECT_FALSE(Overlap(ScreenRect("settings"), ScreenRect("quit")));
    Click("tab-myworks");
    // The list view reaches both sides (less its margin) and the bottom of the window.
    GameObject* view = nullptr;
    // Picked by object name among the scroll views, after the click has brought up the works page.
    for (ScrollRect* scroll : tree.FindObjectsOfType<ScrollRect>())
        if (scroll->Owner()->Name() == "Unfinished View") view = scroll->Owner();
    ASSERT_NE(view, nullptr);
    const Rect list = ScreenRectOf(*view);
    EXPECT_NEAR(list.y, 0, 1);
    // Compares the left margin with the right one: in a 1280 window, a list at x 40 and 1200 wide
    // leaves 1280 - 1240 = 40 on the right.
    EXPECT_NEAR(list.x, w - (list.x + list.width), 1) << "centred";
    EXPECT_GT(list.width, 0.9f * w);
    EXPECT_FALSE(Overlap(list, ScreenRect("tab-myworks")));
    EXPECT_TRUE(Inside(ScreenRect("completed"), w, h));
}

INSTANTIATE_TEST_SUITE_P(Windows, HomeShapes,
                         ::testing::Values(Shape{"Wide16x9", 1280, 720}, Shape{"Square4x3", 1024, 768},
                                           Shape{"PortraitHalf", 960, 1080},
                                           Shape{"Ultrawide21x9", 2560, 1080}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(HomeScene, ATabWithoutAPageStillChangesColoursAndTitle) {
    Open(1280, 720);
    auto* menu = tree.FindObjectOfType<TopPanelPageMenu>();
    ASSERT_NE(menu, nullptr);
    // Entries pair a key with a button. The first one is expected to be the gallery's tab, and the
    // cast confirms its type before its members are used.
    auto* gallery = dynamic_cast<GalleryTopPanelButton*>(menu->Buttons().front().second.Get());
    ASSERT_NE(gallery, nullptr);
    // Takes the page away from the gallery's tab, so the clicks below must work with no page to
    // show or hide.
    gallery->_controlledPage.Reset();
    // Home's own tabs leave the title line alone; a tab given one names its page there.
    EXPECT_EQ(gallery->_pageTitle.Get(), nullptr);
    Text* caption = tree.CreateObject("Caption")->AddComponent<Text>();
    // All tabs write to the same caption, so the text read through the gallery's tab shows which
    // tab was clicked last.
    for (auto& entry : menu->Buttons()) entry.second->_pageTitle = caption;
    // The key "MyWorks" differs from the title "My Works". Clicking another tab must also put the
    // gallery's tab into its deselected colours.
    menu->OnTabClick("MyWorks");
    EXPECT_EQ(gallery->_pageTitle->GetText(), "My Works");
    EXPECT_EQ(gallery->_innerImage->color, gallery->_innerImageDeselected);
    menu->OnTabClick("Gallery");
    EXPECT_EQ(gallery->_pageTitle->GetText(), "Gallery");
    EXPECT_EQ(gallery->_innerImage->color, gallery->_innerImageSelected);
    EXPECT_EQ(gallery->_iconImage->color, gallery->_iconImageDeselected) << "icon colours go crosswise";
}

TEST_F(HomeScene, FirstChildComponentNeedsChildrenAndLooksOnlyOneLevelDown) {
    GameObject* parent = tree.CreateObject("Parent");
    auto none = TransformExtensions::GetFirstChildComponent<Image>(*parent);
    // Two kinds of "nothing" are kept apart: no children at all is an error, while children
    // without the component give a successful result holding null.
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error(), "Transform has no children.");
    GameObject* plain = tree.CreateObject("Plain", parent);
    tree.CreateObject("Grandchild", plain)->AddComponent<Image>();
    auto deep = TransformExtensions::GetFirstChildComponent<Image>(*parent);
    ASSERT_TRUE(deep.ok());
    EXPECT_EQ(deep.value(), nullptr) << "a grandchild's image is not looked at";
    // Plain still has no image of its own, so the search must pass over it and go on to the next
    // child. Third is there to show that the first match wins.
    Image* second = tree.CreateObject("Second", parent)->AddComponent<Image>();
    Image* third = tree.CreateObject("Third", parent)->AddComponent<Image>();
    (void)third;
    EXPECT_EQ(TransformExtensions::GetFirstChildComponent<Image>(*parent).value(), second);
}

// text is the full name put into the label; shown is what must remain after shortening.
struct EllipsisCase {
    const char* name;
    std::string text;
    std::string shown;
};

class Ellipsis : public HomeScene, public ::testing::WithParamInterface<EllipsisCase> {};

TEST_P(Ellipsis, LongNamesKeepTheirStartAndTwoDots) {
    GameObject* o = RectTransform::Create(tree, "Label")->Owner();
    auto* label = o->AddComponent<Text>();
    label->SetText(GetParam().text);
    // UpdateText is called directly, so the result does not depend on a frame being stepped.
    o->AddComponent<EllipsisText>()->UpdateText();
    EXPECT_EQ(label->GetText(), GetParam().shown);
}

// Fifteen characters stay whole; from sixteen on, the first 14 are kept and two dots added. The
// accented case shows that characters are counted, not bytes: é takes two bytes in UTF-8, so a cut
// by bytes would keep half as many.
INSTANTIATE_TEST_SUITE_P(Names, Ellipsis,
                         ::testing::Values(EllipsisCase{"Fifteen", "abcdefghijklmno", "abcdefghijklmno"},
                                           EllipsisCase{"Sixteen", "abcdefghijklmnop", "abcdefghijklmn.."},
                                           EllipsisCase{"Twenty", "abcdefghijklmnopqrst", "abcdefghijklmn.."},
                                           EllipsisCase{"Accents", "éééééééééééééééé", "éééééééééééééé.."},
                                           EllipsisCase{"Empty", "", ""}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(HomeScene, DeselectingEmptiesOnlyTheStarsAboveTheIndex) {
    Open(1280, 720);
    // Passing true includes inactive objects, as the rating dialog has not been opened here.
    auto* rate = tree.FindObjectOfType<RateUsDialog>(true);
    ASSERT_NE(rate, nullptr);
    // Selecting index 4 fills all five stars. Deselecting with index 1 then empties 2, 3 and 4 and
    // leaves 0 and 1 filled.
    rate->StarSelected(4);
    rate->StarsDecelected(1);
    for (int i = 0; i < 5; ++i) {
        const bool filled = i <= 1;
        // A star is a pair of objects, one filled and one empty, and exactly one of the two may be
        // active.
        EXPECT_EQ(rate->starsActive[static_cast<std::size_t>(i)]->Owner()->ActiveSelf(), filled) << i;
        EXPECT_EQ(rate->starsInactive[static_cast<std::size_t>(i)]->Owner()->ActiveSelf(), !filled) << i;
    }
}

TEST_F(HomeScene, ASwitchOnAtOpeningShowsMirroredAndActiveWithoutWriting) {
    // Written to the store before Home opens, so the sound switch starts from a saved value. Music
    // gets no key and has to fall back on its default.
    Prefs::Store().SetInt("sound_enabled", 1);
    Open(1280, 720);
    DialogController::instance->ShowDialog(DialogType::Settings, DialogShow::ReplaceCurrent);
    Seconds(1);
    auto* sound = tree.FindObjectOfType<SoundToggle>();
    auto* music = tree.FindObjectOfType<MusicToggle>();
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(sound->toggle->IsOn());
    // On and off are mirror images: the handle rests at -handlePosition when on and at
    // handlePosition when off.
    EXPECT_EQ(sound->handle->AnchoredPosition(), -sound->handlePosition);
    EXPECT_EQ(sound->backgroundImage->color, sound->backgroundActiveColor);
    EXPECT_FALSE(Prefs::Store().HasKey("music_enabled")) << "opening writes nothing";
    EXPECT_TRUE(music->toggle->IsOn()) << "music is on by default";
    // Off: the handle eases back over 0.4 s, the track over 0.6 s.
    music->toggle->SetIsOn(false, Notify::Yes);
    // At 0.45 s the handle has arrived while the track is still changing colour; the further 0.2 s
    // makes 0.65 s, past the end of both.
    Seconds(0.45f);
    EXPECT_EQ(music->handle->AnchoredPosition(), music->handlePosition);
    EXPECT_NE(music->backgroundImage->color, music->backgroundDefaultColor);
    Seconds(0.2f);
    EXPECT_EQ(music->backgroundImage->color, music->backgroundDefaultColor);
    // The fallback of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(Prefs::Store().GetInt("music_enabled", -1), 0);
}

TEST_F(HomeScene, TheSoundRowsIconIsStruckThroughAndFadedWhileTheSoundIsOff) {
    Open(1280, 720);
    DialogController::instance->ShowDialog(DialogType::Settings, DialogShow::ReplaceCurrent);
    Seconds(1);
    auto* sound = tree.FindObjectOfType<SoundToggle>();
    ASSERT_NE(sound, nullptr);
    // The icon is not part of the switch but its sibling, reached through the row that holds both.
    GameObject* iconObject = sound->Owner()->Parent()->FindChild("Icon");
    ASSERT_NE(iconObject, nullptr);
    GameObject* strike = iconObject->FindChild("Off");
    ASSERT_NE(strike, nullptr) << "the icon has an off look";
    const Image* icon = iconObject->GetComponent<Image>();
    // A copy, since the icon's own colour changes with the switch; the last check needs the
    // original to show that it comes back exactly.
    const Color lit = icon->color;
    EXPECT_FALSE(strike->ActiveSelf());
    sound->toggle->SetIsOn(false, Notify::Yes);
    // Long enough for the fade to finish before the strike and the colour are read.
    Seconds(0.7f);
    EXPECT_TRUE(strike->ActiveSelf());
    EXPECT_LT(icon->color.a, lit.a);
    sound->toggle->SetIsOn(true, Notify::Yes);
    Seconds(0.7f);
    EXPECT_FALSE(strike->ActiveSelf());
    EXPECT_EQ(icon->color, lit);
}

// Two finished puzzles make Home offer the rating dialog a second after it opens; a photo's
// difficulty dialog opened before then keeps the front until the player closes it.
TEST_F(HomeScene, TheRatingPromptWaitsUntilTheDialogThePlayerOpenedHasClosed) {
    // Set before Home opens, so the finished puzzles are already there when it decides whether to
    // offer the rating.
    Prefs::SetTotalCompletedPuzzles(2);
    Open(1280, 720);
    DialogController& dialogs = *DialogController::instance;
    Seconds(0.5f);
    dialogs.ShowDialog(DialogType::Difficulty, DialogShow::DoNotShowIfOthersShowing);
    // Takes the time since opening to about 2 s, well past the moment when the prompt would have
    // appeared by itself.
    Seconds(1.5f);
    EXPECT_TRUE(dialogs.IsDialogShowing(DialogType::Difficulty)) << "the prompt replaced the player's dialog";
    // Just one dialog is listed, so the prompt has not been stacked underneath the player's dialog
    // either.
    EXPECT_EQ(dialogs.dialogs.size(), 1u);
    dialogs.CloseCurrentDialog();
    Seconds(1);
    EXPECT_TRUE(dialogs.IsDialogShowing(DialogType::RateGame))
        << "the prompt comes once the dialog has closed";
}

TEST_F(HomeScene, TheHomeTitleIsTheGamesNameUnderEitherTab) {
    Open(1280, 720);
    auto* menu = tree.FindObjectOfType<TopPanelPageMenu>();
    ASSERT_NE(menu, nullptr);
    const Text* title = menu->Owner()->FindChild("Title")->GetComponentInChildren<Text>(true);
    ASSERT_NE(title, nullptr);
    // MyWorks goes first so that Gallery is then a real change of tab, and the title is checked
    // after both.
    for (const char* tab : {"MyWorks", "Gallery"}) {
        menu->OnTabClick(tab);
        EXPECT_EQ(title->GetText(), "Pieceful") << tab;
    }
}

TEST_F(HomeScene, TheMusicSwitchStopsAtOnceAndRestartsTheTrackFromItsBeginning) {
    Open(1280, 720);
    Seconds(1);  // Home's track is playing
    DialogController::instance->ShowDialog(DialogType::Settings, DialogShow::ReplaceCurrent);
    Seconds(1);
    auto* music = tree.FindObjectOfType<MusicToggle>();
    ASSERT_NE(music, nullptr);
    // Checks below are relative to this count, because Home's own track has already left records.
    const std::size_t before = MusicRecords().size();
    music->toggle->SetIsOn(false, Notify::Yes);
    // Read with no frame stepped in between, so the stop has to come from the switch itself and
    // not from a later update.
    auto records = MusicRecords();
    ASSERT_EQ(records.size(), before + 1);
    EXPECT_EQ(records.back().action, AudioRecord::Action::Stop) << "stopped in the same frame";
    music->toggle->SetIsOn(true, Notify::Yes);
    // The restart is delayed: four frames after switching on there is still no new record, and it
    // must appear within the next 0.15 s.
    Frames(4);
    EXPECT_EQ(MusicRecords().size(), before + 1) << "not yet";
    Seconds(0.15f);
    // records is a copy taken earlier, so it has to be fetched again to include the restart.
    records = MusicRecords();
    ASSERT_GT(records.size(), before + 1);
    const AudioRecord& play = records.back();
    EXPECT_EQ(play.action, AudioRecord::Action::Play);
    EXPECT_FALSE(play.clip.empty());
    EXPECT_NEAR(engine.GetAudio().MusicVolume(), 0.1f, 1e-5);
}

}  // namespace
}  // namespace pf
