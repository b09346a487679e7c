/*
 * Moves a keyboard focus among the selectables and focus areas of a scene and draws a ring round
 * the focused one. Process runs from the engine's early-update hook: it first makes sure the focus
 * is still reachable, then offers the frame's keys to it, then updates the ring. Stops builds the
 * ordered list of reachable targets on which moving between groups, moving within a group and
 * choosing a fallback all work. At most one of the selectable and area handles is set, because
 * focus changes go through Blur first.
 */
#include "platform/ui/focus_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_tree.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/focus_area.h"
#include "platform/ui/focus_group.h"
#include "platform/ui/focus_ring.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_name.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

namespace pf {

namespace {

// A probe this far inside a clipping view, in world units, so it never lands on its very edge.
constexpr float ClipInset = 2;
// Scrolled into view with this much room, in world units.
constexpr float ScrollMargin = 12;
// An arrow weighs the sideways distance this much more than the distance along it, so that Down
// in a grid keeps to the column.
constexpr float SidewaysWeight = 3;

// A FocusGroup at or above the object wins, even over a nearer scroll view. Without one, the
// nearest enabled scroll view above forms the group, and failing that the object is a group of its
// own.
const GameObject* GroupOf(const GameObject* o) {
    for (const GameObject* p = o; p; p = p->Parent())
        if (p->GetComponent<FocusGroup>()) return p;
    for (const GameObject* p = o->Parent(); p; p = p->Parent())
        if (auto* view = p->GetComponent<ScrollRect>(); view && view->Enabled()) return p;
    return o;
}

// Depth first, parents before children and siblings in order; this gives Tab its order. An
// inactive object drops its whole subtree. The kind test only preselects, so Stops looks the
// component up again.
void CollectStops(GameObject* o, std::vector<GameObject*>& out) {
    if (!o->ActiveInHierarchy()) return;
    if (o->MayHave(ComponentKind::Selectable) || o->GetComponent<FocusArea>()) out.push_back(o);
    for (GameObject* child : o->Children()) CollectStops(child, out);
}

Vec2 Direction(Key arrow) {
    switch (arrow) {
        case Key::Up:
            return {0, 1};
        case Key::Down:
            return {0, -1};
        case Key::Left:
            return {-1, 0};
        case Key::Right:
            return {1, 0};
        default:
            return {};
    }
}

bool IsArrow(Key key) {
    return key == Key::Up || key == Key::Down || key == Key::Left || key == Key::Right;
}

}  // namespace

FocusSystem* FocusSystem::Find(const SceneTree& tree) {
    for (FocusSystem* f : tree.FindObjectsOfType<FocusSystem>())
        if (f->IsActiveAndEnabled()) return f;
    return nullptr;
}

void FocusSystem::OnEnable() {
    // The ring and its canvas outlive a disable, which just hides them, so they are made again
    // only if the handle has gone empty.
    if (!_ring) {
        auto* rt = RectTransform::Create(Tree(), "Focus Ring");
        auto* canvas = rt->Owner()->AddComponent<Canvas>();
        canvas->SetSortOrder(RingSortOrder);
        _ring = rt->Owner()->AddComponent<FocusRing>();
    }
    if (_hooked) return;
    // The hook holds a handle instead of a bare pointer, so a call after this component is gone
    // does nothing.
    Handle<FocusSystem> self(this);
    _hookId = GetEngine().earlyUpdate.Add([self] {
        if (auto* s = self.Get()) s->Process();
    });
    _hooked = true;
}

void FocusSystem::OnDisable() {
    if (_hooked) GetEngine().earlyUpdate.Remove(_hookId);
    _hooked = false;
    if (auto* ring = _ring.Get()) ring->shown = false;
}

Selectable* FocusSystem::FocusedSelectable() const {
    return _selectable.Get();
}
FocusArea* FocusSystem::FocusedArea() const {
    return _area.Get();
}

bool FocusSystem::RingShown() const {
    const FocusRing* ring = _ring.Get();
    return ring && ring->shown;
}

Rect FocusSystem::RingTarget() const {
    if (const Selectable* s = FocusedSelectable())
        if (auto* rt = s->Owner()->GetComponent<RectTransform>()) return rt->WorldBounds();
    if (const FocusArea* a = FocusedArea()) return a->FocusRect();
    return {};
}

std::string FocusSystem::Describe() const {
    if (const FocusArea* a = FocusedArea()) return a->Describe();
    const Selectable* s = FocusedSelectable();
    if (!s) return {};
    if (s->focusName) return s->focusName();
    if (auto* tag = s->Owner()->GetComponent<ScriptName>()) return tag->name;
    return s->Owner()->Name();
}

// Decides by a real hit test: the centre of the element must be on the screen and the topmost
// graphic there must belong to the element. Something covering that point, such as a dialog,
// therefore makes it unreachable, and so does a scene with no event system.
bool FocusSystem::Reachable(const Selectable& s) const {
    if (!s.navigable || s.IsDestroyed() || !s.IsInteractable()) return false;
    const GameObject* o = s.Owner();
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt || CanvasGroup::AlphaOf(o) <= 0.01f) return false;
    const Rect bounds = rt->WorldBounds();
    if (bounds.width <= 0 || bounds.height <= 0) return false;
    Vec2 probe = bounds.Center();
    const GameObject* target = o;
    // Clipped by a scroll view: reachable when the view is, as a scroll brings it in.
    for (const GameObject* p = o->Parent(); p; p = p->Parent()) {
        auto* mask = p->GetComponent<RectMask>();
        auto* maskRect = mask && mask->Enabled() ? p->GetComponent<RectTransform>() : nullptr;
        if (!maskRect) continue;
        const Rect clip = maskRect->WorldBounds();
        if (clip.Contains(probe)) continue;
        // The inset shrinks for tiny views so that the lower clamp bound never passes the upper.
        // In a view spanning 0 to 100, a centre at 150 is probed at 98; a view 3 wide is probed in
        // its middle.
        const float inset = std::min({ClipInset, clip.width / 2, clip.height / 2});
        probe = {std::clamp(probe.x, clip.x + inset, clip.x + clip.width - inset),
                 std::clamp(probe.y, clip.y + inset, clip.y + clip.height - inset)};
        // The moved probe no longer lies on the element, so from here the hit has to belong to the
        // clipping view. Masks further up are tested with the moved probe.
        target = p;
    }
    const EventSystem* events = EventSystem::Current(Tree());
    if (!events) return false;
    Engine& engine = const_cast<FocusSystem*>(this)->GetEngine();
    const Vec2 screen = engine.MainCamera().WorldToScreen({probe.x, probe.y, 0});
    // Parked outside the window (a panel slid away) is out of reach too.
    if (screen.x < 0 || screen.y < 0 || screen.x >= static_cast<float>(engine.ScreenWidth()) ||
        screen.y >= static_cast<float>(engine.ScreenHeight()))
        return false;
    const auto hits = events->RaycastAll(screen);
    return !hits.empty() && hits.front().gameObject && hits.front().gameObject->IsChildOf(target);
}

