#include "play/puzzle_screen_layout.h"

#include <algorithm>

#include "board/board.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/linear_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "play/game_view_scaler.h"

namespace pf {

namespace {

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

void PuzzleScreenLayout::LateUpdate() {
    if (RectTransform* c = canvas.Get(); c && c->Size() != _laidOutFor) Apply();
}

void PuzzleScreenLayout::Apply() {
    RectTransform* c = canvas.Get();
    if (!c) return;
    if (!_tookHomes) {
        if (RectTransform* next = nextButton.Get()) _nextButtonHome = next->AnchoredPosition();
        _tookHomes = true;
    }
    const Vec2 size = c->Size();
    _laidOutFor = size;
    _layout = PuzzleLayout::For(size);
    const bool portrait = _layout.shape == PuzzleLayout::Shape::Portrait;
    PlaceMenu(portrait);
    PlacePanel(portrait);
    if (RectTransform* next = nextButton.Get()) next->SetAnchoredPosition(_nextButtonHome);

    // The in-game menu's card beside the menu column, or under the bar.
    if (RectTransform* card = settingMenu.Get()) {
        if (portrait)
            Place(card, {0, 1}, {0, 1}, {0.5f, 0.5f}, card->SizeDelta(),
                  {std::min(400.0f, size.x * 0.5f),
                   -(PuzzleLayout::BarHeight + 20 + card->SizeDelta().y * 0.5f)});
        else {
            // Whole in a low canvas: smaller, and no higher than the window's top.
            const Vec2 cs = card->SizeDelta();
            const float k = cs.y > 0 ? std::min(1.0f, (size.y - 2 * CardMargin) / cs.y) : 1.0f;
            const float y = std::min(120.0f, size.y * 0.5f - CardMargin - cs.y * k * 0.5f);
            Place(card, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, cs, {400, y});
            card->Owner()->SetLocalScale({k, k, 1});
        }
    }
    // The end-of-game card never larger than the window.
    if (RectTransform* card = gameEndFit.Get()) {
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
              portrait ? Vec2{0, PuzzleLayout::BarHeight + 40} : Vec2{-PuzzleLayout::MenuWidth - 40, 0});
    if (RectTransform* out = panelOut.Get())
        Place(out, portrait ? Vec2{0.5f, 0} : Vec2{1, 0.5f}, portrait ? Vec2{0.5f, 0} : Vec2{1, 0.5f},
              {0.5f, 0.5f}, {0, 0},
              portrait ? Vec2{0, -PuzzleLayout::StripHeight - 80} : Vec2{PuzzleLayout::PanelWidth + 80, 0});

    // The hints beside the tray and beside the menu's buttons, where those stand once placed
    // (the design's bands move them); in canvas units from the canvas's bottom-left.
    auto placeHints = [this, c, portrait] {
        const Rect canvasRect = c->LocalRect();
        auto local = [c, &canvasRect](const RectTransform* rt) {
            const Rect w = rt->WorldBounds();
            const Vec2 lo = c->Owner()->InverseTransformPoint({w.x, w.y, 0}).xy() - canvasRect.Position();
            const Vec2 hi = c->Owner()->InverseTransformPoint({w.x + w.width, w.y + w.height, 0}).xy() -
                            canvasRect.Position();
            return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        };
        const Vec2 half = HintSize * 0.5f;
        const RectTransform* p = panel.Get();
        const RectTransform* m = menu.Get();
        RectTransform* firstItem = menuItems.empty() ? nullptr : menuItems.front().Get();
        RectTransform* lastItem = menuItems.size() < 3 ? firstItem : menuItems[2].Get();
        if (RectTransform* hint = trayHint.Get(); hint && p) {
            const Rect r = local(p);
            const Vec2 at = portrait ? Vec2{r.Center().x, r.y + r.height + HintGap + half.y}
                                     : Vec2{r.x - HintGap - half.x, r.Center().y};
            Place(hint, {0, 0}, {0, 0}, {0.5f, 0.5f}, HintSize, at);
        }
        if (RectTransform* hint = menuHint.Get(); hint && m && firstItem && lastItem) {
            const Rect bar = local(m), a = local(firstItem), b = local(lastItem);
            const Vec2 at =
                portrait ? Vec2{std::max(a.x, HintGap) + half.x, bar.y - HintGap - half.y}
                         : Vec2{bar.x + bar.width + HintGap + half.x, (a.Center().y + b.Center().y) * 0.5f};
            Place(hint, {0, 0}, {0, 0}, {0.5f, 0.5f}, HintSize, at);
        }
        // Landscape: low in the middle of the board; portrait: above the tray hint, off the strip.
        if (RectTransform* close = hintsClose.Get(); close && p) {
            const Vec2 s = close->SizeDelta();
            const Rect r = local(p);
            const Vec2 at = portrait ? Vec2{canvasRect.width * 0.5f,
                                            r.y + r.height + 2 * HintGap + HintSize.y + s.y * 0.5f}
                                     : Vec2{canvasRect.width * 0.5f, 150 + s.y * 0.5f};
            Place(close, {0, 0}, {0, 0}, {0.5f, 0.5f}, s, at);
        }
    };

    Board* b = board.Get();
    if (_layout.shape == PuzzleLayout::Shape::Design) {
        // The phone design: its own fit beside the columns, and the aspect bands on top.
        if (b) b->fitArea.Reset();
        if (GameViewScaler* s = scaler.Get()) {
            const Engine& engine = GetEngine();
            s->Apply(static_cast<double>(engine.ScreenHeight()) / static_cast<double>(engine.ScreenWidth()));
        }
        placeHints();
        return;
    }
    placeHints();
    if (GameViewScaler* s = scaler.Get()) s->ClearBoardShift();
    if (!_fitArea) {
        auto* area = RectTransform::Create(Tree(), "Board Fit", c->Owner());
        area->Owner()->SetSiblingIndex(0);
        _fitArea = area;
    }
    const Rect r = _layout.board;
    Place(_fitArea.Get(), {0, 0}, {0, 0}, {0, 0}, r.Size(), r.Position());
    if (b) b->fitArea = _fitArea;
}

void PuzzleScreenLayout::PlaceMenu(bool bar) {
    RectTransform* m = menu.Get();
    if (!m) return;
    m->Owner()->SetActive(true);
    if (bar) {
        Place(m, {0, 1}, {1, 1}, {0.5f, 1}, {0, PuzzleLayout::BarHeight}, {0, 0});
        m->Owner()->SetLocalScale({1, 1, 1});
    } else {
        // A low canvas gets the column as laid out for its own height, scaled down to fit.
        const float h = _laidOutFor.y;
        const float k = h > 0 ? std::min(1.0f, h / PuzzleLayout::MenuColumnHeight) : 1.0f;
        Place(m, {0, 0}, {0, 1}, {0, 0.5f}, {PuzzleLayout::MenuWidth, h / k - h}, {0, 0});
        m->Owner()->SetLocalScale({k, k, 1});
    }
    // A bar too short for every item a full step apart closes them up, and shrinks them so
    // that none overlaps its neighbour.
    float step = ItemStep;
    float scale = 1;
    if (bar && !menuItems.empty()) {
        const float length = canvas ? canvas->Size().x : 0;
        const float slots = static_cast<float>(menuItems.size() + (menuEnd ? 1 : 0) - 1);
        float largest = 0;
        for (auto& h : menuItems)
            if (RectTransform* item = h.Get()) largest = std::max(largest, item->SizeDelta().x);
        if (slots > 0 && length > 0) step = std::min(ItemStep, (length - 2 * MenuEdge) / slots);
        if (largest > 0) scale = std::clamp((step - ItemGap) / largest, 0.1f, 1.0f);
    }
    float along = MenuEdge;
    for (auto& h : menuItems) {
        RectTransform* item = h.Get();
        if (!item) continue;
        const Vec2 s = item->SizeDelta();
        if (bar)
            Place(item, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, s, {along, 0});
        else
            Place(item, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, s, {0, -along});
        item->Owner()->SetLocalScale({scale, scale, 1});
        along += step;
    }
    if (RectTransform* end = menuEnd.Get()) {
        end->Owner()->SetLocalScale({scale, scale, 1});
        const Vec2 s = end->SizeDelta();
        if (bar)
            Place(end, {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, s, {-70, 0});
        else
            Place(end, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, s, {0, 70});
    }
}

void PuzzleScreenLayout::PlacePanel(bool strip) {
    RectTransform* p = panel.Get();
    if (!p) return;
    ScrollRect* scroll = trayScroll.Get();
    RectTransform* content = trayContent.Get();
    LinearLayoutGroup* list = trayList.Get();
    ContentSizeFitter* fitter = trayFitter.Get();
    if (strip) {
        Place(p, {0, 0}, {1, 0}, {0.5f, 0}, {0, PuzzleLayout::StripHeight}, {0, 0});
        const float side = BannerWidth + 22 + BannerGap;  // the banner's 14 from the edge, the tray's 8
        Place(tray.Get(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-side, -16}, {-side * 0.5f + 8, 0});
        Place(banner.Get(), {1, 0}, {1, 1}, {0.5f, 0.5f}, {BannerWidth, -28},
              {-(BannerWidth * 0.5f + 14), 0});
    } else {
        Place(p, {1, 0}, {1, 1}, {1, 0.5f}, {PuzzleLayout::PanelWidth, 0}, {0, 0});
        const float below = BannerHeight + 22 + BannerGap;
        Place(tray.Get(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-16, -below}, {0, below * 0.5f - 8});
        Place(banner.Get(), {0, 0}, {1, 0}, {0.5f, 0.5f}, {-24, BannerHeight}, {0, BannerHeight * 0.5f + 14});
    }
    const bool wasStrip = scroll && scroll->horizontal && !scroll->vertical;
    if (scroll && wasStrip != strip) {
        scroll->StopMovement();
        scroll->horizontal = strip;
        scroll->vertical = !strip;
    }
    if (list) {
        list->SetPrimaryAxis(strip ? Axis::Horizontal : Axis::Vertical);
        list->SetChildAlignment(strip ? TextAnchor::MiddleLeft : TextAnchor::UpperCenter);
        list->SetPadding(strip ? RectOffset{14, 14, 0, 0} : RectOffset{0, 0, 14, 14});
    }
    if (fitter) {
        fitter->SetHorizontalFit(strip ? ContentSizeFitter::Fit::PreferredSize
                                       : ContentSizeFitter::Fit::Unconstrained);
        fitter->SetVerticalFit(strip ? ContentSizeFitter::Fit::Unconstrained
                                     : ContentSizeFitter::Fit::PreferredSize);
    }
    if (content && (!_placedContent || wasStrip != strip)) {
        _placedContent = true;
        if (strip)
            Place(content, {0, 0}, {0, 1}, {0, 0.5f}, {content->SizeDelta().x, 0}, {0, 0});
        else
            Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, content->SizeDelta().y}, {0, 0});
    }
}

}  // namespace pf
