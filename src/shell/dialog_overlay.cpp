/*
 * Switches the dimming image by listening to the DialogController's opened and closed events and
 * to scene loads. Awake finds the image, Start subscribes to the controller, and with no
 * controller by then the image stays off.
 */
#include "shell/dialog_overlay.h"

#include "platform/game_object.h"
#include "platform/scene_tree.h"
#include "platform/ui/image.h"
#include "shell/dialog_controller.h"

namespace pf {

void DialogOverlay::Awake() {
    if (!image) image = Owner()->GetComponent<Image>();
    Handle<DialogOverlay> self(this);
    _sceneLoadedId = Tree().sceneLoaded.Add([self](int) {
        if (self) self->SetShown(false);
    });
}

void DialogOverlay::Start() {
    auto* controller = DialogController::instance.Get();
    if (!controller) return;
    Handle<DialogOverlay> self(this);
    _openedId = controller->onDialogsOpened.Add([self] {
        if (self) self->SetShown(true);
    });
    _closedId = controller->onDialogsClosed.Add([self] {
        if (self) self->SetShown(false);
    });
}

// The controller and the tree can outlive this overlay, so its listeners are taken off both here.
void DialogOverlay::OnDestroy() {
    Tree().sceneLoaded.Remove(_sceneLoadedId);
    if (auto* controller = DialogController::instance.Get()) {
        controller->onDialogsOpened.Remove(_openedId);
        controller->onDialogsClosed.Remove(_closedId);
    }
}

void DialogOverlay::SetShown(bool shown) {
    if (image) image->SetEnabled(shown);
}

}  // namespace pf