// No hit test here: an area answers for itself, through CanFocus, whether it is covered.
bool FocusSystem::Reachable(const FocusArea& area) const {
    return area.IsActiveAndEnabled() && !area.IsDestroyed() && area.CanFocus();
}

std::vector<FocusSystem::Stop> FocusSystem::Stops() const {
    std::vector<Stop> out;
    UiSystem* ui = UiSystem::Find(Tree());
    if (!ui) return out;
    std::vector<GameObject*> objects;
    for (Canvas* canvas : ui->RootCanvases()) CollectStops(canvas->Owner(), objects);
    // Areas may sit outside every canvas.
    for (FocusArea* area : Tree().FindObjectsOfType<FocusArea>())
        if (std::find(objects.begin(), objects.end(), area->Owner()) == objects.end())
            objects.push_back(area->Owner());
    for (GameObject* o : objects) {
        // A reachable area takes precedence over a selectable on the same object and forms its own
        // group. If the area is not reachable, the selectable still gets its chance.
        if (auto* area = o->GetComponent<FocusArea>(); area && Reachable(*area)) {
            out.push_back({nullptr, area, o, area->FocusRect()});
            continue;
        }
        auto* s = o->GetComponent<Selectable>();
        if (!s || !Reachable(*s)) continue;
        // The rectangle can be read without a check because Reachable has already refused
        // selectables that lack one.
        out.push_back({s, nullptr, GroupOf(o), o->GetComponent<RectTransform>()->WorldBounds()});
    }
    // A modal scope keeps the keys inside: the one drawn last that holds a stop.
    const FocusScope* top = nullptr;
    // The scope is found through the stops, so a dialog with nothing reachable in it does not lock
    // the keyboard. Later stops overwrite earlier ones, which makes the last scope in stop order
    // win.
    for (const Stop& s : out) {
        const GameObject* o = s.selectable ? s.selectable->Owner() : s.area->Owner();
        if (auto* scope = o->GetComponentInParent<FocusScope>()) top = scope;
    }
    if (top)
        std::erase_if(out, [top](const Stop& s) {
            const GameObject* o = s.selectable ? s.selectable->Owner() : s.area->Owner();
            return o->GetComponentInParent<FocusScope>() != top;
        });
    return out;
}

