#include "shell/dialog_layer.h"

#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "shell/dialog_overlay.h"
#include "shell/ok_dialog.h"

namespace pf {

GameObject* DialogLayer::Build(SceneTree& tree) {
    GameObject* layer = ShellLook::MakeCanvas(tree, "DialogCanvas", 50);
    auto* overlay = ShellLook::Stretched(tree, "Overlay", layer)->Owner();
    auto* dim = overlay->AddComponent<Image>();
    dim->color = ShellLook::Dim;
    dim->SetEnabled(false);
    overlay->AddComponent<DialogOverlay>();
    auto* ok = AddMessage<OkDialog>(tree, layer, "OkDialog", DialogType::Ok, "", "");
    Handle<OkDialog> h(ok);
    ShellLook::TextButton(tree, ok->background.Get(), "OK", {0.5f, 0}, {0, 90}, {300, 110}, ShellLook::Teal)
        ->onClick.Add([h] {
            if (h) h->OnOkClick();
        });
    return layer;
}

}  // namespace pf
