/*
 * Turns the state of one pointer into hover, press, drag, click and wheel notifications. Process
 * runs once per early update: it refreshes canvas scaling, finds the hits under the pointer, then
 * handles hover, press, wheel, drag and release in that order. Handlers share the single _pointer
 * record, so its fields must be set before a call and cleared after it. Objects and handlers are
 * held through handles and fetched again after callbacks, because a callback may destroy them.
 */
#include "platform/ui/event_system.h"

#include "platform/ui/scroll_rect.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/scene_tree.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace pf {

namespace {

// Calls f on each live pointer handler of an object until it returns true. Indexed, because a
// handler may add components while it runs.
template <class F>
PointerHandler* FirstHandler(GameObject* o, F&& f) {
    // A cheap test on the object avoids scanning its components when it has no handler.
    if (!o->MayHave(ComponentKind::PointerHandler)) return nullptr;
    const auto& components = o->Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (!components[i]->Is(ComponentKind::PointerHandler)) continue;
        auto* h = static_cast<PointerHandler*>(components[i].get());
        if (h->IsActiveAndEnabled() && !h->IsDestroyed() && f(*h)) return h;
    }
    return nullptr;
}

// Walks the subtree depth first, parent before children, so hits come out back to front. The
// blocks flag is passed by value, which limits a canvas group's effect to its own object and
// descendants.
void CollectHits(GameObject* o, Vec3 world, bool blocks, int sortOrder, std::vector<RaycastResult>& out) {
    if (!o->ActiveInHierarchy()) return;
    const auto& components = o->Components();
    if (o->MayHave(ComponentKind::CanvasGroup))
        for (auto& c : components)
            if (c->Is(ComponentKind::CanvasGroup) && c->Enabled() && !c->IsDestroyed()) {
                auto* g = static_cast<CanvasGroup*>(c.get());
                // An ignoring group replaces the inherited flag, so it can make its subtree
                // hittable again below a group that switched raycasts off.
                blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
            }
    if (auto* mask = o->GetComponent<RectMask>(); mask && mask->Enabled()) {
        auto* rt = o->GetComponent<RectTransform>();
        // Returning here drops the masked object's own graphics and its whole subtree, not just
        // the children that stick out.
        if (rt && !rt->ContainsWorldPoint(world)) return;
    }
    if (blocks && o->MayHave(ComponentKind::Graphic)) {
        for (auto& c : components) {
            if (!c->Is(ComponentKind::Graphic)) continue;
            auto* g = static_cast<Graphic*>(c.get());
            if (!g->Enabled() || g->IsDestroyed() || !g->raycastTarget) continue;
            if (g->HitTest(world))
                out.push_back({Handle<Graphic>(g), Handle<GameObject>(o), world, sortOrder, 0});
        }
    }
    for (GameObject* child : o->Children()) CollectHits(child, world, blocks, sortOrder, out);
}

}  // namespace

EventSystem* EventSystem::Current(const SceneTree& tree) {
    UiSystem* ui = UiSystem::Find(tree);
    return ui ? ui->CurrentEventSystem() : nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPosition) const {
    std::vector<RaycastResult> out;
    UiSystem* ui = UiSystem::Find(Tree());
    if (!ui) return out;
    Vec3 world = const_cast<EventSystem*>(this)->GetEngine().MainCamera().ScreenToWorld(screenPosition);
    for (Canvas* canvas : ui->RootCanvases())
        CollectHits(canvas->Owner(), world, true, canvas->SortOrder(), out);
    // Reversing puts the frontmost hit first, as callers that read hits.front() rely on. Depth is
    // numbered only afterwards, so 0 is the topmost hit.
    std::reverse(out.begin(), out.end());
    for (std::size_t i = 0; i < out.size(); ++i) out[i].depth = static_cast<int>(i);
    return out;
}

bool EventSystem::IsUnder(Vec2 screenPosition, const GameObject* object) const {
    auto hits = RaycastAll(screenPosition);
    return !hits.empty() && hits.front().gameObject && hits.front().gameObject->IsChildOf(object);
}

void EventSystem::OnEnable() {
    UiSystem::Ensure(Tree()).Register(this);
    // Guards against adding a second hook, which would process the pointer twice per frame.
    if (_hooked) return;
    // The hook captures a handle instead of this, so a call after the component is gone does
    // nothing.
    Handle<EventSystem> self(this);
    _hookId = GetEngine().earlyUpdate.Add([self] {
        if (auto* s = self.Get()) s->Process();
    });
    _hooked = true;
}

