/*
 * Flips an on/off state on click and keeps a graphic's enabled flag equal to it, on each change
 * and again every late update.
 */
#include "platform/ui/toggle.h"

namespace pf {

void Toggle::SetIsOn(bool on, Notify notify) {
    if (on == _isOn) return;
    _isOn = on;
    if (auto* g = graphic.Get()) g->SetEnabled(_isOn);
    // Runs last, so listeners already see the new state and graphic.
    if (notify == Notify::Yes) onValueChanged.Invoke(_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!_isOn, Notify::Yes);
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    if (auto* g = graphic.Get(); g && g->Enabled() != _isOn) g->SetEnabled(_isOn);
}

}  // namespace pf
