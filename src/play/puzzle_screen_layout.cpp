/*
 * Places, sizes and scales the parts of the puzzle screen to suit the canvas. LateUpdate compares
 * what the last pass was laid out for with the present values and runs Apply again on a
 * difference. Apply computes the layout into _layout first, and the menu, panel and hint steps
 * then read it from there. The hints come after the menu and the tray, because they are positioned
 * from where those two ended up. Parts are reached through handles, and one that is gone is passed
 * over.
 */
#include "play/puzzle_screen_layout.h"

#include <algorithm>

#include "board/board.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/linear_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "play/tile_dresser.h"
#include "shell/touch_target.h"

namespace pf {

namespace {

// The position is set last because it is measured from the anchors and the pivot. With anchors
// that coincide, sizeDelta is the size itself; with anchors apart, it is added to the span between
// them. A null target is ignored, so callers may pass a handle's Get() straight in.
void Place(RectTransform* rt, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 at) {
    if (!rt) return;
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(sizeDelta);
    rt->SetAnchoredPosition(at);
}

}  // namespace

void PuzzleScreenLayout::Start() {
    Apply();
}

// The comparisons are exact, so the values Apply stores must come from the same calls as those
// tested here. The members start at -1, which no real canvas size matches, so a canvas that was
// missing at Start is laid out on the first frame it exists.
void PuzzleScreenLayout::LateUpdate() {
    // A puzzle opened anew sets the tray tiles back to the player's size.
    if (RectTransform* c = canvas.Get();
        c &&
        (c->Size() != _laidOutFor || TileDresser::ChosenTraySlot() != _laidOutSlot ||
         TileDresser::TraySlotNow() != _layout.traySlot || TouchTarget::LeastSide(Tree()) != _laidOutLeast))
        Apply();
}

void PuzzleScreenLayout::Apply() {
    RectTransform* c = canvas.Get();
    if (!c) return;
    // The button's position is read on the first pass that has a canvas and put back on later
    // ones. Reading it again each time would adopt wherever the button had been moved to
    // meanwhile.
    if (!_tookHomes) {
        if (RectTransform* next = nextButton.Get()) _nextButtonHome = next->AnchoredPosition();
        _tookHomes = true;
    }
    // The inputs are remembered before the layout is computed from them, so LateUpdate tests the
    // very values this pass used.
    const Vec2 size = c->Size();
    _laidOutFor = size;
    _laidOutSlot = TileDresser::ChosenTraySlot();
    _laidOutLeast = TouchTarget::LeastSide(Tree());
    // The exit item is held apart from menuItems but takes up room in the menu too: five items and
    // an exit count as six.
    const int items = static_cast<int>(menuItems.size()) + (menuEnd ? 1 : 0);
    _layout = PuzzleLayout::For(size, items, _laidOutSlot, _laidOutLeast);
    // ResizeTray is given a factor, not a slot: a slot three quarters of TileDresser::TraySlot
    // gives 0.75.
    TileDresser::ResizeTray(Tree(), _layout.traySlot / TileDresser::TraySlot);
    const bool portrait = _layout.shape == PuzzleLayout::Shape::Portrait;
    PlaceMenu();
    PlacePanel();
    if (RectTransform* next = nextButton.Get()) next->SetAnchoredPosition(_nextButtonHome);

    // The in-game menu's card beside the menu column, or under the bar.
    if (RectTransform* card = settingMenu.Get()) {
        // This is the card's unscaled size. Shrinking goes into the owner's scale and leaves the
        // size delta alone, so repeated passes do not shrink the card further.
        const Vec2 cs = card->SizeDelta();
        if (portrait) {
            // Whole in a narrow or low window: smaller, inside its sides and under the bar.
            const float below = size.y - _layout.menu.height - 20 - CardMargin;
            // In a 600 × 800 canvas with a bar 120 high, 640 is left below the bar, so a 340 × 724
            // card gets 640 / 724, about 0.88. A card without a size keeps scale 1 instead of
            // dividing by zero.
            const float k = cs.x > 0 && cs.y > 0
                                ? std::min({1.0f, (size.x - 2 * CardMargin) / cs.x, below / cs.y})
                                : 1.0f;
            // The pivot is the centre, so half the scaled size keeps the edges inside. In that
            // example the centre lies 120 + 20 + 320 = 460 below the top, which leaves the card's
            // lower edge 20 above the window's bottom.
            Place(card, {0, 1}, {0, 1}, {0.5f, 0.5f}, cs,
                  {std::clamp(400.0f, CardMargin + cs.x * k * 0.5f, size.x - CardMargin - cs.x * k * 0.5f),
                   -(_layout.menu.height + 20 + cs.y * k * 0.5f)});
            card->Owner()->SetLocalScale({k, k, 1});
        } else {
            // Whole in a low canvas: smaller, and no higher than the window's top.
            const float k = cs.y > 0 ? std::min(1.0f, (size.y - 2 * CardMargin) / cs.y) : 1.0f;
            // The centre sits 120 above the middle unless the top would then pass the margin. For
            // a canvas 800 high and a card of 724 the limit is 400 - 20 - 362 = 18.
            const float y = std::min(120.0f, size.y * 0.5f - CardMargin - cs.y * k * 0.5f);
            Place(card, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, cs, {400, y});
            card->Owner()->SetLocalScale({k, k, 1});
        }
    }
    // The end-of-game card never larger than the window.
    if (RectTransform* card = gameEndFit.Get()) {
        // The tighter side decides and 1 is the ceiling: a 600 × 1000 window gives 560 / 760,
        // about 0.74.
        const float k =
            std::min({1.0f, (size.x - 40) / GameEndPanelSize.x, (size.y - 40) / GameEndPanelSize.y});
        card->Owner()->SetLocalScale({k, k, 1});
    }
    // The colour strip never wider than the window.
    if (RectTransform* strip = themePanel.Get())
        strip->SetSizeWithCurrentAnchors(Axis::Horizontal, std::min(1000.0f, size.x - 40));
    // The completion moves the controls off the nearest edge.
    if (RectTransform* out = menuOut.Get())
        Place(out, portrait ? Vec2{0.5f, 1} : Vec2{0, 0.5f}, portrait ? Vec2{0.5f, 1} : Vec2{0, 0.5f},
              {0.5f, 0.5f}, {0, 0},
              portrait ? Vec2{0, _layout.menu.height + 40} : Vec2{-_layout.menu.width - 40, 0});
    // Like menuOut, this is a bare point without size, set beyond the edge the panel lies on:
    // below the bottom in portrait, past the right side otherwise.
    if (RectTransform* out = panelOut.Get())
        Place(out, portrait ? Vec2{0.5f, 0} : Vec2{1, 0.5f}, portrait ? Vec2{0.5f, 0} : Vec2{1, 0.5f},
              {0.5f, 0.5f}, {0, 0},
              portrait ? Vec2{0, -_layout.panel.height - 80} : Vec2{_layout.panel.width + 80, 0});
    // PlaceHints measures the tray and the menu on screen, so it has to follow PlaceMenu and
    // PlacePanel.
    PlaceHints();

    // Created once and kept by handle; later passes only move and resize it.
    if (!_fitArea) {
        auto* area = RectTransform::Create(Tree(), "Board Fit", c->Owner());
        area->Owner()->SetSiblingIndex(0);
        _fitArea = area;
    }
    const Rect r = _layout.board;
    // Anchors and pivot are all at the bottom-left, so the layout's rectangle can be used without
    // conversion.
    Place(_fitArea.Get(), {0, 0}, {0, 0}, {0, 0}, r.Size(), r.Position());
    if (Board* b = board.Get()) b->fitArea = _fitArea;
}

// The hints beside the tray and beside the menu's buttons, in canvas units from the canvas's
// bottom-left.
void PuzzleScreenLayout::PlaceHints() {
    // Not tested for null: Apply is the caller and has already returned when there is no canvas.
    RectTransform* c = canvas.Get();
    const bool portrait = _layout.shape == PuzzleLayout::Shape::Portrait;
    const Rect canvasRect = c->LocalRect();
    // Two opposite corners are taken from world space into the canvas's own space. Subtracting the
    // canvas rectangle's origin then makes its bottom-left corner (0, 0), wherever its pivot is.
    auto local = [c, &canvasRect](const RectTransform* rt) {
        const Rect w = rt->WorldBounds();
        const Vec2 lo = c->Owner()->InverseTransformPoint({w.x, w.y, 0}).xy() - canvasRect.Position();
        const Vec2 hi = c->Owner()->InverseTransformPoint({w.x + w.width, w.y + w.height, 0}).xy() -
                        canvasRect.Position();
        return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    };
    const RectTransform* t = tray.Get();
    const RectTransform* m = menu.Get();
    RectTransform* close = hintsClose.Get();
    const Vec2 closeSize = close ? close->SizeDelta() : Vec2{0, 0};
    // The hints shrink to fit a narrow window, and in portrait to fit, with the close button,
    // between the strip and the bar.
    float k = std::min(1.0f, (canvasRect.width - 2 * HintGap) / HintSize.x);
    if (portrait && t && m) {
        // From the strip upwards come the tray hint, the close button and the menu hint, with a
        // gap around each: four gaps and two hints. With 400 between strip and bar and a button 80
        // high, 400 - 96 - 80 = 224 is left, and 224 / 340 gives a scale of about 0.66.
        const float room = local(m).y - (local(t).y + local(t).height) - 4 * HintGap - closeSize.y;
        k = std::min(k, room / (2 * HintSize.y));
    }
    // The room can come out negative in a very low window; the floor keeps the scale above zero,
    // so the hints are not mirrored.
    k = std::max(k, 0.1f);
    const Vec2 size = HintSize * k;
    const Vec2 half = size * 0.5f;
    auto placeHint = [&](RectTransform* hint, Vec2 at) {
        Place(hint, {0, 0}, {0, 0}, {0.5f, 0.5f}, HintSize, at);
        hint->Owner()->SetLocalScale({k, k, 1});
    };
    RectTransform* firstItem = menuItems.empty() ? nullptr : menuItems.front().Get();
    // The landscape hint is centred between the first and third items; with fewer than three items
    // the first stands for both.
    RectTransform* lastItem = menuItems.size() < 3 ? firstItem : menuItems[2].Get();
    if (RectTransform* hint = trayHint.Get(); hint && t) {
        const Rect r = local(t);
        placeHint(hint, portrait ? Vec2{canvasRect.width * 0.5f, r.y + r.height + HintGap + half.y}
                                 : Vec2{r.x - HintGap - half.x, r.Center().y});
    }
    // In portrait the hint's left edge lines up with the first item's, and the clamp then moves it
    // inwards if it would come nearer than HintGap to a side.
    if (RectTransform* hint = menuHint.Get(); hint && m && firstItem && lastItem) {
        const Rect bar = local(m), a = local(firstItem), b = local(lastItem);
        placeHint(hint,
                  portrait
                      ? Vec2{std::clamp(a.x + half.x, HintGap + half.x, canvasRect.width - HintGap - half.x),
                             bar.y - HintGap - half.y}
                      : Vec2{bar.x + bar.width + HintGap + half.x, (a.Center().y + b.Center().y) * 0.5f});
    }
    // Landscape: low in the middle of the board; portrait: above the tray hint, off the strip.
    if (close && t) {
        const Rect r = local(t);
        const Vec2 at =
            portrait
                ? Vec2{canvasRect.width * 0.5f, r.y + r.height + 2 * HintGap + size.y + closeSize.y * 0.5f}
                : Vec2{(_layout.menu.width + _layout.panel.x) * 0.5f, 150 + closeSize.y * 0.5f};
        Place(close, {0, 0}, {0, 0}, {0.5f, 0.5f}, closeSize, at);
        // The button has a scale of its own, from the width alone, because k above is for the
        // hints.
        const float kc =
            closeSize.x > 0 ? std::min(1.0f, (canvasRect.width - 2 * HintGap) / closeSize.x) : 1.0f;
        close->Owner()->SetLocalScale({kc, kc, 1});
    }
}

void PuzzleScreenLayout::PlaceMenu() {
    RectTransform* m = menu.Get();
    if (!m) return;
    m->Owner()->SetActive(true);
    const PuzzleLayout& l = _layout;
    const bool bar = l.shape == PuzzleLayout::Shape::Portrait;
    if (bar) {
        Place(m, {0, 1}, {1, 1}, {0.5f, 1}, {0, l.menu.height}, {0, 0});
        m->Owner()->SetLocalScale({1, 1, 1});
    } else {
        // A low canvas gets the column as laid out for its own height, scaled down to fit.
        const float h = l.menu.height, k = l.columnScale;
        // The stretched height is enlarged first so that scaling brings it back. With h = 900 and
        // k = 0.75 the delta is 1200 - 900 = 300, and 1200 × 0.75 fills the 900 again.
        Place(m, {0, 0}, {0, 1}, {0, 0.5f}, {l.menu.width / k, h / k - h}, {0, 0});
        m->Owner()->SetLocalScale({k, k, 1});
    }
    // The bar's rows from the top, each from its left end; the column from its top.
    const float scale = l.itemScale;
    // MenuEdge is the distance to the centre of a full-size item. A smaller item moves out by half
    // of what it lost, so its outer side keeps the same margin.
    const float edge = PuzzleLayout::MenuEdge - PuzzleLayout::ItemSize * 0.5f * (1 - scale);
    const float rowStep = PuzzleLayout::ItemSize * scale + 2 * PuzzleLayout::ItemGap;
    // Centres the block of rows in the bar. Two rows 100 apart in a bar 240 high lie at -70 and
    // -170, each 70 from its nearer edge.
    const float firstRow = -(l.menu.height - static_cast<float>(l.menuRows - 1) * rowStep) * 0.5f;
    auto rowY = [&](int row) { return firstRow - static_cast<float>(row) * rowStep; };
    int i = 0;
    for (auto& h : menuItems) {
        RectTransform* item = h.Get();
        // i is not advanced for an item that is gone, so the next one closes up the space.
        if (!item) continue;
        const Vec2 s = item->SizeDelta();
        // With four items to a row, the sixth (i = 5) goes to row 1, column 1. Zero per row means
        // a single line and avoids the division.
        const int row = l.itemsPerRow > 0 ? i / l.itemsPerRow : 0;
        const int col = l.itemsPerRow > 0 ? i % l.itemsPerRow : i;
        if (bar)
            Place(item, {0, 1}, {0, 1}, {0.5f, 0.5f}, s,
                  {edge + static_cast<float>(col) * l.itemStep, rowY(row)});
        else
            Place(item, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, s,
                  {0, -(PuzzleLayout::MenuEdge + static_cast<float>(i) * PuzzleLayout::ItemStep)});
        item->Owner()->SetLocalScale({scale, scale, 1});
        ++i;
    }
    if (RectTransform* end = menuEnd.Get()) {
        end->Owner()->SetLocalScale({scale, scale, 1});
        const Vec2 s = end->SizeDelta();
        if (bar)
            Place(end, {1, 1}, {1, 1}, {0.5f, 0.5f}, s, {-edge, rowY(l.menuRows - 1)});
        else
            Place(end, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, s, {0, PuzzleLayout::MenuEdge});
    }
}

void PuzzleScreenLayout::PlacePanel() {
    RectTransform* p = panel.Get();
    if (!p) return;
    const PuzzleLayout& l = _layout;
    const bool strip = l.TrayAlongTheBottom();
    ScrollRect* scroll = trayScroll.Get();
    RectTransform* content = trayContent.Get();
    LinearLayoutGroup* list = trayList.Get();
    ContentSizeFitter* fitter = trayFitter.Get();
    // The panel as a column flush with the right edge, or a strip along the bottom; the tray and
    // the banner inside it where the layout puts them.
    if (strip)
        Place(p, {0, 0}, {1, 0}, {0.5f, 0}, {0, l.panel.height}, {0, 0});
    else
        Place(p, {1, 0}, {1, 1}, {1, 0.5f}, {l.panel.width, 0}, {0, 0});
    // The layout's rectangles are in canvas units, while these parts are anchored to the panel's
    // bottom-left, so the panel's position is taken off.
    auto inPanel = [&l](RectTransform* rt, const Rect& r) {
        Place(rt, {0, 0}, {0, 0}, {0.5f, 0.5f}, r.Size(), r.Center() - l.panel.Position());
    };
    inPanel(tray.Get(), l.tray);
    inPanel(banner.Get(), l.banner);
    // Read before the scroll flags change below, because the content's placing at the end also
    // depends on whether the tray has turned.
    const bool wasStrip = scroll && scroll->horizontal && !scroll->vertical;
    // A wheel notch moves the list on by one slot, whatever its size.
    if (scroll) scroll->wheelStep = l.traySlot + PuzzleLayout::TraySpacing;
    // Movement left over from the old direction is stopped before the axes are swapped.
    if (scroll && wasStrip != strip) {
        scroll->StopMovement();
        scroll->horizontal = strip;
        scroll->vertical = !strip;
    }
    if (list) {
        list->SetPrimaryAxis(strip ? Axis::Horizontal : Axis::Vertical);
        list->SetChildAlignment(strip ? TextAnchor::MiddleLeft : TextAnchor::UpperCenter);
        const int pad = static_cast<int>(PuzzleLayout::TrayPadding);
        list->SetPadding(strip ? RectOffset{pad, pad, 0, 0} : RectOffset{0, 0, pad, pad});
    }
    // The content grows with its tiles along the scrolling direction only; across it, the anchors
    // decide.
    if (fitter) {
        fitter->SetHorizontalFit(strip ? ContentSizeFitter::Fit::PreferredSize
                                       : ContentSizeFitter::Fit::Unconstrained);
        fitter->SetVerticalFit(strip ? ContentSizeFitter::Fit::Unconstrained
                                     : ContentSizeFitter::Fit::PreferredSize);
    }
    // Placing sets the position back to zero and so scrolls the tray to its start. It is done only
    // the first time and when the tray turns, so that an ordinary resize keeps the player's place.
    if (content && (!_placedContent || wasStrip != strip)) {
        _placedContent = true;
        if (strip)
            Place(content, {0, 0}, {0, 1}, {0, 0.5f}, {content->SizeDelta().x, 0}, {0, 0});
        else
            Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, content->SizeDelta().y}, {0, 0});
    }
}

}  // namespace pf
