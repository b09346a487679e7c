#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/live_instance.h"
#include "shell/dialog_show.h"
#include "shell/dialog_type.h"

namespace pf {

class Dialog;
class SceneTree;

// Decides which dialog is in front and keeps the stack of open ones, so that closing a dialog
// brings back the one it replaced. Lives on an object that survives scene loads; dialogs of an
// unloaded scene read as none through their handles.
class DialogController : public Component, public LiveInstance<DialogController> {
public:
    Handle<Dialog> current;
    std::vector<Handle<Dialog>> baseDialogs;
    Event<> onDialogsOpened;              // on every show
    Event<> onDialogsClosed;              // when the last open dialog has closed
    std::vector<Handle<Dialog>> dialogs;  // the stack, top at the back

    // The first active dialog of the type in the loaded scenes, or none.
    static Dialog* GetDialog(SceneTree& tree, DialogType type);

    void ShowDialog(DialogType type, DialogShow show = DialogShow::DoNotShowIfOthersShowing);
    void ShowDialog(Dialog* dialog, DialogShow show);
    void ShowOkDialog(const std::string& title, const std::string& message, std::function<void()> onOk,
                      DialogShow show);
    void ShowYesNoDialog(const std::string& title, const std::string& message, std::function<void()> onYes,
                         std::function<void()> onNo, DialogShow show);
    void CloseCurrentDialog();
    void CloseDialog(DialogType type);
    bool IsDialogShowing() const;
    bool IsDialogShowing(DialogType type) const;

protected:
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void OnDialogClosed(Dialog* dialog);
    void OnDialogOpened(Dialog*) {}
    void OnSceneLoaded(int index);
    Event<int>::Id _sceneLoadedId = 0;
};

}  // namespace pf
