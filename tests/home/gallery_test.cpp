/*
 * Runs the Home scene's gallery in a headless engine over catalogues made up in the tests. A
 * typical test serves a catalogue, opens Home, acts on a button, a scroll view or the wheel, steps
 * frames, then reads the pack strip, the photo grid and Prefs. Icons come from a local server in
 * real time, so tests that depend on them wait with FramesUntil, while Frames just runs a fixed
 * number of steps. The remembered pack and the icon handed over are static in Prefs; the fixture
 * clears them at both ends so that tests do not affect one another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/gallery_scene.h"
#include "gallery_fixture.h"
#include "platform/input_event.h"
#include "platform/texture.h"
#include "platform/ui/scroll_rect_extensions.h"
#include "platform/ui/text.h"
#include "shell/toast.h"
#include "state/const.h"
#include "state/difficulty.h"

namespace pf::test {
namespace {

using Strings = std::vector<std::string>;

TEST(Gallery, FirstShowingSelectsTheHighestRankedPack) {
    GalleryScene scene;
    // Document order (1, 9, 5) differs from rank order on purpose: the strip has to come out as 9,
    // 5, 1, which a gallery that kept the document's order would fail.
    scene.SetCatalogue({{"Low", 1, GalleryScene::Photos(3)},
                        {"Top", 9, GalleryScene::Photos(4)},
                        {"Middle", 5, GalleryScene::Photos(2)}});
    scene.ShowHome();
    EXPECT_EQ(scene.StripNames(), (Strings{"My Photos", "[Top]", "Middle", "Low"}))
        << "the player's own photos stand first, the catalogue's highest-ranked pack is chosen";
    ASSERT_NE(scene.Grid(), nullptr);
    EXPECT_EQ(scene.Gallery()->CurrentPack()->Name, "Top");
    EXPECT_EQ(scene.Grid()->TotalElementsCount(), 4);
    // Nothing was tapped, so showing the gallery is itself enough to store the selection.
    EXPECT_EQ(Prefs::GalleryPackToEnable, "Top");
}

TEST(Gallery, ComingBackReopensThePackChosenLastAndCentresItsButton) {
    GalleryScene scene;
    std::vector<GalleryScene::PackEntry> packs;
    // Orders run from 100 down to 89, so the strip keeps the packs in number order. Pack8 is the
    // tenth button, after "My Photos" and Pack0 to Pack7, and has three more to its right.
    for (int k = 0; k < 12; ++k)
        packs.push_back({"Pack" + std::to_string(k), 100 - k, GalleryScene::Photos(3)});
    scene.SetCatalogue(packs);
    scene.ShowHome();
    scene.PackButton("Pack8")->Click();
    scene.Frames(2);
    EXPECT_EQ(Prefs::GalleryPackToEnable, "Pack8");

    // Away to another scene and back, as after a puzzle.
    scene.engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
    scene.Frames(4);
    EXPECT_EQ(scene.Gallery()->CurrentPack()->Name, "Pack8");
    // Looked up after the reload, because a button found before it belongs to the earlier showing
    // of the scene.
    GalleryPack* button = scene.PackButton("Pack8");
    ASSERT_TRUE(button && button->IsSelected());
    ScrollRect* strip = scene.Gallery()->packScrollView.Get();
    float viewCentre = strip->ViewRect()->Owner()->Position().x;
    // Both centres are world x coordinates, so they can be compared directly although the button
    // sits in the scrolled content and the view does not.
    float buttonCentre = button->Owner()->GetComponent<RectTransform>()->WorldBounds().Center().x;
    EXPECT_NEAR(buttonCentre, viewCentre, 1) << "the chosen pack's button is centred in the strip";
}

TEST(Gallery, ARememberedPackThatIsGoneSelectsTheFirst) {
    GalleryScene scene;
    scene.SetCatalogue({{"A", 2, GalleryScene::Photos(1)}, {"B", 1, GalleryScene::Photos(1)}});
    // Set after the fixture's constructor, which clears this preference, and before Home opens, so
    // the gallery starts with a name that no pack has.
    Prefs::GalleryPackToEnable = "Vanished";
    scene.ShowHome();
    EXPECT_EQ(scene.StripNames(), (Strings{"My Photos", "[A]", "B"}));
}

TEST(Gallery, HiddenAndDoneCells) {
    GalleryScene scene;
    // The four photos cover the combinations: p0 hidden and not done, p1 visible and done, p2
    // hidden and done, p3 visible and not done.
    scene.SetCatalogue({{"P", 1, {{true}, {false}, {true}, {false}}}});
    // A status is kept under the pack's name, an underscore and the icon's name. The two done
    // photos use different difficulties, so the done mark cannot depend on one particular
    // difficulty.
    Prefs::SetStatus("P_p1_s.png", Difficulty::Puzzle70, Const::STATUS_COMPLETE);
    Prefs::SetStatus("P_p2_s.png", Difficulty::Puzzle12, Const::STATUS_COMPLETE);
    scene.ShowHome();
    // Waiting for both neighbours' icons also gives a mistaken request for p0 time to reach the
    // server, which makes the zero count below meaningful.
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.CellOf(1)->Showing() == GalleryPhoto::Shows::Icon; }));
    ASSERT_TRUE(scene.FramesUntil([&] { return scene.CellOf(2)->Showing() == GalleryPhoto::Shows::Icon; }));

    GalleryPhoto* hidden = scene.CellOf(0);
    EXPECT_EQ(hidden->Showing(), GalleryPhoto::Shows::Hidden);
    EXPECT_FALSE(hidden->imageDone->ActiveSelf());
    EXPECT_EQ(scene.server.Requests("P_1/p0_s.png"), 0) << "a hidden photo never completed loads no icon";
    EXPECT_TRUE(scene.CellOf(1)->imageDone->ActiveSelf()) << "completed on one difficulty";
    EXPECT_TRUE(scene.CellOf(2)->imageDone->ActiveSelf()) << "hidden but completed: a photo like any other";
    EXPECT_FALSE(scene.CellOf(3)->imageDone->ActiveSelf());

    // Tapping the hidden one opens the dialog all the same.
    hidden->button->onClick.Invoke();
    scene.Frames(20);
    EXPECT_TRUE(DialogController::instance->IsDialogShowing(DialogType::Difficulty));
    EXPECT_EQ(Prefs::CurrentPhotoName(), "p0_s.png");
}

// Scrolling through a long pack faster than its icons arrive: a cell only ever shows the icon of
// the photo it holds at that moment.
TEST(Gallery, FastScrollingWithSlowIconsNeverShowsAnotherPhotosIcon) {
    GalleryScene scene;
    scene.SetCatalogue({{"Long", 1, GalleryScene::Photos(150)}});
    // Set after SetCatalogue has returned, so the delay falls on the icons and does not hold up
    // the catalogue document.
    scene.server.SetDelay(120);
    scene.ShowHome();
    GalleryListGridController* grid = scene.Grid();
    ASSERT_NE(grid, nullptr);
    // A failed ASSERT inside a lambda leaves just the lambda: the failure is recorded, but the
    // scrolling loop carries on.
    auto checkCells = [&] {
        for (auto& cell : grid->ActiveElements) {
            const GalleryPhoto* photo = cell->Item();
            if (photo->Showing() != GalleryPhoto::Shows::Icon) continue;
            // For "p37_s.png", substr(1) gives "37_s.png" and stoi stops at the underscore,
            // leaving 37.
            int n = std::stoi(photo->Data()->IconName.substr(1));
            // The icon's width serves as its identity: IconWidth(n) is the width expected for
            // photo n, so a late answer from another photo shows up as a wrong width.
            ASSERT_EQ(photo->CurrentTexture()->Width(), PictureServer::IconWidth(n))
                << "cell of photo " << n << " shows another photo's icon";
        }
    };
    // Two sweeps from top to bottom: step 0 is position 1, step 19 is 0, step 20 jumps back to 1,
    // and step 40 ends at the top. Each step moves several rows while earlier icons are still on
    // their way.
    for (int step = 0; step <= 40; ++step) {
        grid->ScrollView->SetVerticalNormalizedPosition(1 - static_cast<float>(step % 20) / 19.0f);
        scene.engine.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        checkCells();
    }
    // Once scrolling stops, all live cells must get their icon. The check after it catches an
    // answer that arrived late and landed in a reused cell.
    ASSERT_TRUE(scene.FramesUntil([&] {
        for (auto& cell : grid->ActiveElements)
            if (cell->Item()->Showing() != GalleryPhoto::Shows::Icon) return false;
        return true;
    }));
    checkCells();
}

// Only the grid's live cells hold icons: a cell that goes idle in the pool (here when a short
// pack follows a long one) lets its icon go.
TEST(Gallery, IdleCellsInThePoolHoldNoIcon) {
    GalleryScene scene;
    // Long has the higher order and so opens first, filling the grid with more cells than Short
    // can use.
    scene.SetCatalogue({{"Long", 2, GalleryScene::Photos(150)}, {"Short", 1, GalleryScene::Photos(2)}});
    scene.ShowHome();
    GalleryListGridController* grid = scene.Grid();
    ASSERT_NE(grid, nullptr);
    // Also true for an empty grid, which is why the number of live cells is checked separately
    // below.
    auto allShowIcons = [&] {
        for (auto& cell : grid->ActiveElements)
            if (cell->Item()->Showing() != GalleryPhoto::Shows::Icon) return false;
        return true;
    };
    ASSERT_TRUE(scene.FramesUntil(allShowIcons));
    // Short keeps two cells, so more than two must be live now or none would go idle after the
    // switch.
    ASSERT_GT(grid->ActiveElements.size(), 2u);
    scene.PackButton("Short")->Click();
    scene.Frames(2);
    ASSERT_TRUE(scene.FramesUntil(allShowIcons));
    int idle = 0, holding = 0;
    // Passing true includes inactive objects; the pooled cells would otherwise be left out of the
    // search.
    for (GalleryPhoto* photo : scene.engine.Tree().FindObjectsOfType<GalleryPhoto>(true)) {
        if (photo->Owner()->ActiveInHierarchy()) continue;
        ++idle;
        if (photo->CurrentTexture() || photo->Showing() == GalleryPhoto::Shows::Icon) ++holding;
    }
    // Without at least one idle cell, the zero below would prove nothing.
    EXPECT_GT(idle, 0);
    EXPECT_EQ(holding, 0);
}

TEST(Gallery, SelectingAPackTwiceScrollsBackToTheTop) {
    GalleryScene scene;
    scene.SetCatalogue({{"Long", 1, GalleryScene::Photos(60)}});
    scene.ShowHome();
    ScrollRect* view = scene.Grid()->ScrollView.Get();
    view->SetVerticalNormalizedPosition(0.3f);
    scene.Frames(2);
    // Makes sure the view really left the top (position 1); otherwise the return to 1 would pass
    // without any scrolling.
    ASSERT_LT(view->VerticalNormalizedPosition(), 0.5f);
    scene.PackButton("Long")->Click();
    scene.Frames(2);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 1, 1e-3);
    // No elements are counted as culled above the view, so the grid's own recycling is back at the
    // first row along with the scroll position.
    EXPECT_EQ(scene.Grid()->LastElementsCulledAbove, 0);
}

TEST(Gallery, TapHandsTheCachedIconOverWithinTheStep) {
    GalleryScene scene(GalleryScene::Pictures::WithCache);
    scene.SetCatalogue({{"Local", 1, GalleryScene::Photos(2)}});
    // Must come after SetCatalogue, since the pictures are stored through the loaded holder, and
    // before ShowHome, so that the cells find them there.
    scene.CachePictures("Local", 2);
    scene.ShowHome();
    GalleryPhoto* cell = scene.CellOf(1);
    ASSERT_EQ(cell->Showing(), GalleryPhoto::Shows::Icon);
    // No frame is stepped from here to the end, so the handover and the dialog's preview must both
    // happen inside the click itself.
    cell->button->onClick.Invoke();
    EXPECT_EQ(Prefs::CurrentPackName(), "Local");
    EXPECT_EQ(Prefs::CurrentPhotoName(), "p1_s.png");
    ASSERT_TRUE(Prefs::CurrentIcon.picture);
    EXPECT_TRUE(Prefs::CurrentIcon.owned);
    EXPECT_EQ(Prefs::CurrentIcon.picture->Width(), PictureServer::IconWidth(1));
    EXPECT_EQ(scene.Dialog()->imagePreview->GetSprite()->texture, Prefs::CurrentIcon.picture)
        << "the dialog shows the icon handed over";
}

TEST(Gallery, AnIconThatDoesNotArriveOnTapShowsTheToast) {
    GalleryScene scene;
    scene.SetCatalogue({{"P", 1, GalleryScene::Photos(1)}});
    scene.ShowHome();
    GalleryPhoto* cell = nullptr;
    ASSERT_TRUE(scene.FramesUntil([&] {
        cell = scene.CellOf(0);
        return cell && cell->Showing() == GalleryPhoto::Shows::Icon;
    }));
    // Broken after the cell has its icon, so the failure belongs to the tap. This scene has no
    // picture cache, and the tap has to ask the server again.
    scene.server.Break("P_1/p0_s.png");
    // Emptied so that the last check cannot be misled by an icon left from earlier.
    Prefs::CurrentIcon = {};
    cell->button->onClick.Invoke();
    ASSERT_TRUE(
        scene.FramesUntil([&] { return Toast::instance && Toast::instance->message->GetText() != ""; }));
    EXPECT_EQ(Toast::instance->message->GetText(), "Failed to download the image");
    EXPECT_FALSE(Prefs::CurrentIcon.picture) << "nothing is handed over";
}

// openCount is the run number expected once Home has started; expectedEvents is the total over two
// showings of Home.
struct RunCase {
    const char* name;
    int openCount;
    int expectedEvents;
};

class PackSelectedEvent : public ::testing::TestWithParam<RunCase> {};

// In the first run every showing reports one pack selection, even without a tap; later runs
// never do.
TEST_P(PackSelectedEvent, OncePerShowingInTheFirstRunOnly) {
    GalleryScene scene;
    // The runs before; this one counts itself as its first scene starts.
    Prefs::SetApplicationOpenCount(GetParam().openCount - 1);
    scene.SetCatalogue({{"A", 2, GalleryScene::Photos(1)}, {"B", 1, GalleryScene::Photos(1)}});
    scene.ShowHome();
    scene.engine.Tree().LoadSceneNow(static_cast<int>(Scenes::Home));
    scene.Frames(4);
    // Home was loaded twice but the run is counted once. For FirstRun the count goes from 0 to 1
    // and both showings report, giving 2 events; for SecondRun it goes from 1 to 2 and gives 0.
    ASSERT_EQ(Prefs::ApplicationOpenCount(), GetParam().openCount);
    EXPECT_EQ(scene.Count("gallery_pack_selected"), GetParam().expectedEvents);
}

// GoogleTest builds the test names from these strings, so they must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Runs, PackSelectedEvent,
                         ::testing::Values(RunCase{"FirstRun", 1, 2}, RunCase{"SecondRun", 2, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(Gallery, WaitsForTheCatalogueWhileShown) {
    GalleryScene scene;
    // Home opens while the holder still has no address, so the gallery starts with neither pack
    // buttons nor a grid.
    scene.ShowHome();
    EXPECT_TRUE(scene.Gallery()->PackButtons().empty());
    EXPECT_EQ(scene.Grid(), nullptr);
    scene.SetCatalogue({{"Late", 1, GalleryScene::Photos(5)}});
    scene.Frames(8);  // the next 0.1 s check
    ASSERT_NE(scene.Grid(), nullptr);
    EXPECT_EQ(scene.Gallery()->CurrentPack()->Name, "Late");
    scene.Frames(2);
    EXPECT_EQ(scene.StripNames(), (Strings{"My Photos", "[Late]"}));
}

// The mouse wheel over the grid scrolls the photos, over the strip the packs.
TEST(Gallery, TheWheelScrollsTheGridAndTheStrip) {
    GalleryScene scene;
    std::vector<GalleryScene::PackEntry> packs;
    for (int k = 0; k < 12; ++k)
        packs.push_back({"Pack" + std::to_string(k), 100 - k, GalleryScene::Photos(40)});
    scene.SetCatalogue(packs);
    scene.ShowHome();
    // The pointer is moved first because the wheel event carries just a distance; where the
    // pointer rests decides which view scrolls. The frames after it let the movement take effect.
    auto wheelAt = [&](RectTransform* over) {
        Vec2 at = scene.engine.MainCamera().WorldToScreen(over->WorldBounds().Center());
        scene.engine.GetInput().Inject({InputEvent::Kind::PointerMove, at});
        scene.engine.GetInput().Inject({InputEvent::Kind::Wheel, {0, -3}});
        scene.Frames(30);
    };
    ScrollRect* grid = scene.Grid()->ScrollView.Get();
    ScrollRect* strip = scene.Gallery()->packScrollView.Get();
    // Vertical position 1 is the top, so later photos mean a smaller value; along the strip, later
    // packs mean a larger one. The same vertical wheel turn drives both.
    float gridBefore = grid->VerticalNormalizedPosition(),
          stripBefore = strip->HorizontalNormalizedPosition();
    wheelAt(grid->ViewRect());
    EXPECT_LT(grid->VerticalNormalizedPosition(), gridBefore)
        << "wheel towards the player shows later photos";
    wheelAt(strip->ViewRect());
    EXPECT_GT(strip->HorizontalNormalizedPosition(), stripBefore);
}

struct ShapeCase {
    const char* name;
    int width, height;
};

class GalleryShapes : public ::testing::TestWithParam<ShapeCase> {};

// A window that changes shape gets a grid cut to its new width: more columns when wider, the
// same photos from the top, the cells filling the width.
TEST_P(GalleryShapes, TheGridFollowsTheWindowsWidth) {
    GalleryScene scene;
    scene.SetCatalogue({{"P", 1, GalleryScene::Photos(40)}});
    scene.ShowHome();
    // The column count at the engine's starting size, which the cases below treat as 16:9.
    int before = scene.Grid()->ConstraintCount();
    const ShapeCase& c = GetParam();
    scene.engine.SetScreenSize(c.width, c.height);
    scene.Frames(3);
    GalleryListGridController* grid = scene.Grid();
    ASSERT_NE(grid, nullptr);
    float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
    // The limit is about 1.788. UltraWide (2.37) must gain columns; FourByThree (1.33) and
    // PortraitHalf (0.89) must lose some.
    if (aspect > 16.0f / 9.0f + 0.01f) {
        EXPECT_GT(grid->ConstraintCount(), before);
    } else {
        EXPECT_LT(grid->ConstraintCount(), before);
    }
    ASSERT_FALSE(grid->ActiveElements.empty());
    EXPECT_EQ(grid->ActiveElements.front()->Item()->Data()->IconName, "p0_s.png");
    // The last cell of the first row ends where the page's padding begins.
    scene.Frames(1);
    auto* page = scene.Gallery()->Owner()->GetComponent<RectTransform>();
    // Index of the first row's last cell, valid because the list starts at p0: with 5 columns it
    // is element 4.
    auto* last = grid->ActiveElements[static_cast<std::size_t>(grid->ConstraintCount() - 1)]->Rect();
    float pageRight = page->WorldBounds().x + page->WorldBounds().width;
    float cellRight = last->WorldBounds().x + last->WorldBounds().width;
    // World units per layout unit. SidePadding is in layout units, so it is scaled before the
    // comparison, and the tolerance is two layout units.
    float scale = page->WorldSize().x / page->Size().x;
    EXPECT_NEAR(pageRight - cellRight, GallerySceneBuilder::SidePadding * scale, 2 * scale);
}

INSTANTIATE_TEST_SUITE_P(Windows, GalleryShapes,
                         ::testing::Values(ShapeCase{"FourByThree", 1024, 768},
                                           ShapeCase{"UltraWide", 2560, 1080},
                                           ShapeCase{"PortraitHalf", 960, 1080}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace pf::test