void EventSystem::OnDisable() {
    if (auto* ui = UiSystem::Find(Tree())) ui->Unregister(this);
    if (_hooked) GetEngine().earlyUpdate.Remove(_hookId);
    _hooked = false;
    PointerEventData& e = _pointer;
    for (auto& h : _hovered)
        if (auto* o = h.Get())
            FirstHandler(o, [&](PointerHandler& p) {
                // Returning false keeps FirstHandler going, so every live handler on the object is
                // told, not just the first.
                p.OnPointerExit(e);
                return false;
            });
    _hovered.clear();
    _pressed = false;
    // Forces a new raycast on the first step after the system is enabled again.
    _hitsValid = false;
}

void EventSystem::Process() {
    // Canvas scaling comes first so that the hit test uses rectangles that match the current
    // screen size.
    if (auto* ui = UiSystem::Find(Tree())) ui->UpdateCanvasScaling();
    Engine& engine = GetEngine();
    const Input& input = engine.GetInput();
    Vec2 pos = input.PointerPosition();
    // The first step has no earlier position to compare with, so it reports no movement instead of
    // a jump from the origin.
    _pointer.delta = _hasPosition ? pos - _pointer.position : Vec2{};
    _pointer.position = pos;
    _pointer.worldPosition = engine.MainCamera().ScreenToWorld(pos);
    _pointer.used = false;
    _hasPosition = true;

    // The hits change only with the pointer or the scene under it; a press, release or wheel
    // always looks again, so that plain fields (raycastTarget, blocksRaycasts) changed in a still
    // scene count when they matter.
    const std::uint64_t version = Tree().SceneVersion();
    const bool acting = input.GetPointerDown() || input.GetPointerUp() || input.WheelDelta() != Vec2{};
    // The version stored at the end of the step was read before any handler ran. A scene change
    // made by a handler therefore shows up as a mismatch here on the next step and forces a new
    // raycast.
    if (acting || !_hitsValid || pos != _hitsAt || version != _hitsVersion) {
        _hits = RaycastAll(pos);
        _hitsAt = pos;
        _hitsValid = true;
    }
    const std::vector<RaycastResult>& hits = _hits;
    GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
    // Hover is updated before the press, so an object receives its enter before its pointer down.
    UpdateHover(top);

    if (input.GetPointerDown()) Press(top);
    if (input.WheelDelta() != Vec2{}) ScrollUnder(hits, input.WheelDelta());

    if (_pressed && input.GetPointer()) {
        PointerHandler* drag = _dragHandler.Get();
        // Distance is measured from the press position, not from the last step, so slow movement
        // adds up. With threshold 10, going from (100, 100) to (106, 108) is exactly 10 and starts
        // the drag.
        if (drag && !_pointer.dragging && Vec2::Distance(pos, _pointer.pressPosition) >= dragThreshold) {
            _pointer.dragging = true;
            _pointer.eligibleForClick = false;
            drag->OnBeginDrag(_pointer);
            // The press is over: it became a drag and will not click.
            if (auto* press = _pressHandler.Get(); press && press != drag) press->OnPointerUp(_pointer);
            // Forgetting the press handler keeps Release from sending it a second OnPointerUp. A
            // handler that takes both press and drag stays, and gets its OnPointerUp at release.
            if (_pressHandler.Get() != drag) {
                _pressHandler.Reset();
                _pointer.pointerPress.Reset();
            }
            // OnBeginDrag or OnPointerUp may have destroyed the drag handler, so it is looked up
            // again before the first OnDrag.
            if (auto* d = _dragHandler.Get()) d->OnDrag(_pointer);
        } else if (drag && _pointer.dragging && _pointer.delta != Vec2{}) {
            drag->OnDrag(_pointer);
        }
    }

    if (input.GetPointerUp() && _pressed) Release(hits);
    // What the handlers did this frame is seen on the next.
    _hitsVersion = version;
}

void EventSystem::ScrollUnder(const std::vector<RaycastResult>& hits, Vec2 wheel) {
    if (hits.empty()) return;
    // Only the topmost hit and its ancestors are searched, so in nested scroll views the innermost
    // active one takes the wheel and the outer ones do not move.
    for (GameObject* o = hits.front().gameObject.Get(); o; o = o->Parent()) {
        if (auto* view = o->GetComponent<ScrollRect>(); view && view->IsActiveAndEnabled()) {
            view->Scroll(wheel);
            return;
        }
    }
}

