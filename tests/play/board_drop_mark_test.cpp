#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/level_data.h"
#include "platform/draw_list.h"
#include "platform/ui/focus_system.h"
#include "platform/ui/ui_draw_context.h"
#include "play/board_drop_mark.h"
#include "play/board_focus.h"
#include "play/main_screen_fixture.h"
#include "play/tray_focus.h"
#include "shell/accessibility.h"
#include "state/accessibility_settings.h"
#include "state/const.h"

namespace pf {
namespace {

// The mark of where a tile or piece held by keys would land, read from the quads it draws on
// the real puzzle screen (35 tiles: 5 rows of 7).
class BoardDropMarkTest : public ::testing::Test, protected test::MainScreen {
protected:
    void SetUp() override {
        // Saved: tiles 0, 1 and 7 joined at home, an L at (0, 4), (1, 4) and (0, 3).
        Select(Difficulty::Puzzle35, false);
        LevelData stored;
        stored.pieces.push_back({{{0, 0, 4}, {1, 1, 4}, {7, 0, 3}}, false});
        Prefs::SetCurrentStatus(Const::STATUS_INPROGRESS);
        Prefs::SetCurrentProgress(stored.ToJson());
        OpenSelected();
        mark = engine.Tree().FindObjectsOfType<BoardDropMark>().at(0);
        board = engine.Tree().FindObjectsOfType<BoardFocus>().at(0);
    }
    void Key(pf::Key key) {
        InputEvent e;
        e.kind = InputEvent::Kind::Key;
        e.key = key;
        engine.GetInput().Inject(e);
        Frames(3);
    }
    // The cursor from the middle of the board (3, 2) to the cell.
    void CursorTo(int x, int y) {
        FocusSystem::Find(engine.Tree())->Focus(board);
        Frames(1);
        for (int i = 3; i > x; --i) Key(pf::Key::Left);
        for (int i = 3; i < x; ++i) Key(pf::Key::Right);
        for (int i = 2; i < y; ++i) Key(pf::Key::Up);
        for (int i = 2; i > y; --i) Key(pf::Key::Down);
        ASSERT_EQ(board->Cursor(), (Vec2{static_cast<float>(x), static_cast<float>(y)}));
    }
    std::vector<DrawQuad> Quads() const {
        DrawList list;
        UiDrawContext draw;
        draw.list = &list;
        mark->Draw(draw);
        return list.Quads();
    }
    // The colour of the topmost quad of the mark over the world point; none: alpha 0.
    Color At(const std::vector<DrawQuad>& quads, Vec2 p) const {
        Color got{0, 0, 0, 0};
        for (const DrawQuad& q : quads) {
            float x0 = q.corners[0].x, x1 = x0, y0 = q.corners[0].y, y1 = y0;
            for (Vec2 c : q.corners) {
                x0 = std::min(x0, c.x);
                x1 = std::max(x1, c.x);
                y0 = std::min(y0, c.y);
                y1 = std::max(y1, c.y);
            }
            if (p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1) got = q.color;
        }
        return got;
    }
    Rect Cell(int x, int y) const { return board->CellRect(x, y); }

