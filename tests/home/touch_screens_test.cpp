// Home, the gallery, My Works and their dialogs on phones and tablets: every control a player can
// press at least a fingertip's size (44 points) and inside the window, the dialog's controls apart,
// upright dialogs arranged upright; with a mouse the designed sizes stay.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "home/gallery_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_name.h"
#include "platform/ui/ui_system.h"
#include "shell/portrait_arrangement.h"

namespace pf {
namespace {

// One window to test: its size in pixels, how many pixels make a point, and the dialog arrangement
// expected there.
struct Screen {
    const char* name;
    int width, height;  // pixels
    float pixelRatio;   // pixels per point; 0: a mouse
    bool upright;       // the dialogs take their portrait arrangement
};

class TouchScreens : public ::testing::TestWithParam<Screen>, protected test::GalleryScene {
protected:
    struct Control {
        std::string name;
        Rect rect;  // screen pixels
    };
    // Projects two opposite corners of the world bounds through the main camera and takes their
    // difference, so the size is in real pixels with all scaling applied.
    Rect ScreenRect(const GameObject& o) {
        const Rect w = o.GetComponent<RectTransform>()->WorldBounds();
        const Vec2 a = engine.MainCamera().WorldToScreen({w.x, w.y, 0});
        const Vec2 b = engine.MainCamera().WorldToScreen({w.x + w.width, w.y + w.height, 0});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    // What a player can press now, as the test status lists it, with the strip's packs and the
    // grid's photos.
    std::vector<Control> Controls() {
        std::vector<Control> out;
        for (ScriptName* tag : engine.Tree().FindObjectsOfType<ScriptName>()) {
            GameObject* o = tag->Owner();
            // An object that is inactive, faded out below 1% or transparent to raycasts cannot be
            // pressed, so it is left out, as are controls of a closed dialog hidden in one of
            // these ways.
            if (!o->ActiveInHierarchy() || CanvasGroup::AlphaOf(o) < 0.01f ||
                !CanvasGroup::BlocksRaycastsAt(o))
                continue;
            // Only a button that is present and disabled is dropped; a tagged object without a
            // Button stays in the list.
            if (auto* button = o->GetComponent<Button>(); button && !button->IsActiveAndEnabled()) continue;
            out.push_back({tag->name, ScreenRect(*o)});
        }
        if (GalleryManager* gallery = Gallery(); gallery && gallery->Owner()->ActiveInHierarchy())
            for (GalleryPack* pack : gallery->PackButtons())
                if (pack->Owner()->ActiveInHierarchy())
                    out.push_back({"pack " + pack->PackName(), ScreenRect(*pack->Owner())});
        return out;
    }
    void CheckFingertips(const std::string& screen) {
        const Screen& s = GetParam();
        const auto w = static_cast<float>(s.width), h = static_cast<float>(s.height);
        for (const Control& c : Controls()) {
            const Rect& r = c.rect;
            if (r.x + r.width <= 0 || r.x >= w) continue;  // scrolled out of the strip
            // The shorter side decides. At 3 pixels per point the least is 132 pixels, and the
            // half pixel allows for rounding.
            EXPECT_GE(std::min(r.width, r.height), 44 * s.pixelRatio - 0.5f)
                << screen << ": " << c.name << " is " << r.width << "x" << r.height;
            if (c.name.rfind("pack ", 0) == 0) continue;  // the strip scrolls them in
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= w + 0.5f &&
                        r.y + r.height <= h + 0.5f)
                << screen << ": " << c.name << " at " << r.x << "," << r.y << " " << r.width << "x"
                << r.height;
        }
    }
    // The shown dialog's own controls do not overlap.
    void CheckApart(const std::string& screen, std::initializer_list<const char*> names) {
        std::vector<Control> mine;
        for (const Control& c : Controls())
            if (std::find_if(names.begin(), names.end(), [&](const char* n) { return c.name == n; }) !=
                names.end())
                mine.push_back(c);
        // A control that is missing or listed twice changes the count, so the overlap check below
        // cannot pass merely because it had nothing to compare.
        EXPECT_EQ(mine.size(), names.size()) << screen;
        for (std::size_t i = 0; i < mine.size(); ++i)
            for (std::size_t j = i + 1; j < mine.size(); ++j) {
                const Rect &a = mine[i].rect, &b = mine[j].rect;
                // Two rects overlap only if they do so on both axes; the strict comparisons let
                // controls share an edge.
                EXPECT_FALSE(a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                             b.y < a.y + a.height)
                    << screen << ": " << mine[i].name << " overlaps " << mine[j].name;
            }
    }
    // Null when no object has the name or it has no Button.
    Button* Named(const char* name) {
        GameObject* o = ScriptName::Find(engine.Tree(), name);
        return o ? o->GetComponent<Button>() : nullptr;
    }
    void Open() {
        SetCatalogue({{"Nature", 2, Photos(6)}, {"Abstract", 1, Photos(3)}, {"Animals", 0, Photos(3)}});
        engine.SetScreenSize(GetParam().width, GetParam().height);
        ShowHome();
        // The floor grows with the pixel ratio: 3 gives 1.32, while a mouse's 0 gives 0. It is set
        // once Home is shown, and the frames after it run before anything is measured.
        UiSystem::Ensure(engine.Tree()).SetTouchFloor(GetParam().pixelRatio * 0.44f);
        Frames(30);
    }
    // Runs frames after a dialog or tab changes, so that positions are not read in the middle of
    // the change.
    void Rest() { Frames(40); }
    // Looks for the arrangement whose grandparent object has the dialog's name. Finding none is
    // reported as a failure of its own, since the false returned would otherwise satisfy a test
    // that expects the dialog not to be upright.
    bool Upright(const char* dialogName) {
        for (PortraitArrangement* a : engine.Tree().FindObjectsOfType<PortraitArrangement>())
            if (a->Owner()->Parent() && a->Owner()->Parent()->Parent() &&
                a->Owner()->Parent()->Parent()->Name() == dialogName)
                return a->IsPortrait();
        ADD_FAILURE() << "no arrangement for " << dialogName;
        return false;
    }
};

TEST_P(TouchScreens, EveryControlOfHomeAndItsDialogsIsAFingertip) {
    Open();
    CheckFingertips("gallery");
    GalleryPhoto* cell = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        // The cell is looked up afresh each frame, as it may not exist yet, and is pressed only
        // once it shows something other than its default picture.
        cell = CellOf(0);
        return cell && cell->Showing() != GalleryPhoto::Shows::Default;
    }));
    cell->button->onClick.Invoke();
    ASSERT_TRUE(FramesUntil([&] { return Dialog()->isShowing; }));
    Rest();
    CheckFingertips("difficulty");
    CheckApart("difficulty", {"dialog-x", "difficulty-0", "difficulty-1", "difficulty-2", "difficulty-3",
                              "difficulty-4", "rotation", "start"});
    EXPECT_EQ(Upright("DifficultyDialog"), GetParam().upright);
    // The dialog is closed and given time to go before the next one opens, so its controls are not
    // measured along with those of the settings.
    Dialog()->Close();
    Rest();

    Named("settings")->onClick.Invoke();
    Rest();
    CheckFingertips("settings");
    CheckApart("settings", {"dialog-close", "sound", "music", "ui-size", "high-contrast", "large-tray",
                            "reduce-motion", "rate", "privacy"});
    EXPECT_EQ(Upright("SettingDialog"), GetParam().upright);
    Named("dialog-close")->onClick.Invoke();
    Rest();

    Named("tab-myworks")->onClick.Invoke();
    Rest();
    CheckFingertips("myworks");
    CheckApart("myworks", {"tab-gallery", "tab-myworks", "unfinished", "completed", "settings", "quit"});
}

