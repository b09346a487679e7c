/*
 * Turns pointer events and the interactable flag into one state, and that state into a tint or
 * sprite. The pointer handlers only set flags; LateUpdate reads them through CurrentState and
 * applies the look, so several events within a frame end in one visible change.
 */
#include "platform/ui/selectable.h"

#include "platform/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace pf {

bool Selectable::IsInteractable() const {
    return _interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(Owner());
}

// The order sets the priority: Disabled wins over everything, and Pressed needs the pointer to be
// both down and inside. Sliding off while holding shows Normal, and sliding back shows Pressed
// again.
Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (_pointerDown && _pointerInside) return State::Pressed;
    if (_pointerInside) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyLook() {
    // Without a transition there is no look to apply, and the state (the interactable test walks
    // up the canvas groups) would be worked out every frame for nothing: a board of tiles has many.
    if (transition == Transition::None) return;
    Graphic* target = targetGraphic.Get();
    if (!target) return;
    State state = CurrentState();
    switch (transition) {
        case Transition::None:
            break;
        case Transition::ColorTint: {
            Color c = colors.normal;
            if (state == State::Highlighted) c = colors.highlighted;
            if (state == State::Pressed) c = colors.pressed;
            if (state == State::Disabled) c = colors.disabled;
            target->SetTint({c.r * colors.multiplier, c.g * colors.multiplier, c.b * colors.multiplier,
                             c.a * colors.multiplier});
            break;
        }
        case Transition::SpriteSwap: {
            auto* image = dynamic_cast<Image*>(target);
            if (!image) break;
            // Taken once, before the first swap. Reading it again later could store a highlighted
            // or pressed sprite as the normal one.
            if (!_normalSpriteTaken) {
                _normalSprite = image->GetSprite();
                _normalSpriteTaken = true;
            }
            std::shared_ptr<Sprite> s = _normalSprite;
            if (state == State::Highlighted && highlightedSprite) s = highlightedSprite;
            if (state == State::Pressed && pressedSprite) s = pressedSprite;
            if (state == State::Disabled && disabledSprite) s = disabledSprite;
            image->SetSprite(s);
            break;
        }
    }
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
}
void Selectable::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
}

bool Selectable::OnPointerDown(PointerEventData&) {
    _pointerDown = true;
    return true;
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pointerDown = false;
}

void Selectable::Awake() {
    // A graphic assigned beforehand is kept; otherwise one on the same object is used.
    if (!targetGraphic) targetGraphic = Owner()->GetComponent<Graphic>();
}

void Selectable::LateUpdate() {
    ApplyLook();
}

void Selectable::OnDisable() {
    // The flags go first, so a press or hover does not survive until the element is enabled again.
    _pointerDown = false;
    _pointerInside = false;
    ApplyLook();
}

}  // namespace pf