    BoardDropMark* mark = nullptr;
    BoardFocus* board = nullptr;
};

constexpr float Inside = 0.5f;  // world units inside an edge: in the outermost band

TEST_F(BoardDropMarkTest, OutlinesTheHeldTilesCellUntilItIsDropped) {
    EXPECT_TRUE(Quads().empty()) << "nothing held";
    CursorTo(2, 1);
    FocusSystem::Find(engine.Tree())->Focus(engine.Tree().FindObjectsOfType<TrayFocus>().at(0));
    Frames(1);
    Key(pf::Key::Enter);  // lifts the focused tray tile onto the cursor's cell
    ASSERT_TRUE(board->Holds());
    auto quads = Quads();
    const Rect r = Cell(2, 1);
    const Color light = BoardDropMark::Plain[0].color;
    for (float t : {0.02f, 0.5f, 0.98f}) {
        EXPECT_EQ(At(quads, {r.x + r.width * t, r.y + Inside}), light) << t;
        EXPECT_EQ(At(quads, {r.x + r.width * t, r.y + r.height - Inside}), light) << t;
        EXPECT_EQ(At(quads, {r.x + Inside, r.y + r.height * t}), light) << t;
        EXPECT_EQ(At(quads, {r.x + r.width - Inside, r.y + r.height * t}), light) << t;
    }
    EXPECT_EQ(At(quads, r.Center()).a, 0) << "the held tile shows through";
    EXPECT_EQ(At(quads, {r.x - Inside, r.Center().y}).a, 0) << "nothing outside the cell";
    // The mark goes with the cursor, and with the drop.
    Key(pf::Key::Right);
    quads = Quads();
    EXPECT_EQ(At(quads, {r.x + Inside, r.Center().y}).a, 0);
    EXPECT_EQ(At(quads, {Cell(3, 1).x + Inside, r.Center().y}), light);
    Key(pf::Key::Enter);
    Frames(30);
    EXPECT_FALSE(board->Holds());
    EXPECT_TRUE(Quads().empty());
}

// An L of three joined tiles: the outline runs round its outside, closed at every corner (the
// inner one too), never over the joins between its cells nor over the cell the L leaves out;
// with high-contrast outlines the outermost band turns dark at once.
TEST_F(BoardDropMarkTest, OutlinesAHeldPieceRoundItsOutsideOnly) {
    ASSERT_TRUE(FindTile(7)->piece);
    CursorTo(0, 3);
    Key(pf::Key::Enter);
    Key(pf::Key::Right);  // the L now covers (1, 4), (2, 4) and (1, 3)
    ASSERT_TRUE(board->Holds());
    std::vector<Vec2> cells = board->DropCells();
    std::sort(cells.begin(), cells.end(), [](Vec2 a, Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    ASSERT_EQ(cells, (std::vector<Vec2>{{1, 3}, {1, 4}, {2, 4}}));

    for (bool strong : {false, true}) {
        AccessibilitySettings settings;
        settings.highContrast = strong;
        Accessibility::Apply(engine, settings);
        const Color outer = strong ? BoardDropMark::Strong[0].color : BoardDropMark::Plain[0].color;
        const auto quads = Quads();
        const Rect a = Cell(1, 4), b = Cell(2, 4), c = Cell(1, 3), gap = Cell(2, 3);
        // Round the outside, corners included.
        const std::vector<Vec2> outline{
            {a.x + Inside, a.y + a.height - Inside},            // top-left corner
            {b.x + b.width - Inside, b.y + b.height - Inside},  // top-right corner
            {b.x + b.width - Inside, b.y + Inside},             // the right end's bottom corner
            {b.x + b.width * 0.5f, b.y + Inside},               // under the right cell
            {b.x + Inside, b.y + Inside},                       // from the inner corner
            {a.x + a.width - Inside, a.y + Inside},             // the inner corner
            {c.x + c.width - Inside, c.y + c.height * 0.5f},    // right of the foot
            {c.x + c.width - Inside, c.y + Inside},             // the foot's corner
            {c.x + Inside, c.y + Inside},                       // bottom-left corner
            {c.x + Inside, c.y + c.height - 0.25f},             // along the left, at the join
            {a.x + a.width - 0.25f, a.y + a.height - Inside},   // along the top, at the join
        };
        // Cells side by side meet edge to edge.
        EXPECT_NEAR(a.x + a.width, b.x, 0.01f);
        EXPECT_NEAR(c.y + c.height, a.y, 0.01f);
        for (Vec2 p : outline) EXPECT_EQ(At(quads, p), outer) << strong << " " << p.x << "," << p.y;
        // Not on the joins between its cells, not on the cell it leaves out, not over its middle.
        const float deep = a.width * 0.2f;
        EXPECT_EQ(At(quads, {a.x + a.width, a.y + a.height * 0.5f}).a, 0) << strong;
        EXPECT_EQ(At(quads, {a.x + a.width * 0.5f, a.y}).a, 0) << strong;
        EXPECT_EQ(At(quads, {gap.x + Inside, gap.y + gap.height - Inside}).a, 0) << strong;
        EXPECT_EQ(At(quads, gap.Center()).a, 0) << strong;
        EXPECT_EQ(At(quads, {a.x + deep, a.y + deep}).a, 0) << strong;
    }
}

}  // namespace
}  // namespace pf
