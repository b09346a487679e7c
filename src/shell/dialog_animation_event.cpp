/*
 * Relays the end of a show or hide animation from the animated child to the Dialog on its direct
 * parent, the one place it looks.
 */
#include "shell/dialog_animation_event.h"

#include "platform/game_object.h"
#include "shell/dialog.h"

namespace pf {

namespace {
Dialog* ParentDialog(const GameObject* owner) {
    GameObject* parent = owner->Parent();
    return parent ? parent->GetComponent<Dialog>() : nullptr;
}
}  // namespace

void DialogAnimationEvent::OnDialogShowComplete() {
    if (auto* d = ParentDialog(Owner())) d->isShowing = true;
}

void DialogAnimationEvent::OnDialogCloseComplete() {
    if (auto* d = ParentDialog(Owner())) d->OnCloseComplete();
}

}  // namespace pf