// Compares the new chain, from top up to the root, with the previous one and notifies only the
// differences. Moving between two siblings exits one and enters the other, while their shared
// parent hears nothing. A null top gives an empty chain, so everything hovered is exited.
void EventSystem::UpdateHover(GameObject* top) {
    std::vector<Handle<GameObject>> chain;
    for (GameObject* o = top; o; o = o->Parent()) chain.emplace_back(o);
    auto contains = [](const std::vector<Handle<GameObject>>& list, GameObject* o) {
        return std::any_of(list.begin(), list.end(),
                           [o](const Handle<GameObject>& h) { return h.Get() == o; });
    };
    PointerEventData& e = _pointer;
    for (auto& h : _hovered) {
        GameObject* o = h.Get();
        if (o && !contains(chain, o))
            FirstHandler(o, [&](PointerHandler& p) {
                p.OnPointerExit(e);
                return false;
            });
    }
    // Chains are stored innermost first; walking this one backwards enters ancestors before
    // descendants, the reverse of the exit order above.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        GameObject* o = it->Get();
        if (o && !contains(_hovered, o))
            FirstHandler(o, [&](PointerHandler& p) {
                p.OnPointerEnter(e);
                return false;
            });
    }
    _hovered = std::move(chain);
    _pointer.pointerEnter = top;
}

// Starts a new press by clearing what is left of the last one, then picks the selection, the press
// handler and the drag handler in three separate walks up from top. Press and drag may thus land
// on different objects, such as a button inside a scrolling area.
void EventSystem::Press(GameObject* top) {
    PointerEventData& e = _pointer;
    e.pressPosition = e.position;
    e.pressWorldPosition = e.worldPosition;
    e.delta = {};
    e.pointerPressRaycast = top;
    e.pointerPress.Reset();
    e.pointerDrag.Reset();
    e.dragging = false;
    e.eligibleForClick = true;
    _pressHandler.Reset();
    _dragHandler.Reset();
    _pressed = true;

    // A press on something that is not selectable clears the selection.
    Selectable* selectable = nullptr;
    for (GameObject* o = top; o && !selectable; o = o->Parent())
        if (auto* s = o->GetComponent<Selectable>(); s && s->IsActiveAndEnabled()) selectable = s;
    // The search ends at the nearest active selectable, so one that is not interactable clears the
    // selection and does not pass it on to a selectable further up.
    if (selectable && selectable->IsInteractable())
        _selected = selectable->Owner();
    else
        _selected.Reset();

    for (GameObject* o = top; o; o = o->Parent()) {
        // OnPointerDown is offered upwards until a handler returns true. That handler alone is
        // remembered for the pointer up and the click.
        if (auto* h = FirstHandler(o, [&](PointerHandler& p) { return p.OnPointerDown(e); })) {
            _pressHandler = h;
            e.pointerPress = o;
            break;
        }
    }
    for (GameObject* o = top; o; o = o->Parent()) {
        if (auto* h = FirstHandler(o, [](PointerHandler& p) { return p.HandlesDrag(); })) {
            _dragHandler = h;
            e.pointerDrag = o;
            h->OnInitializePotentialDrag(e);
            break;
        }
    }
}

// Ends the press in a fixed order: pointer up, click, end of drag. The shared record is reset only
// after these calls, so handlers can still read dragging and the pressed object.
void EventSystem::Release(const std::vector<RaycastResult>& hits) {
    PointerEventData& e = _pointer;
    GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
    if (auto* press = _pressHandler.Get()) {
        press->OnPointerUp(e);
        GameObject* pressObject = e.pointerPress.Get();
        // A click needs the release to be over the pressed object or something below it, with no
        // drag begun since the press.
        if (e.eligibleForClick && pressObject && top && top->IsChildOf(pressObject)) {
            if (auto* p = _pressHandler.Get()) p->OnPointerClick(e);
        }
    }
    if (e.dragging) {
        if (auto* drag = _dragHandler.Get()) drag->OnEndDrag(e);
    }
    e.dragging = false;
    e.eligibleForClick = false;
    e.pointerPress.Reset();
    e.pointerDrag.Reset();
    _pressHandler.Reset();
    _dragHandler.Reset();
    _pressed = false;
}

}  // namespace pf
