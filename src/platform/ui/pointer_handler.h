#pragma once

#include "platform/component.h"
#include "platform/ui/pointer_event_data.h"

namespace pf {

// Base of components that hear the pointer through the event system. Override what you need.
//
// Routing: enter/exit go to every handler on the objects the pointer enters or leaves (the
// topmost hit and its ancestors). A press walks up from the topmost hit to the first handler whose
// OnPointerDown returns true; that handler gets OnPointerUp and, if the release is still over its
// object and the press never became a drag, OnPointerClick. Drags go to the first handler up from
// the topmost hit whose HandlesDrag is true (so a press on a cell inside a scroll view scrolls it);
// once the pointer moves past the drag threshold it gets OnBeginDrag, OnDrag on every move and
// OnEndDrag on release, and the press handler gets OnPointerUp without a click.
class PointerHandler : public Component {
public:
    using KindBase = PointerHandler;
    static constexpr ComponentKind Kind = ComponentKind::PointerHandler;
    PointerHandler() { AddKind(Kind); }

    virtual void OnPointerEnter(PointerEventData&) {}
    virtual void OnPointerExit(PointerEventData&) {}
    // True: this handler takes the press.
    virtual bool OnPointerDown(PointerEventData&) { return false; }
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}

    virtual bool HandlesDrag() const { return false; }
    // At the press, for the handler that would take a drag.
    virtual void OnInitializePotentialDrag(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
};

}  // namespace pf