bool FocusSystem::FocusedReachable() const {
    const Selectable* s = FocusedSelectable();
    const FocusArea* a = FocusedArea();
    // Having no focus at all also counts as not reachable.
    if (s ? !Reachable(*s) : !a || !Reachable(*a)) return false;
    // With a modal scope open, only what the scopes leave counts.
    const auto scopes = Tree().FindObjectsOfType<FocusScope>();
    // Without scopes the single probe above is enough; building the full stop list costs a hit
    // test for each candidate selectable.
    if (scopes.empty()) return true;
    for (const Stop& stop : Stops())
        if ((s && stop.selectable == s) || (a && stop.area == a)) return true;
    return false;
}

// Keeps the history ordered from oldest to latest without duplicates: an earlier entry for the
// current stop is removed before it is appended, along with dead handles. The oldest entry goes
// when the list grows too long.
void FocusSystem::Remember() {
    Component* current = FocusedSelectable();
    if (!current) current = FocusedArea();
    if (!current) return;
    std::erase_if(_history, [current](const Handle<Component>& h) { return !h || h.Get() == current; });
    _history.emplace_back(current);
    if (_history.size() > HistoryLength) _history.erase(_history.begin());
}

void FocusSystem::Blur() {
    // Called before the handles are cleared, so the area still counts as focused while OnBlur
    // runs.
    if (FocusArea* a = FocusedArea()) a->OnBlur();
    _selectable.Reset();
    _area.Reset();
}

void FocusSystem::Focus(Selectable* selectable) {
    // Focusing the current stop again does nothing, which spares it a needless scroll. Passing
    // null clears the focus.
    if (selectable && selectable == FocusedSelectable()) return;
    Blur();
    _selectable = selectable;
    if (!selectable) return;
    // MoveGroup reads this to return to the stop last used in a group.
    _lastInGroup[GroupOf(selectable->Owner())] = selectable;
    if (auto* rt = selectable->Owner()->GetComponent<RectTransform>())
        ScrollIntoView(*selectable->Owner(), rt->WorldBounds());
}

void FocusSystem::Focus(FocusArea* area) {
    if (area && area == FocusedArea()) return;
    Blur();
    // Set before OnFocus, so the area already counts as focused inside that call.
    _area = area;
    if (area) area->OnFocus();
}

void FocusSystem::FocusBest(const std::vector<Stop>& stops) {
    const Stop* best = nullptr;
    auto priority = [](const Stop& s) {
        return s.area ? s.area->focusPriority : s.selectable->focusPriority;
    };
    // The comparison is strict, so among equal priorities the first in stop order wins: with 0, 5,
    // 5 the second stop is taken. An empty list clears the focus.
    for (const Stop& s : stops)
        if (!best || priority(s) > priority(*best)) best = &s;
    if (!best)
        Blur();
    else if (best->area)
        Focus(best->area);
    else
        Focus(best->selectable);
}

