/*
 * Turns a pointer click into onClick, but only while the button is interactable.
 */
#include "platform/ui/button.h"

namespace pf {

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace pf
