/*
 * Runs the UI's frame steps from engine hooks: canvas scaling, layout when dirty, and drawing.
 * Hook connects them when the component is enabled, and Unhook removes them by the ids it stored.
 * Canvases and event systems are held by handles, so one that has gone is skipped or pruned.
 * RootCanvases gives scaling, layout and drawing the same back-to-front list, and the dirty flag
 * carries changes to the next RunLayout, which clears it.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_tree.h"
#include "platform/ui/canvas.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/event_system.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"

namespace pf {

UiSystem* UiSystem::Find(const SceneTree& tree) {
    for (GameObject* root : tree.Roots())
        if (auto* ui = root->GetComponent<UiSystem>()) return ui;
    return nullptr;
}

UiSystem& UiSystem::Ensure(SceneTree& tree) {
    if (auto* ui = Find(tree)) return *ui;
    GameObject* holder = tree.CreateObject("[UI]");
    tree.DontDestroyOnLoad(holder);
    return *holder->AddComponent<UiSystem>();
}

// Removing first prevents duplicates; an event system registered again goes to the back, and
// CurrentEventSystem takes the first enabled one.
void UiSystem::Register(EventSystem* events) {
    Unregister(events);
    _eventSystems.emplace_back(events);
}

void UiSystem::Unregister(EventSystem* events) {
    std::erase_if(_eventSystems, [events](const Handle<EventSystem>& h) { return !h || h.Get() == events; });
}

EventSystem* UiSystem::CurrentEventSystem() const {
    for (const auto& h : _eventSystems)
        if (auto* e = h.Get(); e && e->Enabled()) return e;
    return nullptr;
}

void UiSystem::MarkLayoutDirty() {
    // Marks made while RunLayout is placing rectangles are ignored, since they come from the pass
    // itself.
    if (!_inLayout) _layoutDirty = true;
}

void UiSystem::OnEnable() {
    Hook();
}
void UiSystem::OnDisable() {
    Unhook();
}

void UiSystem::Hook() {
    if (_hooked) return;
    Engine& engine = GetEngine();
    // The hooks hold a handle rather than this, so a call after the component is gone finds null
    // and does nothing.
    Handle<UiSystem> self(this);
    _earlyId = engine.earlyUpdate.Add([self] {
        if (auto* s = self.Get()) s->UpdateCanvasScaling();
    });
    _layoutId = engine.layout.Add([self] {
        if (auto* s = self.Get()) s->RunLayout();
    });
    _renderId = engine.render.Add([self] {
        if (auto* s = self.Get()) s->Draw();
    });
    // A group places its children: a child coming, going, turning on or off or moving in the
    // order needs a new layout.
    _childrenId = Tree().childrenChanged.Add([self](GameObject* parent) {
        if (auto* s = self.Get(); s && parent && parent->MayHave(ComponentKind::LayoutGroup))
            s->MarkLayoutDirty();
    });
    _hooked = true;
}

void UiSystem::Unhook() {
    if (!_hooked) return;
    Engine& engine = GetEngine();
    engine.earlyUpdate.Remove(_earlyId);
    engine.layout.Remove(_layoutId);
    engine.render.Remove(_renderId);
    Tree().childrenChanged.Remove(_childrenId);
    _hooked = false;
}

void UiSystem::Register(Canvas* canvas) {
    for (auto& e : _canvases)
        if (e.canvas == canvas) return;
    _canvases.push_back({Handle<Canvas>(canvas), _nextOrder++});
    _layoutDirty = true;
}

void UiSystem::Unregister(Canvas* canvas) {
    std::erase_if(_canvases, [canvas](const Entry& e) { return !e.canvas || e.canvas == canvas; });
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
    std::vector<const Entry*> live;
    for (auto& e : _canvases) {
        Canvas* c = e.canvas.Get();
        if (c && c->IsActiveAndEnabled() && c->IsRootCanvas()) live.push_back(&e);
    }
    // Lower sort orders come first and so lie at the back; ties go by registration. Canvases A, B,
    // C with sort orders 1, 0, 0 come out as B, C, A.
    std::stable_sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) {
        int sa = a->canvas->SortOrder(), sb = b->canvas->SortOrder();
        return sa != sb ? sa < sb : a->order < b->order;
    });
    std::vector<Canvas*> out;
    out.reserve(live.size());
    for (auto* e : live) out.push_back(e->canvas.Get());
    return out;
}

void UiSystem::SetInterfaceScale(float scale) {
    // The negated test refuses NaN along with zero and negative scales.
    if (!(scale > 0) || scale == _interfaceScale) return;
    _interfaceScale = scale;
    UpdateCanvasScaling();
    MarkLayoutDirty();
}

void UiSystem::SetTouchFloor(float pixelsPerUnit) {
    const float floor = pixelsPerUnit > 0 ? pixelsPerUnit : 0;
    if (floor == _touchFloor) return;
    _touchFloor = floor;
    UpdateCanvasScaling();
    MarkLayoutDirty();
}

void UiSystem::UpdateCanvasScaling() {
    auto canvases = RootCanvases();
    for (Canvas* c : canvases) c->UpdateScaling();
    // The back canvas defines world units for everything else (board, pointer).
    if (!canvases.empty()) GetEngine().MainCamera().Set(canvases.front()->ScaleFactor(), {0, 0});
}

namespace {

// Children go before their parent, so a nested group has its input ready when the group above it
// computes its own.
void CalculateInputs(GameObject* o, Axis axis) {
    if (!o->ActiveInHierarchy()) return;
    for (GameObject* child : o->Children()) CalculateInputs(child, axis);
    o->ForEachOfKind<LayoutGroup>([axis](LayoutGroup* g) {
        if (g->Enabled()) g->CalculateLayoutInput(axis);
    });
}

// Parents go before children: an object's fitter sets its size, then its group places the
// children, and only then are their own contents laid out.
void SetLayouts(GameObject* o, Axis axis) {
    if (!o->ActiveInHierarchy()) return;
    o->ForEachOfKind<ContentSizeFitter>([axis](ContentSizeFitter* f) {
        if (f->Enabled()) f->SetLayout(axis);
    });
    o->ForEachOfKind<LayoutGroup>([axis](LayoutGroup* g) {
        if (g->Enabled()) g->SetLayout(axis);
    });
    for (GameObject* child : o->Children()) SetLayouts(child, axis);
}

}  // namespace

void UiSystem::RunLayout() {
    UpdateCanvasScaling();
    auto canvases = RootCanvases();
    // Tested after the scaling, so a mark made by the scaling is handled in this same call.
    if (!_layoutDirty) return;
    _inLayout = true;
    for (Canvas* c : canvases) {
        // The horizontal axis is settled through the whole canvas before the vertical one, since a
        // wrapped Text needs its width to know its height.
        for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
            CalculateInputs(c->Owner(), axis);
            SetLayouts(c->Owner(), axis);
        }
    }
    _inLayout = false;
    _layoutDirty = false;
    ++_layoutPasses;
}

void UiSystem::ForceLayout() {
    RunLayout();
}

void UiSystem::Draw() {
    // The canvas list is built anew on each draw; UiDrawOrder compares it with the one it last
    // walked, so a changed canvas order leads to a new walk.
    _drawOrder.Draw(RootCanvases(), Tree(), GetEngine().Draws());
    // Said once: every label would otherwise be a silent fit.
    if (auto warning = _fonts.TakeStandInWarning()) GetEngine().GetLog().Warning(*warning);
}

}  // namespace pf