// Repairs a focus that can no longer be reached. The lost stop goes into the history first; then
// the focus moves to an earlier stop, or to the best one, provided the keyboard is in use.
void FocusSystem::KeepFocus(bool keyComing) {
    const bool had = _selectable.Get() || _area.Get();
    // Without a focus, a key of this frame finds the first one itself.
    if (!had && (!_ringShown || keyComing)) return;
    if (had && FocusedReachable()) return;
    Remember();
    // Without the keyboard in use, nothing is focused anew; a key finds the best stop then.
    if (!_ringShown) {
        Blur();
        return;
    }
    // Back to the latest earlier stop that can be reached again, else the best one now; with a
    // scope open (a menu, a dialog) only a stop inside it, never one behind it.
    const std::vector<Stop> stops = Stops();
    auto isStop = [&stops](const Component* c) {
        return std::any_of(stops.begin(), stops.end(),
                           [c](const Stop& s) { return s.selectable == c || s.area == c; });
    };
    for (auto it = _history.rbegin(); it != _history.rend(); ++it) {
        Component* c = it->Get();
        if (!c || c == FocusedSelectable() || c == FocusedArea() || !isStop(c)) continue;
        // The next reverse iterator's base points at the found entry itself, so that entry and
        // everything newer are dropped. Say button A opened a dialog whose button D had the focus:
        // on closing, the history is A, D; A gets the focus and the history ends up empty.
        _history.erase(std::next(it).base(), _history.end());
        if (auto* s = dynamic_cast<Selectable*>(c))
            Focus(s);
        else if (auto* a = dynamic_cast<FocusArea*>(c))
            Focus(a);
        return;
    }
    FocusBest(stops);
}

void FocusSystem::Process() {
    Engine& engine = GetEngine();
    Input& input = engine.GetInput();
    // A screen opened by a key shows the focus at once; the pointer takes the ring away.
    _ringShown = input.KeyboardInUse();
    // A press moves the focus without calling Focus, so the view does not scroll and the group's
    // last-used stop is unchanged.
    if (input.GetPointerDown()) {
        // The pressed selectable keeps the focus.
        if (auto* events = EventSystem::Current(Tree()))
            if (GameObject* pressed = events->CurrentSelectedGameObject())
                if (auto* s = pressed->GetComponent<Selectable>();
                    s && s->navigable && s != FocusedSelectable()) {
                    Blur();
                    _selectable = s;
                }
    }
    const std::uint64_t version = Tree().SceneVersion();
    const bool keys = !input.KeyPresses().empty() || input.BackPressed();
    // Fades and plain flags change what is reachable without a new scene version: look now and then.
    // Keys in use and no focus (a screen coming in): look every frame.
    const bool due = engine.GetTime().FrameCount() % RecheckFrames == 0 || !HasFocus();
    // A shown ring on a button that went away (a dialog faded out) moves on at once, not at the
    // next look: one probe of the focused button a frame.
    const Selectable* focused = FocusedSelectable();
    const bool gone = _ringShown && focused && !Reachable(*focused);
    // The focus is checked before the keys are handled, so that a key does not act on a stop that
    // has become unreachable. Otherwise a check needs a changed scene or a due frame, which keeps
    // the hit tests rare.
    if (keys || gone || version != _checkedVersion || (due && (HasFocus() || _ringShown))) {
        KeepFocus(!input.KeyPresses().empty());
        // This is the version read before KeepFocus, so if moving the focus changes the scene, the
        // next frame looks again.
        _checkedVersion = version;
    }
    // A copy, so the loop does not depend on the input's own list while handlers run and keys are
    // marked as used.
    const std::vector<Input::KeyPress> presses = input.KeyPresses();
    for (const Input::KeyPress& k : presses)
        if (HandleKey(k.key, k.shift)) input.UseKey(k.key);
    // Only a focused area is offered Back; with a selectable focused it stays unused for other
    // code.
    if (input.BackPressed())
        if (FocusArea* a = FocusedArea(); a && a->OnKey(Key::None, false)) input.UseBack();
    UpdateRing();
}

