/*
 * Assembles the dialog canvas of a screen, with its dimming image and an ok dialog, and puts close
 * buttons on dialogs built elsewhere. The click callbacks hold a Handle instead of a raw pointer,
 * so a press after the dialog is gone does nothing.
 */
#include "shell/dialog_layer.h"

#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/script_name.h"
#include "shell/dialog.h"
#include "shell/dialog_overlay.h"
#include "shell/ok_dialog.h"
#include "shell/touch_target.h"
#include "shell/ui_art.h"

namespace pf {

GameObject* DialogLayer::Build(SceneTree& tree) {
    GameObject* layer = ShellLook::MakeCanvas(tree, "DialogCanvas", 50);
    auto* overlay = ShellLook::Stretched(tree, "Overlay", layer)->Owner();
    auto* dim = overlay->AddComponent<Image>();
    dim->color = ShellLook::Dim;
    dim->SetEnabled(false);
    // Added after the Image, because the overlay takes the image from its own object when it is
    // created.
    overlay->AddComponent<DialogOverlay>();
    // Title and message start empty; ShowOkDialog is given both with each question.
    auto* ok = AddMessage<OkDialog>(tree, layer, "OkDialog", DialogType::Ok, "", "");
    Handle<OkDialog> h(ok);
    ShellLook::TextButton(tree, ok->background.Get(), "OK", {0.5f, 0}, {0, 90}, {300, 110}, ShellLook::Teal)
        ->onClick.Add([h] {
            if (h) h->OnOkClick();
        });
    return layer;
}

Button* DialogLayer::AddCloseButton(SceneTree& tree, Dialog& dialog, UiArt& art) {
    GameObject* panel = dialog.background.Get();
    auto* rt =
        ShellLook::Placed(tree, "Close Button", panel ? panel : dialog.Owner(), {1, 1}, {-20, -20}, {96, 96});
    rt->Owner()->AddComponent<TouchTarget>();
    auto* image = rt->Owner()->AddComponent<Image>();
    // Without the sprite the image is a plain coral area, so the button still has something to
    // show and to press.
    if (auto sprite = art.Get("close"))
        image->SetSprite(sprite);
    else
        image->color = ShellLook::Coral;
    auto* button = rt->Owner()->AddComponent<Button>();
    button->targetGraphic = image;
    Handle<Dialog> h(&dialog);
    button->onClick.Add([h] {
        if (h) h->Close();
    });
    ScriptName::Attach(button, "dialog-close");
    return button;
}

}  // namespace pf
