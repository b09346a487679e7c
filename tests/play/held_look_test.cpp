/*
 * Checks the raised look of held tiles: picture scale and shadow darkness change while a tile or a
 * joined piece is dragged and return to their former values after the release. The look sits on
 * the tile's children, so it does not mix with the scale that the tray and the zoom set on the
 * tile itself.
 */
#include <gtest/gtest.h>

#include "board/held_look.h"
#include "board/level_data.h"
#include "platform/ui/image.h"
#include "play/main_screen_fixture.h"
#include "state/const.h"

namespace pf {
namespace {

using test::MainScreen;

class HeldTile : public ::testing::Test, protected MainScreen {
protected:
    static float ShadowAlpha(const Tile* t) { return t->shadowTr->GetComponent<Image>()->color.a; }
    static float PictureScale(const Tile* t) { return t->Owner()->FindChild("Image")->LocalScale().x; }
};

TEST_F(HeldTile, ALiftedTileIsDrawnRaisedUntilItIsLetGo) {
    Open(Difficulty::Puzzle35);
    Tile* tile = MiddleTrayTile();
    // Taken before the press, so the last check shows that the darkening is undone completely.
    const float alpha = ShadowAlpha(tile);
    const float scale = tile->Owner()->LocalScale().x;
    Down(Screen(tile->Owner()));
    EXPECT_FALSE(HeldLook::IsRaised(*tile)) << "a press alone lifts nothing";
    MoveTo(Pointer() + Vec2{-50, 0}, 4);
    MoveTo(CellScreen(3, 2), 8);
    EXPECT_TRUE(HeldLook::IsRaised(*tile));
    EXPECT_FLOAT_EQ(PictureScale(tile), HeldLook::Scale);
    EXPECT_FLOAT_EQ(ShadowAlpha(tile), alpha * HeldLook::ShadowDarken);
    EXPECT_EQ(tile->Owner()->Parent(), Mono()->dragRegion.Get()) << "above every tile of the board";
    EXPECT_NE(tile->Owner()->LocalScale().x, scale * HeldLook::Scale) << "the tile's own scale is the zoom's";
    Up();
    Frames(30);
    ASSERT_TRUE(GetBoard()->IsOnBoard(tile));
    EXPECT_FALSE(HeldLook::IsRaised(*tile));
    EXPECT_FLOAT_EQ(PictureScale(tile), 1);
    EXPECT_FLOAT_EQ(ShadowAlpha(tile), alpha);
}

TEST_F(HeldTile, AHeldPieceIsRaisedAndAboveEveryOtherTile) {
    // Tiles 8 and 9 joined in the second row, away from home; tile 20 loose on the board.
    Select(Difficulty::Puzzle35, false);
    LevelData stored;
    // Each entry is tile index, column, row. At home, tiles 8 and 9 lie at (1, 3) and (2, 3); here
    // both are shifted by (1, -2), so they still fit together as a piece.
    stored.pieces.push_back({{{8, 2, 1}, {9, 3, 1}}, false});
    stored.tiles.push_back({20, 5, 3});
    Prefs::SetCurrentStatus(Const::STATUS_INPROGRESS);
    Prefs::SetCurrentProgress(stored.ToJson());
    OpenSelected();
    Tile* a = FindTile(8);
    ASSERT_TRUE(a->piece);
    Piece* piece = a->piece.Get();
    Down(Screen(a->Owner()));
    MoveTo(Pointer() + Vec2{60, -90}, 8);
    EXPECT_TRUE(HeldLook::IsRaised(*a));
    EXPECT_TRUE(HeldLook::IsRaised(*FindTile(9)));
    EXPECT_FALSE(HeldLook::IsRaised(*FindTile(20)));
    GameObject* layer = piece->Owner()->Parent();
    // The last child is drawn over its siblings, so the held piece covers the other tiles in its
    // layer.
    EXPECT_EQ(piece->Owner()->SiblingIndex(), layer->ChildCount() - 1);
    Up();
    Frames(30);
    EXPECT_FALSE(HeldLook::IsRaised(*a));
    EXPECT_FALSE(HeldLook::IsRaised(*FindTile(9)));
}

}  // namespace
}  // namespace pf