// Sizes are points times ratio: 844 x 390 at 3 is 2532 x 1170. The names carry the points, the
// fields the pixels.
INSTANTIATE_TEST_SUITE_P(Screens, TouchScreens,
                         ::testing::Values(Screen{"phone_844x390", 2532, 1170, 3, false},
                                           Screen{"phone_390x844", 1170, 2532, 3, true},
                                           Screen{"small_phone_375x667", 750, 1334, 2, true},
                                           Screen{"tablet_1180x820", 2360, 1640, 2, false},
                                           Screen{"tablet_820x1180", 1640, 2360, 2, true}),
                         [](const auto& c) { return std::string(c.param.name); });

// With a mouse the screens keep their designed sizes in every window, upright ones too: the
// dialogs shrink to fit there rather than turn.
class MouseWindows : public TouchScreens {};

TEST_P(MouseWindows, KeepTheDesignedSizes) {
    Open();
    // Reads the size in layout units, before any canvas scaling, so the same numbers hold for
    // every window.
    auto units = [this](const char* name) {
        return ScriptName::Find(engine.Tree(), name)->GetComponent<RectTransform>()->SizeDelta();
    };
    EXPECT_EQ(units("tab-gallery"), (Vec2{330, 92}));
    EXPECT_EQ(units("unfinished"), (Vec2{300, 80}));
    GalleryPhoto* cell = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        cell = CellOf(0);
        return cell && cell->Showing() != GalleryPhoto::Shows::Default;
    }));
    cell->button->onClick.Invoke();
    ASSERT_TRUE(FramesUntil([&] { return Dialog()->isShowing; }));
    Rest();
    EXPECT_EQ(units("dialog-x"), (Vec2{88, 88}));
    EXPECT_EQ(units("rotation"), (Vec2{170, 84}));
    // The phoneShaped window has the pixels of phone_390x844, yet with a ratio of 0 the dialog
    // must not turn upright.
    EXPECT_FALSE(Upright("DifficultyDialog"));
    EXPECT_EQ(Dialog()->background->GetComponent<RectTransform>()->SizeDelta(), (Vec2{1560, 880}));
}

INSTANTIATE_TEST_SUITE_P(Windows, MouseWindows,
                         ::testing::Values(Screen{"wide16x9", 1280, 720, 0, false},
                                           Screen{"portraitHalf", 960, 1080, 0, false},
                                           Screen{"phoneShaped", 1170, 2532, 0, false}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf
