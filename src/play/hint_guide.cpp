/*
 * Chooses a loose tile and marks both the tile and its home cell with pulsing gold outlines. Show
 * gathers tiles from the tray and the board, lets Pick choose, brings the choice into view and
 * starts a countdown. Update runs the countdown, pulses the outlines and ends the hint through
 * Clear. The time in _left decides whether a hint counts as showing, which in turn decides whether
 * the next Show moves on to another tile.
 */
#include "play/hint_guide.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "board/board.h"
#include "board/mono_utils.h"
#include "board/tile.h"
#include "board/zoom_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_system.h"
#include "play/tray_focus.h"

namespace pf {

namespace {

// The outline's stroke and the top tab, as parts of the cell.
constexpr float StrokePart = 0.06f;
constexpr float TabPart = 0.28f;

enum Rank { NextToPlaced, Corner, Edge, Any };

// A placed tile counts as a neighbour when it shares a side; a diagonal one is 2 away and does
// not. With nothing placed on a board of 4 columns and 3 rows, home (3, 0) is a corner, (3, 1) an
// edge and (1, 1) neither.
Rank RankOf(int col, int row, Vec2 home, const std::vector<Vec2>& placed) {
    for (Vec2 p : placed)
        if (std::fabs(p.x - home.x) + std::fabs(p.y - home.y) == 1) return NextToPlaced;
    const bool side = home.x == 0 || home.x == static_cast<float>(col - 1);
    const bool end = home.y == 0 || home.y == static_cast<float>(row - 1);
    if (side && end) return Corner;
    if (side || end) return Edge;
    return Any;
}

// A tile lying on its home cell but turned is still loose and can be hinted.
bool IsPlaced(const Tile& t) {
    return t.position == t.finalPosition && t.QuarterTurns() == 0;
}

}  // namespace

// Sorts the loose tiles by rank and takes the first, or the one after current. If tiles 7, 4 and 9
// rank as edge, corner and next to placed, the order is 9, 4, 7: current 4 gives 7, and current 7
// wraps round to 9. A current tile that is no longer loose is ignored, and a sole loose tile is
// given again.
std::optional<int> HintGuide::Pick(int col, int row, const std::vector<Loose>& loose,
                                   const std::vector<Vec2>& placed, std::optional<int> current) {
    if (loose.empty()) return std::nullopt;
    std::vector<std::pair<Rank, int>> order;  // rank, tile; stable in the order given
    for (const Loose& l : loose) order.emplace_back(RankOf(col, row, l.home, placed), l.tile);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (current) {
        auto it =
            std::find_if(order.begin(), order.end(), [&](const auto& e) { return e.second == *current; });
        if (it != order.end()) return (std::next(it) == order.end() ? order.front() : *std::next(it)).second;
    }
    return order.front().second;
}

std::optional<int> HintGuide::Show() {
    Board* b = board.Get();
    MonoUtils* mono = MonoUtils::instance.Get();
    if (!b || !mono) return std::nullopt;
    std::vector<Loose> loose;
    std::vector<Vec2> placed;
    std::vector<Tile*> candidates;
    // The tray's shown tiles first, in tray order, then the board's loose ones.
    if (GameObject* content = mono->TrayContent())
        for (GameObject* child : content->Children())
            if (Tile* t = child->GetComponent<Tile>(); t && child->ActiveSelf() && !child->IsDestroyed()) {
                loose.push_back({t->tileIndex, t->finalPosition});
                candidates.push_back(t);
            }
    for (const Handle<Tile>& h : b->boardTiles) {
        Tile* t = h.Get();
        if (!t) continue;
        if (IsPlaced(*t)) {
            placed.push_back(t->finalPosition);
        } else {
            loose.push_back({t->tileIndex, t->finalPosition});
            candidates.push_back(t);
        }
    }
    // Showing has to be read before Clear resets it, or a second press would start again from the
    // first tile in the order.
    const std::optional<int> pick = Pick(b->col, b->row, loose, placed, Showing());
    Clear();
    if (!pick) return std::nullopt;
    // The pick comes from loose, which is filled in step with candidates, so the search always
    // finds its tile.
    Tile* tile =
        *std::find_if(candidates.begin(), candidates.end(), [&](Tile* t) { return t->tileIndex == *pick; });

    if (GameObject* content = mono->TrayContent(); content && tile->Owner()->Parent() == content)
        if (ScrollRect* tray = mono->scrollRect.Get()) {
            CentreInTray(*tray, *tile->Owner());
            // The keys go on from the hinted tile; a first key would otherwise scroll back to the
            // tray's first tile as the tray takes the focus.
            if (auto* focus = tray->Owner()->GetComponent<TrayFocus>()) focus->Show(*tile);
        }
    const float size = b->tileSize;
    const std::size_t index = static_cast<std::size_t>(tile->tileIndex);
    // A negative index becomes a huge one in the cast and fails this check too; the tile is then
    // outlined without its cell.
    if (GameObject* layer = mono->tileRegion.Get(); layer && index < b->tileRects.size())
        _cellOutline = Outline(layer, b->tileRects[index].Center(), size);
    if (GameObject* cell = _cellOutline.Get()) KeepOnBoard(*b, *cell);
    _tileOutline = Outline(tile->Owner(), {0, 0}, size);
    // Outline anchors to the parent's lower left, which suits the cell; on the tile the zero
    // offset must count from the middle.
    if (auto* rt = _tileOutline->GetComponent<RectTransform>()) rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    _tile = tile;
    _showing = tile->tileIndex;
    _cell = tile->finalPosition;
    _left = ShowSeconds;
    return _showing;
}

// Measured in the world, so the view's pivot (the column's centre, the strip's) does not matter;
// the content is kept within its ends by the scroll view's own measure, so that nothing springs
// back afterwards.
void HintGuide::CentreInTray(ScrollRect& tray, GameObject& child) {
    RectTransform* view = tray.ViewRect();
    RectTransform* content = tray.content.Get();
    auto* rect = child.GetComponent<RectTransform>();
    if (!view || !content || !rect || !content->Owner()->Parent()) return;
    // Pending layout changes are carried out first, since the bounds read below would otherwise be
    // out of date.
    if (UiSystem* ui = UiSystem::Find(tray.Tree()); ui && ui->LayoutDirty()) ui->ForceLayout();
    const Vec2 to = view->WorldBounds().Center();
    const Vec2 from = rect->WorldBounds().Center();
    const Vec3 scale = content->Owner()->Parent()->LossyScale();
    Vec2 delta;
    // The distance is in world units but the content moves in its parent's: 120 at a scale of 2 is
    // a move of 60. A zero scale is passed over, as it cannot be divided by.
    if (tray.vertical && scale.y != 0)
        delta.y = (to.y - from.y) / scale.y;
    else if (tray.horizontal && scale.x != 0)
        delta.x = (to.x - from.x) / scale.x;
    delta += tray.CalculateOffset(delta);
    tray.StopMovement();
    content->SetAnchoredPosition(content->AnchoredPosition() + delta);
}

// A zoomed board shows only part of itself: it pans so that the outlined cell is in its frame,
// as it does for the keyboard's cursor.
void HintGuide::KeepOnBoard(const Board& b, GameObject& cell) {
    ZoomManager* zoom = ZoomManager::instance.Get();
    auto* rt = cell.GetComponent<RectTransform>();
    if (!zoom || !rt || zoom->zoom <= 1) return;
    const Rect r = rt->WorldBounds();
    const Vec3 corner = b.bottomLeftCorner;
    // Gives the smallest move that brings a span into the frame. With a frame from 0 to 100, a
    // cell from 90 to 110 moves by -10, one from -5 to 15 by 5, and one already inside by 0.
    auto shift = [](float lo, float size, float frameLo, float frameSize) {
        if (lo < frameLo) return frameLo - lo;
        if (lo + size > frameLo + frameSize) return frameLo + frameSize - (lo + size);
        return 0.0f;
    };
    const Vec3 move{shift(r.x, r.width, corner.x, b.worldWidth),
                    shift(r.y, r.height, corner.y, b.worldHeight), 0};
    if (move.x == 0 && move.y == 0) return;
    for (auto& t : zoom->transforms)
        if (GameObject* o = t.Get()) o->SetPosition(o->Position() + move);
}

// Builds a square of four bars around centre; Clear removes it later. At size 100 the stroke is 6
// and the tab reaches from 50 to 62 above the middle, so it stands outside the square. At size 50
// the stroke is held at 4 rather than 3.
GameObject* HintGuide::Outline(GameObject* parent, Vec2 centre, float size) {
    SceneTree& tree = Tree();
    auto* root = RectTransform::Create(tree, "Hint Outline", parent);
    root->SetAnchors({0, 0}, {0, 0});
    root->SetPivot({0.5f, 0.5f});
    root->SetSizeDelta({size, size});
    root->SetAnchoredPosition(centre);
    const float stroke = std::max(4.0f, size * StrokePart);
    auto bar = [&](Vec2 at, Vec2 extent) {
        auto* rt = RectTransform::Create(tree, "Bar", root->Owner());
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta(extent);
        rt->SetAnchoredPosition(at);
        auto* image = rt->Owner()->AddComponent<Image>();
        image->color = Gold;
        // The outline lies over the tile, so it must let presses through to it.
        image->raycastTarget = false;
    };
    const float h = size * 0.5f;
    bar({0, h - stroke * 0.5f}, {size, stroke});
    bar({0, -h + stroke * 0.5f}, {size, stroke});
    // The sides between the top and bottom bars, so no corner is drawn twice.
    bar({-h + stroke * 0.5f, 0}, {stroke, size - 2 * stroke});
    bar({h - stroke * 0.5f, 0}, {stroke, size - 2 * stroke});
    // Which way up: a tab on the top edge, turning with the tile it sits on.
    if (rotation) bar({0, h + stroke}, {size * TabPart, stroke * 2});
    root->Owner()->SetAsLastSibling();
    return root->Owner();
}

std::optional<int> HintGuide::Showing() const {
    return _left > 0 ? _showing : std::nullopt;
}

std::optional<Vec2> HintGuide::ShowingCell() const {
    return Showing() ? std::optional<Vec2>(_cell) : std::nullopt;
}

void HintGuide::Update() {
    if (_left <= 0) return;
    _left -= GetEngine().GetTime().DeltaTime();
    if (_left <= 0) {
        Clear();
        return;
    }
    const float t = ShowSeconds - _left;
    // The opacity swings between 1 and 0.2: full at the start, faintest after 0.25 seconds and
    // full again at 0.5, which makes four pulses in two seconds.
    const float alpha = 0.6f + 0.4f * std::cos(t * 2 * std::numbers::pi_v<float> / PulsePeriod);
    for (const Handle<GameObject>& outline : {_cellOutline, _tileOutline})
        if (GameObject* o = outline.Get())
            for (GameObject* bar : o->Children())
                if (auto* image = bar->GetComponent<Image>()) image->color = Gold.WithAlpha(alpha);
}

void HintGuide::Clear() {
    for (Handle<GameObject>* outline : {&_cellOutline, &_tileOutline}) {
        if (GameObject* o = outline->Get()) Tree().Destroy(o);
        *outline = {};
    }
    _tile = {};
    _showing.reset();
    _left = 0;
}

void HintGuide::OnDestroy() {
    Release(this);
}

}  // namespace pf
