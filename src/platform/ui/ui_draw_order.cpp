#include "platform/ui/ui_draw_order.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_tree.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_draw_context.h"

namespace pf {

namespace {

Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

void UiDrawOrder::Visit(GameObject* o, int scope) {
    if (!o->ActiveInHierarchy()) return;
    const bool grouped = o->MayHave(ComponentKind::CanvasGroup);
    const bool masked = o->MayHave(ComponentKind::RectMask);
    if (grouped || masked) {
        Scope s;
        s.parent = scope;
        o->ForEachOfKind<CanvasGroup>([&s](CanvasGroup* g) {
            if (g->Enabled()) s.groups.push_back(g);
        });
        bool maskOn = false;
        o->ForEachOfKind<RectMask>([&maskOn](RectMask* m) { maskOn = maskOn || m->Enabled(); });
        if (maskOn) {
            s.mask = o->GetComponent<RectTransform>();
            s.scroll = o->GetComponent<ScrollRect>();
        }
        if (!s.groups.empty() || s.mask) {
            _scopes.push_back(std::move(s));
            scope = static_cast<int>(_scopes.size()) - 1;
        }
    }
    RectTransform* rect = o->GetComponent<RectTransform>();
    o->ForEachOfKind<Graphic>([this, scope, rect](Graphic* g) {
        if (g->Enabled()) _entries.push_back({g, rect, scope});
    });
    for (GameObject* child : o->Children()) Visit(child, scope);
}

void UiDrawOrder::Walk(const std::vector<Canvas*>& canvases) {
    _scopes.clear();
    _entries.clear();
    _roots.clear();
    for (Canvas* c : canvases) {
        const std::size_t begin = _entries.size();
        // Each canvas starts from full alpha and no clip.
        _scopes.push_back(Scope{});
        Visit(c->Owner(), static_cast<int>(_scopes.size()) - 1);
        _roots.push_back({c, begin, _entries.size()});
    }
    ++_walks;
}

void UiDrawOrder::Draw(const std::vector<Canvas*>& canvases, SceneTree& tree, DrawList& list) {
    if (&tree != _walkedTree || tree.StructureVersion() != _walkedVersion || canvases != _walkedCanvases) {
        Walk(canvases);
        _walkedTree = &tree;
        _walkedVersion = tree.StructureVersion();
        _walkedCanvases = canvases;
    }
    // Scopes come after their parents, so one pass in order settles them all.
    for (Scope& s : _scopes) {
        const Scope* parent = s.parent >= 0 ? &_scopes[static_cast<std::size_t>(s.parent)] : nullptr;
        s.alpha = parent ? parent->alpha : 1;
        s.clipped = parent && parent->clipped;
        s.clip = parent ? parent->clip : Rect{};
        for (const CanvasGroup* g : s.groups) s.alpha = g->ignoreParentGroups ? g->alpha : s.alpha * g->alpha;
        // A hidden scope hides everything below it: no alpha goes up again under a parent's zero
        // but an ignoring group's, which the walk of old skipped as well.
        if (parent && parent->alpha <= 0) s.alpha = 0;
        s.offset = parent ? parent->offset : Vec2{};
        if (s.mask && s.alpha > 0) {
            const Rect b = s.mask->WorldBounds();
            s.clip = s.clipped ? Intersect(b, s.clip) : b;
            s.clipped = true;
            if (s.scroll && s.scroll->Enabled())
                if (const RectTransform* content = s.scroll->content.Get()) {
                    // The content's origin on a whole pixel: from one frame to the next it moves by
                    // whole pixels, as its pixels can be moved.
                    const Camera& camera = tree.GetEngine().MainCamera();
                    const Vec2 origin = content->Owner()->Position().xy() + s.offset;
                    const Vec2 pixel = origin * camera.Scale() + camera.Offset();
                    const Vec2 snapped{std::round(pixel.x), std::round(pixel.y)};
                    if (camera.Scale() > 0) s.offset = s.offset + (snapped - pixel) / camera.Scale();
                    list.AddScroll({s.clip, content->Owner()->Position().xy() + s.offset});
                }
        }
    }
    for (const Root& root : _roots) {
        UiDrawContext context;
        context.list = &list;
        context.pixelScale = root.canvas->ScaleFactor();
        for (std::size_t i = root.begin; i < root.end; ++i) {
            const Entry& e = _entries[i];
            const Scope& s = _scopes[static_cast<std::size_t>(e.scope)];
            if (s.alpha <= 0) continue;
            context.groupAlpha = s.alpha;
            context.clipped = s.clipped;
            context.clip = s.clip;
            context.rect = e.rect;
            context.offset = s.offset;
            e.graphic->Draw(context);
            // A graphic that changed the structure while drawing (it should not) leaves the rest of
            // this frame to a fresh walk on the next one; its pointers may be stale now.
            if (tree.StructureVersion() != _walkedVersion) {
                _walkedTree = nullptr;
                return;
            }
        }
    }
}

}  // namespace pf
