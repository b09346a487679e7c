// The puzzle screen in windows of every shape: nothing falls off, nothing covers the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/ui/event_system.h"
#include "platform/ui/script_name.h"
#include "platform/ui/ui_system.h"
#include "play/main_screen_fixture.h"
#include "play/progress_badge.h"
#include "play/puzzle_layout.h"
#include "shell/accessibility.h"
#include "state/accessibility_settings.h"

namespace pf {
namespace {

using test::MainScreen;

// Filled by position, so a row that sets pixelRatio must also give uncovered, and 1 there means no
// limit.
struct Window {
    const char* name;
    int width, height;
    // At 1280 pixels wide, a share of 0.7 asks for a board of at least 896 pixels.
    float share;  // at least this much of the window's width goes to the board
    // At most this much of the window's width lies empty beside the board, between the menu and
    // the tray.
    float uncovered = 1;
    float pixelRatio = 0;  // a touch screen's pixels per point; 0: a mouse
};

class WindowShapes : public ::testing::TestWithParam<Window>, protected MainScreen {
protected:
    // An object's rectangle in screen pixels.
    Rect ScreenRect(const GameObject* object) {
        // Converts two opposite corners instead of scaling the size, so position and size go
        // through the same canvas-to-screen mapping. The object must have a RectTransform.
        const Rect w = object->GetComponent<RectTransform>()->WorldBounds();
        const Vec2 a = Screen(Vec3{w.x, w.y, 0}), b = Screen(Vec3{w.x + w.width, w.y + w.height, 0});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    bool Inside(const Rect& r) const {
        const float w = static_cast<float>(engine.ScreenWidth()),
                    h = static_cast<float>(engine.ScreenHeight());
        // Half a pixel of slack absorbs rounding: in a window 1280 wide, a right edge at 1280.4
        // passes and one at 1280.6 fails.
        return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= w + 0.5f && r.y + r.height <= h + 0.5f;
    }
    // The comparisons are strict, so rectangles that merely touch do not overlap: one ending at x
    // = 100 and another starting there are apart.
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    // The board at zoom 1, with its frame or without.
    Rect BoardRect(bool withFrame) {
        const Board* board = GetBoard();
        const Vec3 c = board->bottomLeftCorner;
        // The frame is 14 of the board's own units wide, so it shrinks with the board: at a scale
        // of 0.5 it adds 7 world units on each side.
        const float frame = withFrame ? 14 * board->Owner()->LossyScale().x : 0;
        const Vec2 a = Screen(Vec3{c.x - frame, c.y - frame, 0});
        const Vec2 b = Screen(Vec3{c.x + board->worldWidth + frame, c.y + board->worldHeight + frame, 0});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    // The tray's panel meets the window's edge (no empty strip beside it), and the board is as
    // large as the room between the controls and the panel lets it be.
    void CheckTheRoomIsUsed(const Rect& board) {
        const float w = static_cast<float>(engine.ScreenWidth()),
                    h = static_cast<float>(engine.ScreenHeight());
        const Rect panel = ScreenRect(Mono()->scrollRect->Owner()->Parent());
        // The menu's rectangle is that of the zoom button's parent, so this depends on the button
        // staying a direct child of the menu.
        const Rect menu = ScreenRect(FindButton("zoom")->Owner()->Parent());
        constexpr float Aspect = 2000.0f / 1440.0f;
        // The margins around the board, in pixels.
        const float m = 2 * PuzzleLayout::Margin * h / GetBoard()->rootCanvas->Size().y;
        // The widest board that fits, limited by the width left over or by the height times the
        // aspect. With a 1280 by 720 window, a menu of 70, a panel of 200 and margins of 20, the
        // width allows 990 and the height (720 - 20) × 1.389 = 972, so 972 counts.
        float largest = 0;
        // Asks the layout's own rule for the shape, so the test and the screen cannot disagree
        // about a nearly square window.
        if (PuzzleLayout::ShapeOf({w, h}) == PuzzleLayout::Shape::Landscape) {
            EXPECT_LT(std::abs(w - (panel.x + panel.width)), 3.0f) << "a strip right of the tray";
            EXPECT_LT(menu.x, 3.0f) << "a strip left of the menu";
            largest = std::min(w - menu.width - panel.width - m, (h - m) * Aspect);
            // The bands are what remains between menu and panel once the board is taken out. At
            // 2560 pixels wide, a limit of 0.23 allows about 589 pixels for both sides together.
            EXPECT_LE((panel.x - (menu.x + menu.width) - board.width) / w, GetParam().uncovered)
                << "empty bands beside the board";
        } else {
            EXPECT_GT(panel.width, w - 3) << "the tray strip spans the window";
            // The strip may lie along the bottom or the top edge, but it must touch one of them.
            EXPECT_TRUE(panel.y < 3 || panel.y + panel.height > h - 3) << "a strip under the tray";
            // In portrait the menu and the tray take height instead of width, so their heights are
            // subtracted before the aspect is applied.
            largest = std::min(w - m, (h - menu.height - panel.height - m) * Aspect);
        }
        // This follows the room that is really there, whereas the share below is a fixed figure
        // per window. A menu or tray that grew too large would pass here and fail there.
        EXPECT_GT(board.width, 0.97f * largest) << "the board leaves room unused";
        EXPECT_GE(board.width / w, GetParam().share) << "the board's share of the width";
    }
    // Gathers the rules that hold for the puzzle screen in any window. The screen must be open and
    // laid out, and the tray must have a tile in view.
    void CheckScreen() {
        const Rect board = BoardRect(true);
        EXPECT_TRUE(Inside(board)) << "board " << board.x << "," << board.y << " " << board.width << "x"
                                   << board.height;
        // A floor for all windows alike: where a row asks for a share below 0.4, this line is the
        // stricter one.
        EXPECT_GT(board.width, static_cast<float>(engine.ScreenWidth()) * 0.4f) << "the board has room";
        const Rect tray = ScreenRect(Mono()->scrollRect->Owner());
        EXPECT_TRUE(Inside(tray));
        EXPECT_FALSE(Overlap(board, tray)) << "the tray covers the board";
        CheckTheRoomIsUsed(board);
        EventSystem* events = EventSystem::Current(engine.Tree());
        for (const char* name : {"zoom", "preview", "edge", "hint", "menu", "exit"}) {
            Button* button = FindButton(name);
            // A missing button ends CheckScreen here, so the checks further down do not run for
            // that window.
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->Owner()->ActiveInHierarchy()) << name;
            const Rect r = ScreenRect(button->Owner());
            EXPECT_TRUE(Inside(r)) << name << " at " << r.x << "," << r.y;
            EXPECT_FALSE(Overlap(board, r)) << name << " covers the board";
            EXPECT_FALSE(Overlap(tray, r)) << name << " covers the tray";
            // Asks the event system what a press at the centre would reach. That also catches an
            // element lying on top that is not among the rectangles compared here.
            EXPECT_TRUE(events->IsUnder(r.Center(), button->Owner())) << name << " is covered";
        }
        const Rect progress = ScreenRect(engine.Tree().FindObjectOfType<ProgressBadge>()->Owner());
        EXPECT_TRUE(Inside(progress));
        // However short the menu, its controls stay apart.
        std::vector<std::pair<std::string, Rect>> controls{{"progress", progress}};
        for (const char* name : {"zoom", "preview", "edge", "hint", "menu", "exit"})
            controls.emplace_back(name, ScreenRect(FindButton(name)->Owner()));
        // Starting j at i + 1 tests a pair once and never a control against itself: 7 controls
        // give 21 pairs.
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(Overlap(controls[i].second, controls[j].second))
                    << controls[i].first << " overlaps " << controls[j].first;
        EXPECT_FALSE(Overlap(board, progress));
        // A tray tile in view can be pressed.
        Tile* tile = MiddleTrayTile();
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(events->IsUnder(Screen(tile->Owner()), tile->Owner()));
    }
};

// The shares follow from the picture's shape. At 2560 by 1080 the board cannot be wider than 1080
// × 1.389 = 1500 pixels, or 0.59 of the window, so 0.55 is asked; at 1600 by 500 the ceiling is
// 0.43 and 0.4 is asked. Only the ultrawide rows limit the empty bands.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowShapes,
    ::testing::Values(Window{"hd_16by9", 1280, 720, 0.7f}, Window{"full_hd_16by9", 1920, 1080, 0.7f},
                      Window{"xga_4by3", 1024, 768, 0.6f}, Window{"svga_4by3", 800, 600, 0.55f},
                      Window{"sxga_5by4", 1280, 1024, 0.6f}, Window{"wuxga_16by10", 1920, 1200, 0.65f},
                      Window{"half_screen_portrait", 960, 1080, 0.9f},
                      Window{"ultrawide_21by9", 2560, 1080, 0.55f, 0.23f},
                      Window{"ultrawide_3440", 3440, 1440, 0.55f, 0.23f},
                      Window{"phone_portrait", 1080, 1920, 0.9f}, Window{"narrow", 600, 1000, 0.9f},
                      Window{"phone_390x844", 390, 844, 0.85f}, Window{"low_and_wide", 1600, 500, 0.4f}),
    [](const auto& c) { return std::string(c.param.name); });

// The largest interface size and the larger tray, turned on with the puzzle open: the same rules
// on the smaller canvas, the menu column scaled to its height.
class WindowShapesAtTheLargestSizes : public WindowShapes {};

// Larger controls and a larger tray leave the board less room, so these shares are lower than
// those for the same windows above.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowShapesAtTheLargestSizes,
    ::testing::Values(Window{"hd_16by9", 1280, 720, 0.6f}, Window{"full_hd_16by9", 1920, 1080, 0.6f},
                      Window{"xga_4by3", 1024, 768, 0.45f}, Window{"ultrawide_21by9", 2560, 1080, 0.5f},
                      Window{"half_screen_portrait", 960, 1080, 0.25f}, Window{"narrow", 600, 1000, 0.3f}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_P(WindowShapesAtTheLargestSizes, EveryControlIsInsideAndTheBoardIsUncovered) {
    engine.SetScreenSize(GetParam().width, GetParam().height);
    Open(Difficulty::Puzzle35);
    // Starts from the current settings and changes two of them, so the others keep their values
    // when the whole set is applied.
    AccessibilitySettings settings = AccessibilitySettings::Read();
    settings.uiScale = 200;
    settings.largeTray = true;
    Accessibility::Change(engine, settings);
    // The settings arrive after the first layout, so the open screen needs frames to lay itself
    // out again before it is measured.
    Frames(3);
    CheckScreen();
}

// Phones and tablets each way up: the same rules, and no control of the screen or of the in-game
// menu smaller than a fingertip (44 points).
class WindowShapesOnTouchScreens : public WindowShapes {
protected:
    void CheckFingertipSizes(std::initializer_list<const char*> names) {
        // Points become pixels through the ratio: at 3 pixels per point a fingertip is 132 pixels,
        // less half a pixel for rounding.
        const float least = 44 * GetParam().pixelRatio - 0.5f;
        for (const char* name : names) {
            // The shown one: a hidden dialog may have a control of the same name.
            GameObject* shown = nullptr;
            for (ScriptName* tag : engine.Tree().FindObjectsOfType<ScriptName>())
                if (tag->name == name && tag->Owner()->ActiveInHierarchy()) shown = tag->Owner();
            // No active object of that name is a failure too, and it ends the helper, so the names
            // after it are not checked.
            ASSERT_NE(shown, nullptr) << name;
            const Rect r = ScreenRect(shown);
            // The shorter side counts, so a wide but flat button does not pass on its width.
            EXPECT_GE(std::min(r.width, r.height), least) << name << " is " << r.width << "x" << r.height;
            EXPECT_TRUE(Inside(r)) << name << " at " << r.x << "," << r.y;
        }
    }
};

// The names give the size in points and the numbers are pixels: 844 by 390 at a ratio of 3 is 2532
// by 1170. The 1 before the ratio leaves the empty bands unlimited.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowShapesOnTouchScreens,
                         ::testing::Values(Window{"phone_844x390", 2532, 1170, 0.55f, 1, 3},
                                           Window{"phone_390x844", 1170, 2532, 0.85f, 1, 3},
                                           Window{"small_phone_667x375", 1334, 750, 0.5f, 1, 2},
                                           Window{"small_phone_375x667", 750, 1334, 0.85f, 1, 2},
                                           Window{"tablet_1180x820", 2360, 1640, 0.6f, 1, 2},
                                           Window{"tablet_820x1180", 1640, 2360, 0.85f, 1, 2}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_P(WindowShapesOnTouchScreens, EveryControlIsAFingertipInsideAndTheBoardIsUncovered) {
    engine.SetScreenSize(GetParam().width, GetParam().height);
    Open(Difficulty::Puzzle35);
    // The floor is in pixels per canvas unit and makes 100 units one fingertip: at a ratio of 3 it
    // is 1.32, so 100 units cover 132 pixels, which is 44 points. A 2532 by 1170 screen then has a
    // canvas of about 1918 by 886.
    UiSystem::Ensure(engine.Tree()).SetTouchFloor(GetParam().pixelRatio * 0.44f);
    Frames(3);
    CheckScreen();
    CheckFingertipSizes({"zoom", "preview", "edge", "hint", "menu", "exit"});
    Click(FindButton("menu"));
    // The controls are measured only after the menu has had time to open, since sizes read during
    // an animation could be too small.
    Seconds(0.6f);
    CheckFingertipSizes({"theme", "settings", "pause", "ghost"});
    // The dialogs the menu opens, on the puzzle screen's own canvas.
    Click(FindButton("settings"));
    Seconds(0.6f);
    CheckFingertipSizes({"dialog-close", "sound", "music", "ui-size", "high-contrast", "large-tray",
                         "reduce-motion", "rate", "privacy"});
    // The back key closes only the settings dialog; the menu beneath must stay open, because the
    // next click needs its pause entry.
    engine.GetInput().Inject({InputEvent::Kind::BackKey, {}});
    Seconds(0.6f);
    Click(FindButton("pause"));  // the menu's card is still open under the settings
    Seconds(0.6f);
    CheckFingertipSizes({"yes", "no"});
}

TEST_P(WindowShapes, EveryControlIsInsideAndTheBoardIsUncovered) {
    engine.SetScreenSize(GetParam().width, GetParam().height);
    Open(Difficulty::Puzzle35);
    CheckScreen();
}

// The first-start hints stand beside what they explain, inside the window, and their button
// leaves the tray free.
TEST_P(WindowShapes, TheTutorialsHintsStandBesideTheTrayAndTheMenuButtons) {
    engine.SetScreenSize(GetParam().width, GetParam().height);
    // Has to be stored before Open, because the screen decides while it is being built whether the
    // tutorial shows.
    Prefs::Store().SetInt("tutorial_closed", 0);
    Open(Difficulty::Puzzle35);
    GameObject* overlay = Controller()->refs.tutorial.Get();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->ActiveInHierarchy());
    const Rect trayHint = ScreenRect(overlay->FindChild("Hints"));
    const Rect menuHint = ScreenRect(overlay->FindChild("Hints2"));
    const Rect close = ScreenRect(FindButton("tutorial-close")->Owner());
    const Rect tray = ScreenRect(Mono()->scrollRect->Owner());
    const Rect zoom = ScreenRect(FindButton("zoom")->Owner());
    const Rect edge = ScreenRect(FindButton("edge")->Owner());
    auto gap = [](const Rect& a, const Rect& b) {  // 0 when they touch or overlap
        const float dx = std::max({0.0f, a.x - (b.x + b.width), b.x - (a.x + a.width)});
        const float dy = std::max({0.0f, a.y - (b.y + b.height), b.y - (a.y + a.height)});
        // The larger of the two axis gaps, not the diagonal: 30 pixels apart in x and 10 in y
        // gives 30.
        return std::max(dx, dy);
    };
    // Beside means within 12% of the window's shorter side, which is about 86 pixels at 1280 by
    // 720.
    const float near = 0.12f * static_cast<float>(std::min(engine.ScreenWidth(), engine.ScreenHeight()));
    for (const Rect& r : {trayHint, menuHint, close}) EXPECT_TRUE(Inside(r)) << r.x << "," << r.y;
    EXPECT_FALSE(Overlap(trayHint, tray));
    EXPECT_LT(gap(trayHint, tray), near) << "the tray hint stands beside the tray";
    // The smallest rectangle round both buttons. Taking the minimum and maximum on both axes makes
    // it work whether the menu runs as a column or as a row.
    const Rect buttons{std::min(zoom.x, edge.x), std::min(zoom.y, edge.y),
                       std::max(zoom.x + zoom.width, edge.x + edge.width) - std::min(zoom.x, edge.x),
                       std::max(zoom.y + zoom.height, edge.y + edge.height) - std::min(zoom.y, edge.y)};
    EXPECT_FALSE(Overlap(menuHint, buttons));
    EXPECT_LT(gap(menuHint, buttons), near) << "the menu hint stands beside its buttons";
    EXPECT_FALSE(Overlap(close, tray)) << "Got it covers the tray";
    EXPECT_FALSE(Overlap(close, trayHint));
    EXPECT_FALSE(Overlap(close, menuHint));
    EXPECT_FALSE(Overlap(trayHint, menuHint));
}

TEST_P(WindowShapes, AWindowResizedToTheShapeLaysItselfOutAgain) {
    Open(Difficulty::Puzzle35);
    // Unlike the tests that set the size first, the puzzle is already open here, and the new size
    // arrives as an input event like a real resize.
    engine.GetInput().Inject({InputEvent::Kind::Resize, {}, 0, GetParam().width, GetParam().height});
    Frames(3);
    // Without this stop, an ignored event would leave CheckScreen measuring the old window and
    // possibly passing.
    ASSERT_EQ(engine.ScreenWidth(), GetParam().width);
    CheckScreen();
}

TEST_P(WindowShapes, TheEndOfGameCardFitsTheWindowAndItsButtonsTakePresses) {
    engine.SetScreenSize(GetParam().width, GetParam().height);
    Open(Difficulty::Puzzle12);
    // Calls the completion directly instead of solving the puzzle; the wait after it lets the card
    // appear and settle before it is measured.
    Controller()->OnComplete();
    Seconds(1.5f);
    GameObject* card = nullptr;
    // The card is found by its place in the tree, a Panel under a Card Fit under an animated
    // object. Renaming either one leaves card null and fails the check below.
    for (Animator* a : engine.Tree().FindObjectsOfType<Animator>())
        if (GameObject* fit = a->Owner()->FindChild("Card Fit")) card = fit->FindChild("Panel");
    ASSERT_NE(card, nullptr);
    const Rect r = ScreenRect(card);
    EXPECT_TRUE(Inside(r)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    EventSystem* events = EventSystem::Current(engine.Tree());
    int buttons = 0;
    // Looks at the panel's direct children only, so a button nested deeper would not be counted or
    // checked.
    for (GameObject* child : card->Children())
        if (child->GetComponent<Button>()) {
            ++buttons;
            const Rect b = ScreenRect(child);
            EXPECT_TRUE(Inside(b)) << child->Name();
            EXPECT_TRUE(events->IsUnder(b.Center(), child)) << child->Name() << " is covered";
        }
    // The count also guards the loop: with no buttons found, its checks would never have run and
    // the test would pass for nothing.
    EXPECT_EQ(buttons, 2) << "Next and Home";
}

}  // namespace
}  // namespace pf
