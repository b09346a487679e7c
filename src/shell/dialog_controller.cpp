/*
 * Moves dialogs on and off the stack. ShowDialog deals with the one in front, makes the new one
 * current, subscribes to its events and shows it; when its hide animation ends, OnDialogClosed
 * pops the stack and shows the dialog below, or reports that none is left. Closing is therefore
 * asynchronous: current stays set until the animation is over.
 */
#include "shell/dialog_controller.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene_tree.h"
#include "shell/dialog.h"
#include "shell/ok_dialog.h"
#include "shell/yes_no_dialog.h"

namespace pf {

void DialogController::Awake() {
    Claim(this);
    Handle<DialogController> self(this);
    _sceneLoadedId = Tree().sceneLoaded.Add([self](int index) {
        if (self) self->OnSceneLoaded(index);
    });
}

void DialogController::OnDestroy() {
    Tree().sceneLoaded.Remove(_sceneLoadedId);
}

Dialog* DialogController::GetDialog(SceneTree& tree, DialogType type) {
    for (Dialog* d : tree.FindObjectsOfType<Dialog>())
        if (d->dialogType == type) return d;
    return nullptr;
}

void DialogController::ShowDialog(DialogType type, DialogShow show) {
    ShowDialog(GetDialog(Tree(), type), show);
}

// In the default mode a dialog refused because another is in front has its object destroyed, so
// callers must not use the pointer after this call.
void DialogController::ShowDialog(Dialog* dialog, DialogShow show) {
    if (!dialog) {
        GetEngine().GetLog().Warning("No dialog to show");
        return;
    }
    bool track = true;  // steps 2-3 of the modes that put the dialog on the stack
    if (Dialog* front = current.Get()) {
        switch (show) {
            case DialogShow::Stack:
                front->Hide();
                break;
            case DialogShow::ReplaceCurrent:
                front->Close();  // animates out but stays on the stack
                break;
            case DialogShow::DoNotShowIfOthersShowing:
                Tree().Destroy(dialog->Owner());
                return;
            case DialogShow::ShowPrevious:
            case DialogShow::OverCurrent:
                break;
        }
    }
    current = dialog;
    // A returning dialog is already on the stack with its handlers attached. Pushing it again
    // would make it reappear after its own close.
    if (show == DialogShow::ShowPrevious) track = false;
    if (track) {
        Handle<DialogController> self(this);
        dialog->onDialogClosed.Add([self](Dialog* d) {
            if (self) self->OnDialogClosed(d);
        });
        dialog->onDialogOpened.Add([self](Dialog* d) {
            if (self) self->OnDialogOpened(d);
        });
        dialogs.push_back(dialog);
    }
    if (Dialog* front = current.Get()) front->Show();
    onDialogsOpened.Invoke();
}

void DialogController::OnDialogClosed(Dialog* dialog) {
    // Ignores a dialog that is no longer in front. When B replaces A, the stack is [A, B] and A's
    // hide animation ends after current has become B, so A must not pop anything. Closing B later
    // pops it and shows A.
    if (!current || current.Get() != dialog) return;
    current.Reset();
    if (!dialogs.empty()) dialogs.pop_back();
    if (dialogs.empty()) {
        onDialogsClosed.Invoke();
        return;
    }
    ShowDialog(dialogs.back().Get(), DialogShow::ShowPrevious);
}

// Handlers go before the list is cleared, so a dialog that outlives the load cannot call back into
// the new, empty stack. RemoveAll drops listeners added by others too.
void DialogController::OnSceneLoaded(int) {
    for (auto& d : dialogs) {
        if (!d) continue;
        d->onDialogOpened.RemoveAll();
        d->onDialogClosed.RemoveAll();
    }
    dialogs.clear();
}

void DialogController::ShowOkDialog(const std::string& title, const std::string& message,
                                    std::function<void()> onOk, DialogShow show) {
    auto* ok = dynamic_cast<OkDialog*>(GetDialog(Tree(), DialogType::Ok));
    if (!ok) {
        GetEngine().GetLog().Warning("No ok dialog in this scene");
        return;
    }
    // Texts and callback go in before ShowDialog, which may destroy the dialog instead of showing
    // it.
    if (ok->title) Dialog::PutText(ok->title.Get(), title);
    if (ok->message) Dialog::PutText(ok->message.Get(), message);
    ok->onOkClick = std::move(onOk);
    ShowDialog(ok, show);
}

void DialogController::ShowYesNoDialog(const std::string& title, const std::string& message,
                                       std::function<void()> onYes, std::function<void()> onNo,
                                       DialogShow show) {
    auto* yesNo = dynamic_cast<YesNoDialog*>(GetDialog(Tree(), DialogType::YesNo));
    if (!yesNo) {
        GetEngine().GetLog().Warning("No yes/no dialog in this scene");
        return;
    }
    if (yesNo->title) Dialog::PutText(yesNo->title.Get(), title);
    if (yesNo->message) Dialog::PutText(yesNo->message.Get(), message);
    yesNo->onYesClick = std::move(onYes);
    yesNo->onNoClick = std::move(onNo);
    ShowDialog(yesNo, show);
}

void DialogController::CloseCurrentDialog() {
    if (Dialog* d = current.Get()) d->Close();
}

void DialogController::CloseDialog(DialogType type) {
    if (Dialog* d = current.Get(); d && d->dialogType == type) d->Close();
}

bool DialogController::IsDialogShowing() const {
    return static_cast<bool>(current);
}

bool DialogController::IsDialogShowing(DialogType type) const {
    Dialog* d = current.Get();
    return d && d->dialogType == type;
}

}  // namespace pf
