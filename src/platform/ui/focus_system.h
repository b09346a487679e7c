#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/input_event.h"
#include "platform/rect.h"

namespace pf {

class FocusArea;
class FocusRing;
class GameObject;
class SceneTree;
class Selectable;

// The keyboard focus of a scene, beside its event system. The stops are the navigable,
// interactable selectables that the pointer could reach now (the topmost hit at their centre is
// theirs, or, clipped by a scroll view, the view's) and the focus areas that can take the focus,
// only those inside the topmost FocusScope while one holds any.
// Stops fall into groups: the nearest FocusGroup above, else the nearest scroll view (a list is
// one group), else each is a group of its own. Tab and Shift+Tab go to the next or previous
// group, arrows to the nearest stop of the group that way (for a stop of its own: the nearest of
// its siblings), Enter and Space click the focused selectable; a focused
// area takes those keys and R and Escape itself. What has the focus is scrolled into view.
//
// When the focused stop is covered or goes away (a dialog opens, a page switches) the focus moves
// to the best stop left (the highest focusPriority, then the first); when that closes, the focus
// returns to the last earlier stop that can be reached again. The ring shows once a key moved or
// used the focus and hides at the next pointer press.
class FocusSystem : public Component {
public:
    static constexpr int RingSortOrder = 32000;  // above every canvas of the game
    static constexpr std::size_t HistoryLength = 16;
    static constexpr int RecheckFrames = 10;  // a still scene is looked at again this often

    // The enabled focus system of the scene, or null.
    static FocusSystem* Find(const SceneTree& tree);

    struct Stop {
        Selectable* selectable = nullptr;
        FocusArea* area = nullptr;
        const GameObject* group = nullptr;
        Rect rect;  // world
    };
    // The stops reachable now, in the scene's order (root canvases by sort order, then the tree).
    std::vector<Stop> Stops() const;

    Selectable* FocusedSelectable() const;
    FocusArea* FocusedArea() const;
    bool HasFocus() const { return FocusedSelectable() || FocusedArea(); }
    bool RingShown() const;
    // The world rectangle round which the ring is drawn (empty without focus).
    Rect RingTarget() const;
    // What has the focus, for `dump focus`: the area's description, or the selectable's
    // focusName, ScriptName or object name; empty without focus.
    std::string Describe() const;

    // Scrolls the nearest scroll view above the object so that the world rectangle is in view.
    static void ScrollIntoView(const GameObject& item, Rect world);

    void Focus(Selectable* selectable);
    void Focus(FocusArea* area);
    // One step: keys, then keeping the focus on something reachable (the early-update hook).
    void Process();

protected:
    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

private:
    bool Reachable(const Selectable& selectable) const;
    bool Reachable(const FocusArea& area) const;
    bool FocusedReachable() const;
    void KeepFocus(bool keyComing);
    void FocusBest(const std::vector<Stop>& stops);
    bool HandleKey(Key key, bool shift);
    void MoveGroup(bool forward);
    void MoveInGroup(Key arrow);
    void Submit(Selectable& selectable);
    void Remember();
    void Blur();
    void UpdateRing();

    Handle<Selectable> _selectable;
    Handle<FocusArea> _area;
    std::vector<Handle<Component>> _history;  // earlier stops, the latest last
    std::unordered_map<const GameObject*, Handle<Selectable>> _lastInGroup;
    Handle<FocusRing> _ring;
    bool _ringShown = false;
    std::uint64_t _checkedVersion = 0;
    std::uint64_t _hookId = 0;
    bool _hooked = false;
};

}  // namespace pf
