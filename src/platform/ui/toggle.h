#pragma once

#include "platform/event.h"
#include "platform/handle.h"
#include "platform/ui/graphic.h"
#include "platform/ui/notify.h"
#include "platform/ui/selectable.h"

namespace pf {

// An on/off selectable. A click flips it and notifies. The check graphic is shown while on
// (computed from the state every frame).
class Toggle : public Selectable {
public:
    Handle<Graphic> graphic;
    Event<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    // Raises onValueChanged only with Notify::Yes and only when the value changes.
    void SetIsOn(bool on, Notify notify);

    void OnPointerClick(PointerEventData& e) override;

protected:
    void LateUpdate() override;

private:
    bool _isOn = false;
};

}  // namespace pf