// Returns true when the key was taken, upon which Process marks it as used.
bool FocusSystem::HandleKey(Key key, bool shift) {
    const bool navigation = key == Key::Tab || IsArrow(key);
    if (!navigation && key != Key::Enter && key != Key::Space && key != Key::R) return false;
    if (!HasFocus()) {
        // Without a focus, Enter, Space and R are left to others. A navigation key only picks the
        // first stop and does not move on from it in the same press.
        if (!navigation) return false;
        FocusBest(Stops());
        return true;
    }
    if (FocusArea* a = FocusedArea()) {
        if (key == Key::Tab) {
            // Tab counts as taken even while the area holds something, so it has no effect
            // elsewhere either.
            if (!a->Holds()) MoveGroup(!shift);
            return true;
        }
        return a->OnKey(key, shift);
    }
    Selectable* s = FocusedSelectable();
    if (key == Key::R) return false;
    if (key == Key::Tab)
        MoveGroup(!shift);
    else if (IsArrow(key))
        MoveInGroup(key);
    else
        Submit(*s);
    return true;
}

// Steps to the neighbouring group, wrapping at both ends. Inside the new group an area comes
// first, then the stop last focused there if it is still in the list, then the group's first stop.
void FocusSystem::MoveGroup(bool forward) {
    const std::vector<Stop> stops = Stops();
    if (stops.empty()) return;
    // Groups in the order of their first stop.
    std::vector<const GameObject*> groups;
    for (const Stop& s : stops)
        if (std::find(groups.begin(), groups.end(), s.group) == groups.end()) groups.push_back(s.group);
    const GameObject* current = nullptr;
    if (const Selectable* s = FocusedSelectable()) current = GroupOf(s->Owner());
    if (const FocusArea* a = FocusedArea()) current = a->Owner();
    auto at = std::find(groups.begin(), groups.end(), current);
    const auto n = static_cast<long>(groups.size());
    // With no current group, forward starts at -1 and lands on 0, while backward starts at 0 and
    // lands on the last.
    long index = at == groups.end() ? (forward ? -1 : 0) : at - groups.begin();
    // Adding n before the second remainder keeps the index from going negative: with three groups,
    // stepping back from 0 gives -1, then 2.
    index = ((index + (forward ? 1 : -1)) % n + n) % n;
    const GameObject* next = groups[static_cast<std::size_t>(index)];
    Remember();
    for (const Stop& s : stops)
        if (s.group == next && s.area) {
            Focus(s.area);
            return;
        }
    if (auto it = _lastInGroup.find(next); it != _lastInGroup.end())
        if (Selectable* last = it->second.Get())
            for (const Stop& s : stops)
                if (s.selectable == last) {
                    Focus(last);
                    return;
                }
    for (const Stop& s : stops)
        if (s.group == next) {
            Focus(s.selectable);
            return;
        }
}

// Picks the stop with the lowest score in the arrow's direction, measured between centres. There
// is no wrapping: with nothing ahead the focus stays.
void FocusSystem::MoveInGroup(Key arrow) {
    Selectable* current = FocusedSelectable();
    auto* rt = current ? current->Owner()->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    const Vec2 from = rt->WorldBounds().Center();
    const GameObject* group = GroupOf(current->Owner());
    const Vec2 dir = Direction(arrow);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (const Stop& s : Stops()) {
        if (!s.selectable || s.selectable == current) continue;
        // A stop of its own moves among its siblings (yes and no, a row of buttons).
        const bool alone = group == current->Owner();
        if (alone ? s.selectable->Owner()->Parent() != current->Owner()->Parent() : s.group != group)
            continue;
        const Vec2 d = s.rect.Center() - from;
        const float along = d.x * dir.x + d.y * dir.y;
        // Stops behind, level with or barely ahead of the current one are no candidates.
        if (along <= 1) continue;
        const float sideways = std::fabs(d.x * dir.y - d.y * dir.x);
        // For Down, a stop 100 straight below scores 100, while one 60 below and 30 to the side
        // scores 60 + 3 * 30 = 150, so the one in the column wins.
        const float score = along + SidewaysWeight * sideways;
        if (!best || score < bestScore) {
            best = s.selectable;
            bestScore = score;
        }
    }
    if (best) Focus(best);
}

// Activates a selectable by making up a click at its centre and passing it to the pointer handlers
// on the object, so keyboard and pointer share the same click code. Press and current position are
// equal, as for a click without movement.
void FocusSystem::Submit(Selectable& selectable) {
    GameObject* o = selectable.Owner();
    auto* events = EventSystem::Current(Tree());
    if (events) events->SetSelectedGameObject(o);
    PointerEventData e;
    if (auto* rt = o->GetComponent<RectTransform>()) {
        const Vec2 c = rt->WorldBounds().Center();
        e.worldPosition = {c.x, c.y, 0};
        e.position = GetEngine().MainCamera().WorldToScreen(e.worldPosition);
        e.pressPosition = e.position;
        e.pressWorldPosition = e.worldPosition;
    }
    e.pointerPress = o;
    e.eligibleForClick = true;
    // Indexed: a click may add components (or build a dialog) while it runs.
    Handle<GameObject> keep(o);
    // The size is read anew on each round, and the handle ends the loop if a handler destroyed the
    // object.
    for (std::size_t i = 0; keep && i < o->Components().size(); ++i) {
        Component* c = o->Components()[i].get();
        // The kind test is what makes the cast below valid. Handlers that an earlier one disabled
        // or destroyed are passed over.
        if (!c->Is(ComponentKind::PointerHandler) || c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        static_cast<PointerHandler*>(c)->OnPointerClick(e);
    }
}

// Shifts the content of the nearest active scroll view by the least amount that shows the item
// with some margin. Scroll views further out are not moved.
void FocusSystem::ScrollIntoView(const GameObject& object, Rect item) {
    ScrollRect* view = nullptr;
    for (GameObject* p = object.Parent(); p && !view; p = p->Parent())
        if (auto* s = p->GetComponent<ScrollRect>(); s && s->IsActiveAndEnabled() && s->content) view = s;
    if (!view || !view->ViewRect()) return;
    const Rect frame = view->ViewRect()->WorldBounds();
    auto shift = [](float lo, float size, float frameLo, float frameSize) {
        // The margin shrinks when the item nearly fills the frame and is 0 when it is larger. In a
        // frame from 0 to 100, an item of size 20 at -30 has margin 12 and moves by 42, to 12; at
        // 95 it moves by -27, so that it ends at 88.
        const float margin = std::min(ScrollMargin, std::max(0.0f, (frameSize - size) / 2));
        if (lo < frameLo + margin) return frameLo + margin - lo;
        if (lo + size > frameLo + frameSize - margin) return frameLo + frameSize - margin - (lo + size);
        return 0.0f;
    };
    Vec2 move{view->horizontal ? shift(item.x, item.width, frame.x, frame.width) : 0,
              view->vertical ? shift(item.y, item.height, frame.y, frame.height) : 0};
    // Leaving here when the item is already in view also leaves a scroll in progress undisturbed.
    if (move == Vec2{}) return;
    // The shift was measured in world units, but the anchored position is in the view's local
    // units: at scale 2, a shift of 42 becomes 21.
    const Vec3 scale = view->ViewRect()->Owner()->LossyScale();
    if (scale.x != 0) move.x /= scale.x;
    if (scale.y != 0) move.y /= scale.y;
    view->StopMovement();
    RectTransform* content = view->content.Get();
    content->SetAnchoredPosition(content->AnchoredPosition() + move);
}

void FocusSystem::UpdateRing() {
    FocusRing* ring = _ring.Get();
    if (!ring) return;
    const Rect target = RingTarget();
    // An empty rectangle hides the ring but keeps the focus, as with an area that has nothing to
    // show. The target is refreshed on each call, so the ring follows an element that moves.
    ring->shown = _ringShown && HasFocus() && target.width > 0 && target.height > 0;
    ring->target = target;
    const UiSystem* ui = UiSystem::Find(Tree());
    ring->strong = ui && ui->StrongFocusRing();
}

}  // namespace pf
