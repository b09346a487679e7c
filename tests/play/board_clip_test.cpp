#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "board/level_data.h"
#include "board/tile_image.h"
#include "platform/sprite.h"
#include "platform/ui/event_system.h"
#include "play/main_screen_fixture.h"
#include "state/const.h"

namespace pf {
namespace {

// Zoomed in, the board's tiles are drawn and hit only inside the board's frame.
class BoardClip : public ::testing::Test, protected test::MainScreen {
protected:
    void OpenFullBoardZoomedIn() {
        Select(Difficulty::Puzzle35, false);
        LevelData stored;
        // Every tile on the board (none left in the tray, whose tiles share the pictures), two
        // of them swapped so the puzzle is not complete.
        for (int i = 0; i < 35; ++i) {
            const int cell = i == 16 ? 17 : i == 17 ? 16 : i;
            stored.tiles.push_back({i, static_cast<float>(cell % 7), static_cast<float>(4 - cell / 7)});
        }
        Prefs::SetCurrentStatus(Const::STATUS_INPROGRESS);
        Prefs::SetCurrentProgress(stored.ToJson());
        OpenSelected();
        Click(FindButton("zoom"));
        Click(FindButton("zoom"));
        Frames(3);
        ASSERT_FLOAT_EQ(Zoom()->zoom, 2);
    }
    Rect Frame() const {
        const Board* b = GetBoard();
        return {b->bottomLeftCorner.x, b->bottomLeftCorner.y, b->worldWidth, b->worldHeight};
    }
};

TEST_F(BoardClip, TilesAreDrawnOnlyInsideTheFrame) {
    OpenFullBoardZoomedIn();
    std::set<const Texture*> tilePictures;
    for (auto& h : GetBoard()->boardTiles)
        if (auto* image = h->Owner()->FindChild("Image")->FindChild("Picture")->GetComponent<TileImage>())
            tilePictures.insert(image->GetSprite()->texture.get());
    ASSERT_FALSE(tilePictures.empty());
    const auto path = std::filesystem::temp_directory_path() /
                      ("pieceful_board_clip_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(engine.Screenshot(path.string()));
    std::filesystem::remove(path);
    const Rect frame = Frame();
    int drawn = 0;
    for (const DrawQuad& q : engine.Draws().Quads()) {
        if (!tilePictures.contains(q.texture)) continue;
        ++drawn;
        for (Vec2 c : q.corners) {
            EXPECT_GE(c.x, frame.x - 0.01f);
            EXPECT_LE(c.x, frame.x + frame.width + 0.01f);
            EXPECT_GE(c.y, frame.y - 0.01f);
            EXPECT_LE(c.y, frame.y + frame.height + 0.01f);
        }
    }
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, 34) << "tiles wholly outside the frame are not drawn at all";
}

TEST_F(BoardClip, APressBesideTheFrameNeverReachesAZoomedTile) {
    engine.SetScreenSize(1024, 768);  // room above and below the board
    OpenFullBoardZoomedIn();
    const Rect frame = Frame();
    EventSystem* events = EventSystem::Current(engine.Tree());
    // Just above the frame, where the zoomed board's top part would lie.
    const Vec2 beside = Screen(Vec3{frame.x + frame.width * 0.5f, frame.y + frame.height + 6, 0});
    for (auto& h : GetBoard()->boardTiles) EXPECT_FALSE(events->IsUnder(beside, h->Owner())) << h->tileIndex;
}

}  // namespace
}  // namespace pf
