/*
 * Subscribes to the button's click in Start and unsubscribes by the kept id in OnDestroy; the
 * handler tests its handle first, so it does nothing without a live component.
 */
#include "shell/my_button.h"

#include "platform/game_object.h"
#include "shell/sound.h"

namespace pf {

void MyButton::Start() {
    if (!button) button = Owner()->GetComponent<Button>();
    if (!button) return;
    Handle<MyButton> self(this);
    _clickId = button->onClick.Add([self] {
        if (self) self->OnButtonClick();
    });
}

void MyButton::OnDestroy() {
    if (button) button->onClick.Remove(_clickId);
}

void MyButton::OnButtonClick() {
    if (auto* sound = Sound::instance.Get()) sound->PlayButton(Sound::Button::Default);
}

}  // namespace pf
