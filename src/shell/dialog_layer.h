#pragma once

#include <string>

#include "platform/game_object.h"
#include "platform/handle.h"
#include "platform/scene_tree.h"
#include "platform/ui/button.h"
#include "platform/ui/script_name.h"
#include "platform/ui/text.h"
#include "shell/dialog_type.h"
#include "shell/shell_look.h"

namespace pf {

class Dialog;
class UiArt;

// The dialog canvas of a screen and the message dialogs built on it, for every screen's builder.
class DialogLayer {
public:
    // The dialog canvas with its dimming overlay and the ok dialog.
    static GameObject* Build(SceneTree& tree);

    // A round close button at the top-right corner of the dialog's panel, named "dialog-close"
    // for scripts.
    static Button* AddCloseButton(SceneTree& tree, Dialog& dialog, UiArt& art);

    // A dialog with a title, a message and a yes and a no button wired to OnYesClick/OnNoClick.
    template <class D>
    static D* AddYesNo(SceneTree& tree, GameObject* layer, const std::string& name, DialogType type,
                       const std::string& title, const std::string& message, const std::string& yes,
                       const std::string& no) {
        auto* dialog = AddMessage<D>(tree, layer, name, type, title, message);
        Handle<D> h(dialog);
        GameObject* panel = dialog->background.Get();
        Button* yesButton =
            ShellLook::TextButton(tree, panel, yes, {0.5f, 0}, {-170, 90}, {300, 110}, ShellLook::Coral);
        yesButton->onClick.Add([h] {
            if (h) h->OnYesClick();
        });
        Button* noButton =
            ShellLook::TextButton(tree, panel, no, {0.5f, 0}, {170, 90}, {300, 110}, ShellLook::Teal);
        noButton->onClick.Add([h] {
            if (h) h->OnNoClick();
        });
        // Every question here confirms a step that leaves something (the game, the puzzle): a
        // dialog opened by keys comes up on the choice that stays, so a second Enter loses nothing.
        noButton->focusPriority = 1;
        ScriptName::Attach(yesButton, "yes");
        ScriptName::Attach(noButton, "no");
        return dialog;
    }

    template <class D>
    static D* AddMessage(SceneTree& tree, GameObject* layer, const std::string& name, DialogType type,
                         const std::string& title, const std::string& message) {
        auto frame = ShellLook::MakeDialogFrame(tree, layer, name, {900, 520});
        auto* dialog = frame.object->template AddComponent<D>();
        dialog->dialogType = type;
        dialog->background = frame.panel;
        dialog->title = ShellLook::DialogTitle(tree, frame.panel, title)->Owner();
        dialog->message = ShellLook::DialogMessage(tree, frame.panel, message)->Owner();
        return dialog;
    }
};

}  // namespace pf
